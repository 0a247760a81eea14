// The framework's application driver: owns the framework services (save store, settings, time,
// options, user info, features), runs start-up and the load sequence, then the update loops, and
// hands the game its hooks. Lives on the one long-lived "Game" scene object.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/feature_manager.h"
#include "app/game_save.h"
#include "app/game_settings.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace Qel {

class TimeManager;
class UserInfo;
class PlayerOptions;
class StatsFeature;
class QelUI;

// Version numbers of a build; CompleteVersionId is "{0} {1}-{2}" of the string, number and build.
class VellBuildGame : public engine::Behaviour {
 public:
  virtual int Version() const = 0;
  virtual std::string VersionString() const = 0;
  virtual int Build() const = 0;
  std::string CompleteVersionId() const;
};

class GameQel : public VellBuildGame {
 public:
  GameQel();
  ~GameQel() override;

  static GameQel* InstanceQel() { return s_instanceQel; }
  static GameSave* Save();
  static GameSettings* GetGameSettings();
  static TimeManager* GetTimeManager();
  static PlayerOptions* GetPlayerOptions();
  static UserInfo* GetUserInfo();
  static FeatureManager* GetFeatureManager();
  // The UI root; set during loading.
  static Qel::QelUI* QelUI() { return s_instanceQel ? s_instanceQel->m_ui.Get() : nullptr; }
  static bool IsOnline() { return s_instanceQel && s_instanceQel->m_isOnlineCached; }
  // The required stats feature (an error is logged when it is missing).
  static StatsFeature* Stats();

  // Analytics events go to the sink when one is attached, else to the debug log.
  using AnalyticsSink = std::function<void(const std::string& event, const nlohmann::json& params)>;
  static void LogAnalyticsEvent(const std::string& event, const nlohmann::json& params);
  static void SetAnalyticsSink(AnalyticsSink sink);

  // Waits `seconds` of game time, or of real time while play is paused (time scale 0).
  static engine::Sequence CoSafeWait(float seconds);
  // Pausing play holds the time scale at 0 under the slow-motion control's "pause" context.
  static bool IsPlayPaused();

  int Version() const override;
  std::string VersionString() const override;
  int Build() const override;
  bool IsInited() const { return m_isInited; }
  bool IsQuitting() const { return m_isQuitting; }
  bool ShouldShowWhatsNew() const;
  // Where the back key may offer to quit (the idle home screen).
  virtual bool IsInExitState() = 0;
  bool VersionJustUpdated() const;

  template <typename T>
  T* GetFeature() const {
    return m_featureManager ? m_featureManager->GetFeature<T>() : nullptr;
  }
  template <typename T>
  T* GetRequiredFeature() const {
    return m_featureManager ? m_featureManager->GetRequiredFeature<T>() : nullptr;
  }
  template <typename T>
  bool HasFeature() const {
    return m_featureManager && m_featureManager->HasFeature<T>();
  }

  // Writes the user info, every feature record ("OnGameSaved"), the options and the game's own
  // records; flushes to storage only when asked.
  void SaveGame(bool forceWrite);
  // Saves and asks the engine to close 0.1 s later.
  void Quit();
  static void TriggerCloudSavePoint();
  void AcknowledgeWhatsNewShown();
  void DoGameEventChangeScreen(const std::string& screen);

  // Engine notices, delivered by the runtime.
  void OnApplicationFocus(bool focused);
  void OnApplicationQuit();

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 protected:
  // --- hooks for the game
  virtual void OnGamePreInit() {}
  virtual void OnPostFeaturesInit() {}
  virtual void OnGameLoadBegin();
  virtual void OnGameLoadUpdate(float progress);
  virtual engine::Sequence CoLoadGame();
  engine::Sequence GameLoadProgressPoint(float progress);
  virtual void OnGameLoadComplete();
  virtual void OnGameUpdate() {}
  virtual void OnGameLateUpdate() {}
  virtual void OnGameUpdateFixed() {}
  virtual void OnGameUpdateOnSecond() {}
  virtual void OnLeavingApp();
  virtual void OnReturningToApp();
  virtual void OnGameSave() {}
  virtual std::unique_ptr<PlayerOptions> PlayerOptionsCreate();
  virtual std::any QelQueryIsInGame(GameFeatureArgs* args) = 0;
  virtual void OnCurrentSoundSettingsApplied() {}
  // The feature implementations of this build, in their fixed registration order.
  virtual std::vector<FeatureRegistration> FeatureRegistrationTable() const;

  std::unique_ptr<GameSave> m_save;
  std::shared_ptr<GameSettings> m_gameSettings;
  std::unique_ptr<TimeManager> m_timeMan;
  std::unique_ptr<PlayerOptions> m_options;
  std::unique_ptr<UserInfo> m_userInfo;
  std::unique_ptr<FeatureManager> m_featureManager;
  engine::ObjectRef<Qel::QelUI> m_ui;  // the UI root, on its own scene object
  bool m_isOnlineCached = true;
  bool m_isQuitting = false;
  bool m_isInited = false;

 private:
  void Init();
  void InitSound();
  engine::Sequence CoLoad();
  engine::Sequence CoUpdateLoop();
  engine::Sequence CoOnSecondLoop();
  void StartUpdateLoops();
  void LeavingApp();

  static GameQel* s_instanceQel;
  static inline AnalyticsSink s_analyticsSink;
  bool m_loopsRunning = false;
  engine::EventHandlerId m_focusHandler = 0;
  engine::EventHandlerId m_quitHandler = 0;
  engine::EventHandlerId m_soundAppliedHandler = 0;
};

}  // namespace Qel
