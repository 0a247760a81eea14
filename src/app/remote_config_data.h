// The base of every remote-configured tuning record: keeps the record's built-in values as its
// defaults, holds a remote JSON text for one key until it is applied, validates the result and
// falls back to the defaults when the text is unusable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/feature_manager.h"
#include "app/game_feature_args.h"

namespace Qel {

// How a record supplies its JSON. There is no reflection, so each record lists its remote fields
// once with ENGINE_JSON_RECORD and forwards the two virtuals to these helpers:
//
//   nlohmann::ordered_json ToJson() const override { return RemoteConfigJson::Write(*this); }
//   void FromJson(const nlohmann::ordered_json& j) override { RemoteConfigJson::Overlay(j, *this); }
//
// Overlay starts from the record's current values: it writes them out, replaces the members the
// text names, and reads the result back member by member. So members missing from the text keep
// their values, members the record does not know are ignored, and fields not listed in the record
// (pointers, timers) are never touched. A text that is not an object, or a member of the wrong
// type, throws; the record may then be half overwritten, and ApplyNewData puts the defaults back.
struct RemoteConfigJson {
  template <typename Record>
  static nlohmann::ordered_json Write(const Record& record) {
    nlohmann::ordered_json j = record;
    return j;
  }
  template <typename Record>
  static void Overlay(const nlohmann::ordered_json& text, Record& record) {
    if (!text.is_object()) throw std::invalid_argument("a remote config text must be a JSON object");
    nlohmann::ordered_json merged = record;
    for (const auto& [name, value] : text.items())
      if (merged.contains(name)) merged[name] = value;
    merged.get_to(record);
  }
};

// Traffic with the remote configuration feature goes only through feature events, so a record can
// be initialised whether or not the feature exists or is ready. Main thread only. The feature
// manager given to InitRemoteConfig must outlive the record.
class RemoteConfigData {
 public:
  static constexpr const char* POSTFIX_DEBUG = "_debug";
  // Longest remote text accepted, in bytes (64 KiB); the texts come from the network.
  static constexpr size_t MAX_REMOTE_TEXT_BYTES = 64 * 1024;

  RemoteConfigData() = default;
  virtual ~RemoteConfigData();
  RemoteConfigData(const RemoteConfigData&) = delete;
  RemoteConfigData& operator=(const RemoteConfigData&) = delete;

  // --- what each record defines
  virtual std::string RemoteConfigKey() const = 0;
  // True: a received text is applied at once. False: it is held until the owner calls ApplyNewData.
  virtual bool AutoApply() const = 0;
  virtual bool Validate() const = 0;
  virtual nlohmann::ordered_json ToJson() const = 0;
  // Overwrites the members present in `j`; throws when the text does not fit the record.
  virtual void FromJson(const nlohmann::ordered_json& j) = 0;
  virtual void OnBeforeNewDataApplied() {}
  virtual void OnAfterNewDataApplied() {}

  // Called once by the owner after the built-in values are in place: captures them as the defaults,
  // listens for the key's updates and announces the record (a ready feature answers at once).
  void InitRemoteConfig(FeatureManager* featureManager);
  // Listener of "OnRemoteConfigItemUpdated_" + key; anything but a StringEventArgs is ignored.
  void OnUpdated(const std::string& name, void* sender, GameFeatureArgs* args);
  bool HasFreshData() const { return !m_freshData.empty(); }
  // Applies the held text. False when there was none or it did not parse or validate; then the
  // record is back at its defaults.
  bool ApplyNewData();
  int32_t GetHash() const { return m_currentHash; }
  bool IsDifferentToDefault() const { return m_defaultHash != m_currentHash; }

  // The 32-bit FNV-1a hash of a text; only ever compared with other hashes of this run.
  static int32_t TextHash(std::string_view text);

 protected:
  std::string m_defaultData;  // JSON text of the values at InitRemoteConfig
  std::string m_freshData;    // remote text received and not yet applied
  int32_t m_defaultHash = 0;  // hash of m_defaultData
  int32_t m_currentHash = 0;  // hash of the text last applied; starts equal to m_defaultHash

 private:
  void RestoreDefaults();
  void StopListening();

  FeatureManager* m_featureManager = nullptr;
  std::string m_listeningFor;  // the event name subscribed to, while subscribed
};

}  // namespace Qel
