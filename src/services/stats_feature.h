// The stats feature: named float counters of the player (levels completed, prize plays, ...), one
// set kept across runs under the settings' save key and one set for this run only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/game_feature.h"
#include "app/state_save_container.h"
#include "engine/core/json_record.h"

namespace Qel {

// Only the inherited save key is used: where the persistent stats record is stored.
struct StatsSettings : StateSaveFeatureSettings {
  ENGINE_JSON_RECORD(StatsSettings, saveKey)
};

class StatsFeature : public GameFeature {
 public:
  // The settings resource read at activation.
  static constexpr const char* RESOURCE_PATH = "statsSettings";

  // A set of named values. Stored as two parallel lists, because the save format has no maps; a new
  // stat goes at the end of both. The lookup is rebuilt from the names after every load.
  class StatsSet : public StateSaveBase {
   public:
    // Indexes the names; a name stored twice resolves to its later entry. Lists of unequal length
    // (a damaged record) are brought to the length of the names, missing values reading 0.
    void RebuildLookup();
    // Every stat is a count or a day number, never below 0: a stored value below 0 (or not finite)
    // is taken as 0, with a warning naming `key` (the record's save key), the stat and the value.
    void RefuseUnsaneValues(const std::string& key);
    void Clear();

    bool Has(const std::string& key) const;
    // 0 when the stat is missing.
    float Get(const std::string& key) const;
    void Set(const std::string& key, float value);
    // A missing stat starts at `delta`.
    void Adjust(const std::string& key, float delta);
    // Set only when the stat is missing or `value` is strictly higher (lower); true when it was set.
    bool SetIfHigher(const std::string& key, float value);
    bool SetIfLower(const std::string& key, float value);

    const std::vector<std::string>& Keys() const { return m_keys; }
    const std::vector<float>& Values() const { return m_values; }

    ENGINE_JSON_RECORD(StatsSet, m_keys, m_values)

   private:
    const float* Find(const std::string& key) const;

    std::vector<std::string> m_keys;
    std::vector<float> m_values;
    std::unordered_map<std::string, size_t> m_statsLookup;  // name -> index into both lists
  };

  using Container = StateSaveContainer<StatsSet>;

  explicit StatsFeature(FeatureManager* manager) : GameFeature(manager) {}

  // Reads "statsSettings" and loads the persistent set from its save key; false (the feature stays
  // inactive) when there is no save key or no save store.
  bool LoadSettings() override;
  void Init() override;

  // Every write goes to this run's set; with `persistent` also to the saved set.
  void SetStat(const std::string& key, float value, bool persistent = true);
  void AdjustStat(const std::string& key, float delta, bool persistent = true);
  // The answer is the saved set's (false when not `persistent`).
  bool SetStatIfHigher(const std::string& key, float value, bool persistent = true);
  bool SetStatIfLower(const std::string& key, float value, bool persistent = true);

  float GetStatPersistent(const std::string& key) const;
  bool HasStatPersistent(const std::string& key) const;
  const StatsSet& GetStatsPersistent() const;
  float GetStatSession(const std::string& key) const;

  void InitSession() { m_session.Clear(); }
  // Writes the saved set now (it is also written on every "OnGameSaved"); nothing is flushed.
  void SaveStats();

  // The container of the saved set; null before a successful LoadSettings.
  Container* PersistentStats() const { return m_persistentStatesContainer.get(); }

 private:
  StatsSet* Persistent() const;

  StatsSet m_session;
  std::shared_ptr<StatsSettings> m_settings;
  std::unique_ptr<Container> m_persistentStatesContainer;
};

}  // namespace Qel
