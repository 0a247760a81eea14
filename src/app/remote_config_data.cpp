// Remote-configured records: capture of the defaults, receipt of remote texts and their apply.
#include "app/remote_config_data.h"

#include "app/game_feature_event_types.h"
#include "app/logging.h"

namespace Qel {

RemoteConfigData::~RemoteConfigData() { StopListening(); }

int32_t RemoteConfigData::TextHash(std::string_view text) {
  uint32_t hash = 2166136261u;  // FNV-1a 32-bit offset basis
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;  // FNV 32-bit prime
  }
  return static_cast<int32_t>(hash);
}

void RemoteConfigData::InitRemoteConfig(FeatureManager* featureManager) {
  m_defaultData = ToJson().dump();
  m_defaultHash = m_currentHash = TextHash(m_defaultData);
  if (!featureManager) {
    DebugLog::LogMissingReference("RemoteConfigData.InitRemoteConfig", "featureManager");
    return;
  }
  StopListening();  // a second call moves the subscription rather than doubling it
  const std::string key = RemoteConfigKey();
  m_featureManager = featureManager;
  m_listeningFor = GameFeatureEventTypes::Cloud::RemoteConfigItemUpdatedEventName(key);
  featureManager->ListenForGameFeatureEvent(m_listeningFor,
                                            GameFeatureEventCallback::Bind(this, &RemoteConfigData::OnUpdated));
  StringEventArgs args(key);
  featureManager->BroadcastGameFeatureEvent(GameFeatureEventTypes::Cloud::REMOTE_CONFIG_RECIEVER_READY, this, &args);
}

void RemoteConfigData::StopListening() {
  if (!m_featureManager) return;
  m_featureManager->StopListeningForGameFeatureEvent(
      m_listeningFor, GameFeatureEventCallback::Bind(this, &RemoteConfigData::OnUpdated));
  m_featureManager = nullptr;
  m_listeningFor.clear();
}

void RemoteConfigData::OnUpdated(const std::string&, void*, GameFeatureArgs* args) {
  const StringEventArgs* text = GetArgsAsValidType<StringEventArgs>(args);
  if (!text) return;
  if (text->value.size() > MAX_REMOTE_TEXT_BYTES) {
    // The newest remote value is unusable, so an older held text is dropped with it.
    Logging::LogError("RemoteConfig data " + RemoteConfigKey() + " refused: " + std::to_string(text->value.size()) +
                      " bytes is over the limit of " + std::to_string(MAX_REMOTE_TEXT_BYTES));
    m_freshData.clear();
    return;
  }
  m_freshData = text->value;
  if (AutoApply()) ApplyNewData();
}

bool RemoteConfigData::ApplyNewData() {
  OnBeforeNewDataApplied();
  if (m_freshData.empty()) return false;
  try {
    FromJson(nlohmann::ordered_json::parse(m_freshData));
  } catch (const std::exception&) {
    RestoreDefaults();  // an unreadable text is dropped without a word
    return false;
  }
  if (!Validate()) {
    RestoreDefaults();
    Logging::LogError("RemoteConfig data " + RemoteConfigKey() + " failed Validate");
    return false;
  }
  m_currentHash = TextHash(m_freshData);
  m_freshData.clear();
  OnAfterNewDataApplied();
  return true;
}

// Back to the values of InitRemoteConfig, and the hash with them: a rejected text after an accepted
// one leaves the record at its defaults, so it must not go on reporting the accepted text's hash.
void RemoteConfigData::RestoreDefaults() {
  m_freshData.clear();
  m_currentHash = m_defaultHash;
  if (m_defaultData.empty()) return;  // never initialised: there are no captured defaults
  try {
    FromJson(nlohmann::ordered_json::parse(m_defaultData));
  } catch (const std::exception& e) {
    Logging::LogError("RemoteConfig data " + RemoteConfigKey() + " could not restore its defaults: " + e.what());
  }
}

}  // namespace Qel
