// The framework's developer switches for a debug panel, one group per area. A settings record: read
// from JSON by member name, members missing from the text keep their defaults. Nothing in the game
// reads these switches; they take effect only through the operations below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/json_record.h"

namespace Qel {

class GameSave;

struct DebugOptionsQel {
  struct AdManagerOptions {
    bool m_noInterstitials = false;
    bool m_staticInterstitialIsShortTimer = false;
    bool m_forceInterstitialNoFill = false;
    bool m_forceBannerNoFill = false;
    bool m_forceRewardedNoFill = false;
    bool m_skipAdOfferInterval = false;
    bool UseDebugAdIds = false;
    std::string PlacementToTest;  // the advert placement to exercise; empty: none
    int32_t NumAdsToRun = 5;      // adverts shown in one test run
    std::vector<std::string> m_additionalTestDevices;
    ENGINE_JSON_RECORD(AdManagerOptions, m_noInterstitials, m_staticInterstitialIsShortTimer, m_forceInterstitialNoFill,
                       m_forceBannerNoFill, m_forceRewardedNoFill, m_skipAdOfferInterval, UseDebugAdIds,
                       PlacementToTest, NumAdsToRun, m_additionalTestDevices)
  };

  struct RatingOptions {
    bool m_hurryRating = false;
    ENGINE_JSON_RECORD(RatingOptions, m_hurryRating)
  };

  struct CloudSaveOptions {
    bool DisableCloudSave = false;
    bool CloudSaveForceWarning = false;
    bool UseStagingServer = false;
    bool CloudSavePreventClientReady = false;
    ENGINE_JSON_RECORD(CloudSaveOptions, DisableCloudSave, CloudSaveForceWarning, UseStagingServer,
                       CloudSavePreventClientReady)
  };

  struct ConsentOptions {
    static constexpr int32_t SPECIAL_REGION_UNKNOWN = 0;  // the consent feature's SpecialRegions::UNKNOWN

    bool ForcePromptAgeGate = false;
    bool ForcePromptTracking = false;
    bool ForcePromptTargettedAds = false;
    // A consent region to pretend to be in, as the consent feature's SpecialRegions value
    // (UNKNOWN 0, GLOBAL 1, GDPR 2); UNKNOWN forces nothing.
    int32_t ForceSpecialRegion = SPECIAL_REGION_UNKNOWN;
    ENGINE_JSON_RECORD(ConsentOptions, ForcePromptAgeGate, ForcePromptTracking, ForcePromptTargettedAds,
                       ForceSpecialRegion)
  };

  struct DynamicLinkOptions {
    enum class TestType : int32_t {
      INCORRECT_VERSION = 0,
      NOT_PLAYED_ENOUGH = 1,
      WRONG_EVENT_ID = 2,
      CORRECT_EVENT = 3
    };

    TestType m_dynamicLinkType = TestType::INCORRECT_VERSION;
    std::string m_correctTestEventId;
    std::string m_wrongTestEventId = "wrongEventId";
    ENGINE_JSON_RECORD(DynamicLinkOptions, m_dynamicLinkType, m_correctTestEventId, m_wrongTestEventId)
  };

  struct GameServicesOptions {
    bool AllowDebugScoreSubmitting = false;
    ENGINE_JSON_RECORD(GameServicesOptions, AllowDebugScoreSubmitting)
  };

  struct NotificationOptions {
    bool ForceImmediateNotifications = false;
    ENGINE_JSON_RECORD(NotificationOptions, ForceImmediateNotifications)
  };

  struct DebugOnboardingOptions {
    bool DisableOnboarding = false;
    std::string AlwaysTriggerPoint;  // an onboarding point to trigger every time; empty: none
    ENGINE_JSON_RECORD(DebugOnboardingOptions, DisableOnboarding, AlwaysTriggerPoint)
  };

  struct Core {
    static constexpr float FLY_SPEED = 15.0f;  // fly-mode speed, world units a second

    bool Fly = false;
    bool FreeStuff = false;
    float SpeedOverride = -1.0f;  // a forced speed factor; negative: no override
    bool m_fastForwarding = false;
    float m_flySpeed = 0.0f;  // fly-mode speed in use, world units a second; FLY_SPEED is the usual one
    bool m_dontSave = false;
    bool m_clearingSave = false;  // set by ClearSave, so nothing writes the cleared records back
    bool AlwaysShowWhatsNew = false;

    // Deletes every key of the preference store: through `save` when given, else through the
    // platform's store. False (with a warning, and m_clearingSave left alone) when there is none.
    bool ClearSave(GameSave* save = nullptr);
    bool PreventSave() const { return m_dontSave || m_clearingSave; }
    void SetPreventSave(bool prevent) { m_dontSave = prevent; }
    bool IsFastforwarding() const { return m_fastForwarding; }

    ENGINE_JSON_RECORD(Core, Fly, FreeStuff, SpeedOverride, m_fastForwarding, m_flySpeed, m_dontSave, m_clearingSave,
                       AlwaysShowWhatsNew)
  };

  struct TestControl {
    bool m_abortTests = false;

    void SetTestRunning() { m_abortTests = false; }
    void AbortTesting() { m_abortTests = true; }
    bool ShouldAbortTests() const { return m_abortTests; }
    ENGINE_JSON_RECORD(TestControl, m_abortTests)
  };

  struct RemoteConfigOptions {
    bool DisableLoad = false;
    bool ForceChurnLikely = false;
    ENGINE_JSON_RECORD(RemoteConfigOptions, DisableLoad, ForceChurnLikely)
  };

  struct SoundOptions {
    bool Logging = false;
    ENGINE_JSON_RECORD(SoundOptions, Logging)
  };

  struct TimeOptions {
    static constexpr float ONE_HOUR = 3600.0f;  // seconds
    static constexpr float ONE_DAY = 86400.0f;  // seconds

    float TimeOffset = 0.0f;  // seconds added to the device clock
    bool m_reduceNetworkMaxTimeToHoldSync = false;

    void AddOneHour() { TimeOffset += ONE_HOUR; }
    void AddOneDay() { TimeOffset += ONE_DAY; }
    float GetClockTimeOffsetSeconds() const { return TimeOffset; }
    ENGINE_JSON_RECORD(TimeOptions, TimeOffset, m_reduceNetworkMaxTimeToHoldSync)
  };

  struct DialogOptions {
    float DialogDebugDelay = 1.0f;  // seconds
    ENGINE_JSON_RECORD(DialogOptions, DialogDebugDelay)
  };

  AdManagerOptions m_ads;
  RatingOptions m_rating;
  CloudSaveOptions m_cloudSave;
  ConsentOptions m_consent;
  DynamicLinkOptions m_dynamicLinks;
  GameServicesOptions m_gameServices;
  NotificationOptions m_notifications;
  DebugOnboardingOptions m_onboarding;
  Core m_core;
  TestControl m_testControl;
  RemoteConfigOptions m_remoteConfig;
  SoundOptions m_sound;
  TimeOptions m_time;
  DialogOptions m_dialog;

  ENGINE_JSON_RECORD(DebugOptionsQel, m_ads, m_rating, m_cloudSave, m_consent, m_dynamicLinks, m_gameServices,
                     m_notifications, m_onboarding, m_core, m_testControl, m_remoteConfig, m_sound, m_time, m_dialog)
};

}  // namespace Qel
