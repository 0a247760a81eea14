// Start-up, the load sequence, the update loops, saving, focus and quit.
#include "lifecycle/game_qel.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/game_feature_event_types.h"
#include "app/time_manager.h"
#include "engine/core/resource_load.h"
#include "app/user_info.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "services/stats_feature.h"
#include "util/options/player_options.h"
#include "util/sound/sound.h"

namespace Qel {

// Takes a game from construction to quit: it owns the save, user info, time manager and options,
// shares them with the feature manager, loads, then runs the update loops. The constructor makes
// the containers, Awake adds options and settings, Init initialises the parts in order, and CoLoad
// sets m_isInited before the loops start. Focus and quit events from the engine lead back to
// SaveGame. The static accessors go through s_instanceQel, which is set by the constructor and
// cleared by the destructor.
GameQel* GameQel::s_instanceQel = nullptr;

// Version string 1.2.0, version 34 and build 5 give "1.2.0 34-5".
std::string VellBuildGame::CompleteVersionId() const {
  return VersionString() + " " + std::to_string(Version()) + "-" + std::to_string(Build());
}

GameQel::GameQel() {
  m_featureManager = std::make_unique<FeatureManager>();
  // Assumed online until CoOnSecondLoop makes its first check, which is after loading; features
  // initialised before that see true.
  m_isOnlineCached = true;
  s_instanceQel = this;
  // Made before the user info and time manager, since both are handed its raw pointer.
  m_save = std::make_unique<GameSave>();
  m_featureManager->SetSharedProperty(SharedFeatureKeys::GAME_SAVE, static_cast<IGameSave*>(m_save.get()));
  m_userInfo = std::make_unique<UserInfo>("userInfo", m_save.get());
  m_featureManager->SetSharedProperty(SharedFeatureKeys::USER_INFO, m_userInfo.get());
  m_timeMan = std::make_unique<TimeManager>("timeManager", m_save.get());
  m_featureManager->SetSharedProperty(SharedFeatureKeys::TIME_MANAGER, static_cast<ITimeManager*>(m_timeMan.get()));
  // The options come from a hook the game overrides, so they are made in Awake, once the game's
  // own constructor has run.
}

GameQel::~GameQel() {
  // Sound goes first: its handler captures this and it holds a raw pointer to the options
  // destroyed below. m_save is not reset here, so it outlives the containers that point to it.
  Sound::RemoveOnCurrentSoundSettingsApplied(m_soundAppliedHandler);
  Sound::SetPlayerOptions(nullptr);
  // Features and containers unsubscribe from the manager as they go; keep it alive until last.
  m_options.reset();
  m_userInfo.reset();
  m_timeMan.reset();
  m_featureManager.reset();
  // If a newer instance has taken the slot, it stays registered.
  if (s_instanceQel == this) s_instanceQel = nullptr;
}

// These accessors give null when no instance exists; the settings and options are also null until
// Awake has made them.
GameSave* GameQel::Save() { return s_instanceQel ? s_instanceQel->m_save.get() : nullptr; }
GameSettings* GameQel::GetGameSettings() { return s_instanceQel ? s_instanceQel->m_gameSettings.get() : nullptr; }
TimeManager* GameQel::GetTimeManager() { return s_instanceQel ? s_instanceQel->m_timeMan.get() : nullptr; }
PlayerOptions* GameQel::GetPlayerOptions() { return s_instanceQel ? s_instanceQel->m_options.get() : nullptr; }
UserInfo* GameQel::GetUserInfo() { return s_instanceQel ? s_instanceQel->m_userInfo.get() : nullptr; }
FeatureManager* GameQel::GetFeatureManager() { return s_instanceQel ? s_instanceQel->m_featureManager.get() : nullptr; }
StatsFeature* GameQel::Stats() { return s_instanceQel ? s_instanceQel->GetRequiredFeature<StatsFeature>() : nullptr; }

// With no sink set, the event goes to the debug log on one line, its parameters as compact JSON.
void GameQel::LogAnalyticsEvent(const std::string& event, const nlohmann::json& params) {
  if (s_analyticsSink) {
    s_analyticsSink(event, params);
    return;
  }
  Logging::LogIfDebug("analytics: " + event + " " + params.dump());
}

void GameQel::SetAnalyticsSink(AnalyticsSink sink) { s_analyticsSink = std::move(sink); }

// Both the engine's time scale and the slow-motion modifier must be exactly zero, so a time scale
// of zero alone does not count as paused. Without a time manager the answer is false.
bool GameQel::IsPlayPaused() {
  TimeManager* tm = GetTimeManager();
  return tm && engine::Time::TimeScale() == 0.0f && tm->Slomo().GetCumulativeMod() == 0.0f;
}

// The pause is tested once, on entry, and the chosen way of waiting is kept even if the pause
// state changes meanwhile. The paused branch counts real frame time and ends on a whole frame:
// 0.05 s at 0.02 s a frame leaves 0.03, 0.01, then -0.01, so it takes three frames.
engine::Sequence GameQel::CoSafeWait(float seconds) {
  if (!IsPlayPaused()) {
    co_await engine::WaitForSeconds(seconds);
    co_return;
  }
  float left = seconds;
  while (left > 0.0f) {
    co_await engine::NextFrame();
    left -= engine::Time::UnscaledDeltaTime();
  }
}

// Before Awake loads the settings, these three fall back to 0, "0.0.1" and 0.
int GameQel::Version() const { return m_gameSettings ? m_gameSettings->m_version : 0; }
std::string GameQel::VersionString() const { return m_gameSettings ? m_gameSettings->m_versionString : "0.0.1"; }
int GameQel::Build() const { return m_gameSettings ? m_gameSettings->m_buildNumber : 0; }

bool GameQel::ShouldShowWhatsNew() const {
  return m_userInfo->ShouldShowWhatsNew(m_gameSettings ? m_gameSettings->m_whatsNewCutoffVersion : 0);
}
bool GameQel::VersionJustUpdated() const { return m_userInfo->IsVersionJustUpdated(); }

void GameQel::Awake() {
  m_options = PlayerOptionsCreate();
  m_featureManager->SetSharedProperty(SharedFeatureKeys::PLAYER_OPTIONS, m_options.get());
  if (engine::Engine* e = engine::Engine::Current()) {
    m_focusHandler = e->onFocusChanged.Add([this](bool focused) { OnApplicationFocus(focused); });
    m_quitHandler = e->onQuit.Add([this] { OnApplicationQuit(); });
  }
  // Must come before the next two steps, which pass on Version(); without settings that would be
  // 0.
  m_gameSettings = m_featureManager->LoadSettings<GameSettings>(GameSettings::RESOURCE_PATH);
  m_featureManager->SetSharedProperty(SharedFeatureKeys::GAME_VERSION, Version());
  m_userInfo->Init(Version());
  m_featureManager->RegisterCustomGameQuery(GameQueryKeys::General::IsInGame,
                                            [this](GameFeatureArgs* args) { return QelQueryIsInGame(args); });
  OnGamePreInit();
  Init();
}

void GameQel::OnDestroy() {
  if (engine::Engine* e = engine::Engine::Current()) {
    e->onFocusChanged.Remove(m_focusHandler);
    e->onQuit.Remove(m_quitHandler);
  }
}

void GameQel::Init() {
  m_timeMan->Init();
  m_save->Init();
  m_options->Init();
  m_featureManager->SetRegistrationTable(FeatureRegistrationTable());
  // The callback reads the cached flag at each call, so features follow the value CoOnSecondLoop
  // refreshes.
  m_featureManager->Init([this] { return m_isOnlineCached; });
  OnPostFeaturesInit();
  InitSound();
  engine::StartSequence(GetSceneObject(), CoLoad());
}

void GameQel::InitSound() {
  Sound::SetPlayerOptions(m_options.get());
  // Kept so that the destructor can remove it.
  m_soundAppliedHandler = Sound::AddOnCurrentSoundSettingsApplied([this] { OnCurrentSoundSettingsApplied(); });
  Sound::Init();
  // Either switch re-applies the current sound settings.
  m_options->AddOnSetOptionMusic([](bool) { Sound::ApplyCurrentSoundSettings(); });
  m_options->AddOnSetOptionSoundEffects([](bool) { Sound::ApplyCurrentSoundSettings(); });
}

engine::Sequence GameQel::CoLoad() {
  OnGameLoadBegin();
  OnGameLoadUpdate(0.0f);
  co_await CoLoadGame();
  OnGameLoadUpdate(1.0f);
  // Set before the completion hook, so a focus change or quit from then on is handled and saved;
  // the loops start last.
  m_isInited = true;
  OnGameLoadComplete();
  StartUpdateLoops();
}

void GameQel::OnGameLoadBegin() { Logging::LogAlways("Qel OnLoadBegin"); }

// Each report also gives the features one loading step. The %g format prints 0 and 1 without
// trailing zeros, and 0.5 as it is.
void GameQel::OnGameLoadUpdate(float progress) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", progress);
  Logging::LogAlways(std::string("Qel OnLoadUpdate ") + text);
  m_featureManager->UpdateLoading();
}

engine::Sequence GameQel::CoLoadGame() { co_await engine::NextFrame(); }

// For use inside a CoLoadGame override: reports progress, then yields a frame.
engine::Sequence GameQel::GameLoadProgressPoint(float progress) {
  OnGameLoadUpdate(progress);
  co_await engine::NextFrame();
}

void GameQel::OnGameLoadComplete() {
  Logging::LogAlways("Qel OnLoadComplete");
  m_featureManager->BroadcastGameFeatureEvent(GameFeatureEventTypes::GAME_LOADED, this);
}

void GameQel::StartUpdateLoops() {
  // Also opens LateUpdate and FixedUpdate, which do nothing while loading.
  m_loopsRunning = true;
  engine::StartSequence(GetSceneObject(), CoUpdateLoop());
  engine::StartSequence(GetSceneObject(), CoOnSecondLoop());
}

engine::Sequence GameQel::CoUpdateLoop() {
  while (true) {
    // Time is updated first, so the features and the game's own hook work from this frame's time.
    m_timeMan->UpdateTime();
    m_featureManager->Update();
    OnGameUpdate();
    co_await engine::NextFrame();
  }
}

engine::Sequence GameQel::CoOnSecondLoop() {
  while (true) {
    m_isOnlineCached = engine::Platform::IsInternetReachable();
    OnGameUpdateOnSecond();
    co_await engine::WaitForSeconds(1.0f);
  }
}

void GameQel::LateUpdate() {
  if (m_loopsRunning) OnGameLateUpdate();
}

void GameQel::FixedUpdate() {
  if (m_loopsRunning) OnGameUpdateFixed();
}

void GameQel::OnLeavingApp() { m_featureManager->BroadcastGameFeatureEvent(GameFeatureEventTypes::LEAVING_APP, this); }

void GameQel::OnReturningToApp() {
  // The time manager hears of the return before any feature reacts to the event.
  m_timeMan->OnReturnToApp();
  m_featureManager->BroadcastGameFeatureEvent(GameFeatureEventTypes::RETURNING_TO_APP, this);
}

std::unique_ptr<PlayerOptions> GameQel::PlayerOptionsCreate() {
  return std::make_unique<PlayerOptions>("options", m_save.get());
}

std::vector<FeatureRegistration> GameQel::FeatureRegistrationTable() const { return {}; }

// The forced write comes last, so it takes in what the containers, the GAME_SAVED listeners and
// OnGameSave have put in the save. Without the flag, no write is requested here.
void GameQel::SaveGame(bool forceWrite) {
  m_userInfo->SaveState();
  // The time manager's record holds the latest time this save has seen; it goes with every save.
  m_timeMan->SaveState();
  m_featureManager->BroadcastGameFeatureEvent(GameFeatureEventTypes::GAME_SAVED, this);
  m_options->SaveState();
  OnGameSave();
  if (forceWrite) m_save->ForceWrite();
}

void GameQel::Quit() {
  SaveGame(false);
  // Set after the save; focus changes during the short delay are then ignored, while
  // OnApplicationQuit still saves once more.
  m_isQuitting = true;
  // Unscaled, so that a paused game still closes.
  engine::Tweens()
      .DelayedCall(GetSceneObject(), 0.1f,
                   [] {
                     if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
                   })
      .SetIgnoreTimeScale();
}

void GameQel::TriggerCloudSavePoint() {
  // Static, so it may be called with no game alive, and then does nothing.
  if (s_instanceQel)
    s_instanceQel->m_featureManager->BroadcastGameFeatureEvent(GameFeatureEventTypes::CLOUD_SAVE_POINT_TRIGGERED,
                                                               s_instanceQel);
}

void GameQel::AcknowledgeWhatsNewShown() { m_userInfo->AcknowledgeWhatsNewShown(Version()); }

void GameQel::DoGameEventChangeScreen(const std::string& screen) {
  m_featureManager->BroadcastGameFeatureEvent(GameFeatureEventTypes::SCREEN_OPENED, this, screen);
}

void GameQel::LeavingApp() {
  SaveGame(false);
  OnLeavingApp();
}

void GameQel::OnApplicationFocus(bool focused) {
  // Before loading ends there is no complete state to save, and while quitting the quit path does
  // the saving.
  if (!m_isInited || m_isQuitting) return;
  if (focused) OnReturningToApp();
  else LeavingApp();
}

void GameQel::OnApplicationQuit() {
  m_isQuitting = true;
  // Stops running tweens before the final save, which is skipped if loading never finished.
  if (engine::TweenEngine* tweens = engine::TweenEngine::Current()) tweens->KillAll();
  if (m_isInited) SaveGame(false);
}

}  // namespace Qel
