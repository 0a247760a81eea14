// A feature: one platform service (consent, stats, analytics, ...), created and owned by the
// feature manager, which loads its settings and initialises it.
#pragma once

namespace Qel {

class FeatureManager;

enum class RegistrationPriority : int { Debug = -1, Normal = 0, Override = 1 };

class GameFeature {
 public:
  explicit GameFeature(FeatureManager* manager) : m_featureManager(manager) {}
  virtual ~GameFeature() = default;
  GameFeature(const GameFeature&) = delete;
  GameFeature& operator=(const GameFeature&) = delete;

  FeatureManager* GetFeatureManager() const { return m_featureManager; }

  virtual RegistrationPriority Priority() const { return RegistrationPriority::Normal; }
  virtual void Update() {}
  virtual void UpdateLoading() {}
  // False means the feature must not be activated.
  virtual bool LoadSettings() = 0;
  virtual void PreInit() {}
  virtual void Init() = 0;

  int CheckPriority(const GameFeature& other) const {
    return static_cast<int>(Priority()) - static_cast<int>(other.Priority());
  }

 private:
  FeatureManager* m_featureManager;
};

}  // namespace Qel
