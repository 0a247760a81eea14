// State-save containers: one storage key paired with one in-memory record, plus the bases of saved
// records and of feature settings that name their feature's save key.
#pragma once

#include <memory>
#include <string>

#include "app/feature_manager.h"
#include "app/game_feature_event_types.h"
#include "app/game_save.h"
#include "engine/core/json_record.h"

namespace Qel {

class IStateSaveContainer {
 public:
  virtual ~IStateSaveContainer() = default;
  virtual void SaveState() = 0;
};

// Empty base of the records the framework's features keep.
struct StateSaveBase {};

// Base of feature settings records: the storage key of the feature's saved record.
struct StateSaveFeatureSettings {
  std::string saveKey;
};

template <typename T>
class StateSaveContainer : public IStateSaveContainer {
 public:
  StateSaveContainer(std::string key, IGameSave* gameSave) : m_gameSave(gameSave), m_key(std::move(key)) {}
  ~StateSaveContainer() override {
    if (m_listeningTo) m_listeningTo->StopListeningForAllEventsOf(this);
  }
  StateSaveContainer(const StateSaveContainer&) = delete;
  StateSaveContainer& operator=(const StateSaveContainer&) = delete;

  // A missing or unreadable text gives defaults (an unreadable one is kept aside first, see
  // IGameSave::ReadStored); then OnStateLoaded may refuse values that read but cannot be right.
  void LoadState() {
    m_state = m_gameSave->template LoadFromJsonOrNewString<T>(m_key);
    OnStateLoaded();
  }
  void SaveState() override {
    if (!m_key.empty()) m_gameSave->SetJsonStringValue(m_key, m_state);
  }
  T& State() { return m_state; }
  const T& State() const { return m_state; }
  const std::string& Key() const { return m_key; }

  void OnGameSaved(const std::string&, void*, GameFeatureArgs*) { SaveState(); }

  // For features, from inside their LoadSettings: a container for the settings' save key that
  // writes itself on every "OnGameSaved". None (with the error logged) when it cannot be made.
  template <typename Settings>
  static std::unique_ptr<StateSaveContainer> Create(const Settings* settings, FeatureManager* featureManager) {
    if (!settings) {
      Logging::LogError(
          "No settings loaded so save container could not be created, if you are extending StateSaveFeatureBase make "
          "sure your base.LoadSettings() is called AFTER your settings load in your concrete class");
      return nullptr;
    }
    if (settings->saveKey.empty()) {
      Logging::LogError("No name supplied for saveKey so save container could not be created");
      return nullptr;
    }
    IGameSave* save = nullptr;
    if (!featureManager->GetRequiredSharedProperty<IGameSave*>(SharedFeatureKeys::GAME_SAVE, save)) return nullptr;
    auto container = std::make_unique<StateSaveContainer>(settings->saveKey, save);
    container->m_listeningTo = featureManager;
    featureManager->ListenForGameFeatureEvent(GameFeatureEventTypes::GAME_SAVED,
                                              GameFeatureEventCallback::Bind(container.get(), &StateSaveContainer::OnGameSaved));
    return container;
  }

 protected:
  // After every LoadState: where a record refuses or clamps stored values (logging each).
  virtual void OnStateLoaded() {}

  IGameSave* m_gameSave;
  std::string m_key;
  T m_state{};

 private:
  FeatureManager* m_listeningTo = nullptr;
};

}  // namespace Qel
