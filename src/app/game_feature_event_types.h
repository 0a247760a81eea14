// Names of the feature events, shared property keys and game queries: exact, case-sensitive strings.
#pragma once

#include <string>

namespace Qel {

// Collects the string keys by which features and the game reach each other through the feature
// manager: events it broadcasts, properties it shares and queries it answers. The nested structs
// only group constants and add nothing to the text, so two constants with equal text would be the
// same key. One name is built at run time, from a prefix and a config key.
struct GameFeatureEventTypes {
  static constexpr const char* GAME_LOADED = "OnGameLoaded";
  static constexpr const char* GAME_SAVED = "OnGameSaved";
  static constexpr const char* LEAVING_APP = "OnLeavingApp";
  static constexpr const char* RETURNING_TO_APP = "OnReturningToApp";
  static constexpr const char* SETTINGS_RELOADED = "OnSettingsReloaded";
  static constexpr const char* CLOUD_SAVE_POINT_TRIGGERED = "OnCloudSavePointTriggereds";
  static constexpr const char* SCREEN_OPENED = "screen_opened_";

  struct Notifications {
    static constexpr const char* NOTIFICATIONS_READY = "OnNotificationsReady";
    static constexpr const char* NOTIFICATION_CONSENT_CHANGED = "OnNotificationConsentChanged";
  };
  struct Consent {
    static constexpr const char* AGE_CHANGED = "OnAgeChanged";
    static constexpr const char* SPECIAL_REGION_CHANGE = "OnSpecialRegionChange";
    static constexpr const char* TRACKING_CONSENT_CHANGED = "OnTrackingConsentChanged";
    static constexpr const char* TRACKING_ALLOWED_CHANGED = "OnTrackingAllowedChanged";
    static constexpr const char* TARGETTED_ADS_CONSENT_CHANGED = "OnTargettedAdsConsentChanged";
  };
  struct Analytics {
    static constexpr const char* ANALYTICS_ENABLED = "OnAnalyticsEnabled";
  };
  struct Cloud {
    static constexpr const char* REMOTE_CONFIG_RECIEVER_READY = "OnRemoteConfigRecieverReady";
    static constexpr const char* REMOTE_CONFIG_UPDATED = "OnRemoteConfigUpdated";
    static constexpr const char* REMOTE_CONFIG_ITEM_UPDATED = "OnRemoteConfigItemUpdated_";
    // Appends the key as it is: "levelSize" gives "OnRemoteConfigItemUpdated_levelSize", and an
    // empty key gives the bare prefix. Sender and listener must spell the key alike.
    static std::string RemoteConfigItemUpdatedEventName(const std::string& key) {
      return std::string(REMOTE_CONFIG_ITEM_UPDATED) + key;
    }
  };
};

// GameQel publishes the save, user info and time manager in its constructor, but the options and
// the version only in Awake, so code that runs earlier must not count on those two.
struct SharedFeatureKeys {
  static constexpr const char* GAME_SAVE = "save";
  static constexpr const char* USER_INFO = "userInfo";
  static constexpr const char* GAME_VERSION = "gameVersion";
  static constexpr const char* TIME_MANAGER = "timeManager";
  static constexpr const char* PLAYER_OPTIONS = "playerOptions";
};

struct GameQueryKeys {
  struct General {
    static constexpr const char* IsInGame = "IsInGame";
  };
  struct Analytics {
    static constexpr const char* IsTrackingAllowed = "IsTrackingAllowed";
  };
};

}  // namespace Qel
