/*
 * Carries one play of a level from entry to departure. OnEnter copies the entry data, resets the
 * run's flags and starts the intro sequence, which loads the level, makes the orb, lines the two
 * up and hands control over. CompleteLevel, a quit or the next-level button then starts a closing
 * sequence that goes home or switches to this state again. Sequences launched through Start belong
 * to m_owner, so OnExit can stop them together before it destroys the level and the orb they use.
 * Flags such as m_skinChosen, m_leaving and m_nextFlowRunning link button callbacks to the waiting
 * sequences and block repeated taps.
 */
#include "level/playing/game_state_playing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/time_manager.h"
#include "economy/currency_codes.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/render/camera.h"
#include "level/view/background.h"
#include "level/blobs/blob.h"
#include "level/view/game_camera.h"
#include "level/orb/player_effect_manager.h"
#include "level/blobs/remote_config_level.h"
#include "economy/resource_defines.h"
#include "lifecycle/game_qel.h"
#include "level/music/chord.h"
#include "level/music/song_manager.h"
#include "services/stat_defines.h"
#include "util/entities/entity_manager.h"
#include "services/stats_feature.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"
#include "app/logging.h"
#include "ui/qel_ui.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_in_game.h"
#include "ui/screens/ui_pause.h"
#include "ui/screens/ui_skin_select.h"
#include "ui/screens/ui_status.h"
#include "economy/owned_item.h"
#include "util/sound/sound.h"

using Playing = GameStatePlaying;

namespace {
constexpr const char* STATE_HOME = "home";
constexpr const char* STATE_COLLECTION = "collection";
constexpr const char* PAUSE_CONTEXT = "pause";
constexpr const char* RIPPLE = "ripple";
// Pause applies the chosen one of these two to both the master volume and the main playlist.
constexpr float PAUSED_VOLUME = 0.2f;
constexpr float PLAYING_VOLUME = 0.5f;

// Gives null without an audio engine, so callers test the result before using it.
engine::PlaylistController* MainPlaylist(engine::Audio* audio) { return audio ? &audio->Playlist(0) : nullptr; }

Qel::StatsFeature* Stats() { return Qel::GameQel::Stats(); }
Qel::TimeManager* Clock() { return Qel::GameQel::GetTimeManager(); }
engine::Sequence CoSafeWait(float seconds) { return Qel::GameQel::CoSafeWait(seconds); }
}  // namespace

// The screens are the one dependency used without a null test, so their absence is refused here.
// The other pointers and callbacks in the context may be empty, and the code tests them where it
// uses them.
Playing::GameStatePlaying(PlayingContext context) : m_context(std::move(context)) {
  if (!m_context.ui) throw std::logic_error("GameStatePlaying needs the game's screens");
}

// The registration is cleared only while it still points here, so a state that registered later
// keeps its buttons.
Playing::~GameStatePlaying() {
  Qel::ScreenServices& services = Qel::ScreenServices::Get();
  if (services.playingButtons == this) services.playingButtons = nullptr;
}

void Playing::Init(GameStateMachine* parent) {
  GameStateBase::Init(parent);
  // Serves as the owner of this state's sequences: Start attaches them to it and OnExit stops them
  // through it.
  m_owner = engine::SceneObject::Create("playingState");
  // The in-game and pause screens' buttons come here.
  Qel::ScreenServices::Get().playingButtons = this;
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving

void Playing::OnEnter(EntryDataBase* entryData) {
  // A null pointer fails this cast just as a wrong type does, so both end in the exception below.
  auto* data = dynamic_cast<EntryData*>(entryData);
  if (!data) throw std::runtime_error("GameStatePlaying requires passing a EntryData into SwitchState");
  // Taken by value because the caller's entry may be short-lived: CoNextLevel passes a local
  // variable of its own sequence.
  m_entryData = *data;
  // The same state object serves one level after another, so what the previous run left in these
  // flags and pointers must go before the intro reads them.
  m_isPaused = false;
  m_skinSelectionActive = false;
  m_introFinished = false;
  m_skinChosen = false;
  m_leaving = false;
  m_nextFlowRunning = false;
  m_player = nullptr;
  m_level = nullptr;
  // An entry without a catalog item plays the tutorial level, so a null levelToPlay is a normal
  // value throughout this class.
  m_levelId = m_entryData.levelToPlay ? m_entryData.levelToPlay->Id : TUTORIAL_LEVEL;
  m_playStartGameTime = static_cast<float>(engine::Time::GetTime());
  if (Qel::TimeManager* tm = Clock()) {
    // Both callbacks capture this. The returned handles are kept so that Unsubscribe can remove
    // them when the state is left.
    m_energySub = tm->RegisterOnSecond([this] { EnergyUpdate(); });
    m_secondSub = tm->RegisterOnSecond([this] { UpdateOnSecond(); });
  }
  Start(CoLevelIntro());
  Qel::GameQel::LogAnalyticsEvent("level_start",
                                  {{"level_name", m_levelId}, {"entry_point", EntryPointName(m_entryData.entryPoint)}});
  if (Qel::StatsFeature* stats = Stats()) stats->AdjustStat(StatDefines::TOTAL_LEVELS_STARTED, 1.0f);
  if (::EconomyManager* economy = m_context.economy) economy->RegisterLevelPlay(m_entryData.levelToPlay);
}

// The order matters: the timers and sequences use m_player and m_level, so they stop first. The
// background and the camera then let go of the orb and the level's objects, and only after that
// are those objects destroyed.
void Playing::OnExit() {
  Unsubscribe();
  engine::SequenceRunner* runner = engine::SequenceRunner::Current();
  if (m_owner && runner) runner->StopAllOwnedBy(m_owner);
  if (GameCamera* camera = Camera()) {
    if (camera->GetBackground()) {
      camera->GetBackground()->SetPlayer(nullptr);
      camera->GetBackground()->TrackCamera(false);
      camera->GetBackground()->ResetMesh();
    }
    camera->SetTrack(nullptr);
  }
  if (m_playerObject) engine::Destroy(m_playerObject);
  if (m_levelObject) engine::Destroy(m_levelObject);
  // The component pointers below belong to the objects just destroyed, so they are cleared with
  // them. UpdateState and ActiveOrbPosition rely on null to mean that there is nothing to use.
  m_playerObject = m_levelObject = nullptr;
  m_player = nullptr;
  m_level = nullptr;
  Screens()->InGame()->Hide();
  if (auto* entities = m_context.entities) entities->DespawnAllOfType(RIPPLE);
}

// Can be called repeatedly: an emptied handle is skipped. OnTapNext may already have removed the
// energy handle by the time OnExit comes here.
void Playing::Unsubscribe() {
  Qel::TimeManager* tm = Clock();
  if (tm && m_energySub) tm->UnregisterOnSecond(*m_energySub);
  if (tm && m_secondSub) tm->UnregisterOnSecond(*m_secondSub);
  m_energySub.reset();
  m_secondSub.reset();
}

void Playing::UpdateState() {
  GameStateBase::UpdateState();
  // There is no level before LoadLevel succeeds or after OnExit, while this update may still be
  // called.
  if (m_level) m_level->UpdateLevel();
}

void Playing::Start(engine::Sequence sequence) { engine::StartSequence(m_owner, std::move(sequence)); }

// ---------------------------------------------------------------------------------------------
// The intro

bool Playing::LoadLevel() {
  // On success m_levelObject and m_level are both set. On either failure both are null again, so
  // nothing later can touch a half-made level.
  const std::string asset = std::string(ResourceDefines::PATH_LEVELS) + "/" + m_levelId;
  m_levelObject = engine::Resources::Instantiate(asset);
  m_level = m_levelObject ? m_levelObject->GetComponent<::Level>() : nullptr;
  if (!m_level) {
    if (m_levelObject) engine::Destroy(m_levelObject);
    m_levelObject = nullptr;
    Qel::Logging::LogError("GameStatePlaying: the level \"" + asset + "\" could not be loaded");
    return false;
  }
  // The item is null for a tutorial entry.
  m_level->Init(this, m_entryData.levelToPlay);
  if (m_level->Tracks().empty()) {
    // A level file that did not parse builds an empty level: nothing could ever be played.
    Qel::Logging::LogError("GameStatePlaying: the level \"" + asset + "\" has no blobs");
    engine::Destroy(m_levelObject);
    m_levelObject = nullptr;
    m_level = nullptr;
    return false;
  }
  return true;
}

// Needs to run before StartCameraFollowing and CoHandOverToPlay, which use m_player. The orb
// starts in its skin-select state whichever intro is running, and stays out of play until
// CoHandOverToPlay calls InitForLevel.
void Playing::CreatePlayer() {
  m_playerObject = engine::Resources::Instantiate(::Player::RESOURCE);
  m_player = m_playerObject ? m_playerObject->GetComponent<::Player>() : nullptr;
  // Unlike a level that fails to load, which sends the player home, a missing orb ends the intro
  // with an exception.
  if (!m_player) throw std::runtime_error(std::string("GameStatePlaying: the orb \"") + ::Player::RESOURCE + "\" could not be made");
  m_player->SetHost(this);
  m_player->Init();
  m_player->SetSkinSelectState();
  if (GameCamera* camera = Camera(); camera && camera->GetBackground()) camera->GetBackground()->SetPlayer(m_player);
}

void Playing::StartCameraFollowing() {
  if (GameCamera* camera = Camera()) camera->StartLevel(m_player, m_level);
}

engine::Sequence Playing::CoLevelIntro() {
  // A failed load is announced and then leaves by the usual way home. No orb exists at that point,
  // so nothing on that path may use m_player.
  if (!BeginIntro()) {
    OnLevelLoadFailed.Invoke(m_levelId);
    co_await CoBackToHome(false);
    co_return;
  }
  // The three intros differ in staging, but each ends with an orb made and followed by the camera,
  // which the shared hand-over needs. The tutorial test comes first, so a first-time player is not
  // asked for a skin.
  if (m_isTutorial) co_await CoTutorialIntro();
  else if (SkinChoiceOffered()) co_await CoSkinChoiceIntro();
  else co_await CoNormalIntro();
  co_await CoHandOverToPlay();
  co_await CoIntroHints();
}

bool Playing::BeginIntro() {
  GameCamera* camera = Camera();
  Background* background = camera ? camera->GetBackground() : nullptr;
  ::SongManager* songs = m_context.songs;
  if (background) background->ApplyTheme(SetId());
  Qel::StatsFeature* stats = Stats();
  // Decided by the saved count of completed levels, not by the entry data: until that count leaves
  // zero, even a catalog level gets the tutorial's intro and hints. Missing stats count as a first
  // play.
  m_isTutorial = !stats || stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED) == 0.0f;
  // Everything below may use m_level without a test because a failed load returns here.
  if (!LoadLevel()) return false;
  // Whatever the last level left on the in-game screen (its title, its complete buttons) goes.
  Screens()->InGame()->HideAll();
  Screens()->InGame()->Show();
  // The tutorial's own song starts once its intro has run.
  if (!m_isTutorial && songs) songs->PlaySong(::SongManager::SongType::NORMAL, SetId(), true);
  if (songs) songs->SetIsMusicLoopAllowed(true);
  if (background) {
    background->OnLevelStart(3.0f);
    // The background is given the level's own starting point, and it tracks the camera until the
    // hand-over turns that off.
    const engine::Vec3 start = m_level->StartHelper()->GetTransform().Position();
    background->SetLevelStartOffset({start.x, start.y});
    background->TrackCamera(true);
  }
  return true;
}

bool Playing::SkinChoiceOffered() const {
  // With a single skin there is nothing to choose between, so the selector is skipped.
  return !m_isTutorial && m_context.inventory && m_context.inventory->GetNumOwnedSkins() >= 2;
}

engine::Sequence Playing::CoTutorialIntro() {
  if (GameCamera* camera = Camera()) {
    camera->SetPosition({0.0f, 0.0f, GameCamera::ZOOMED_OUT_DISTANCE});
    // The seven-second zoom is not awaited: it runs on behind the game intro and the orb's
    // arrival.
    camera->DoTransition(GameCamera::ZoomLevel::NORMAL, std::nullopt, Qel::EaseKind::easeInOutCubic, 7.0f);
  }
  co_await Screens()->InGame()->DoGameIntro();
  if (::SongManager* songs = m_context.songs) {
    songs->PlaySong(::SongManager::SongType::TUTORIAL, SetId(), true);
    songs->PlayNote(::SongManager::NoteType::SPAWN, 0.0f);
  }
  co_await engine::NextFrame();
  // The orb appears only after the game intro has finished and its spawn note has been requested,
  // unlike in the other intros, which make it at once.
  CreatePlayer();
  StartCameraFollowing();
  co_await CoSafeWait(1.5f);
  Screens()->InGame()->ShowIntro(Qel::Localisation::Localise(TermDefines::LEVEL_TUTORIAL_INTRO));
}

engine::Sequence Playing::CoNormalIntro() {
  CreatePlayer();
  StartCameraFollowing();
  if (m_player->EffectManager()) m_player->EffectManager()->OnStartLevel();
  Screens()->InGame()->ShowIntro(Qel::Localisation::Localise(InventoryItemExtensions::GetLevelIntroTerm(m_level->Item())));
  co_await CoSafeWait(2.0f);
}

// The camera stays in skin-select mode while the loop waits, frame by frame, for OnSkinChosen to
// set m_skinChosen. That flag is the sole way out of the wait, apart from the sequence being
// stopped.
engine::Sequence Playing::CoSkinChoiceIntro() {
  CreatePlayer();
  GameCamera* camera = Camera();
  if (camera) camera->SetCameraMode(GameCamera::CameraMode::SKIN_SELECT);
  m_skinSelectionActive = true;
  StartSkinChoice();
  while (!m_skinChosen) co_await engine::NextFrame();
  m_skinSelectionActive = false;
  Screens()->SkinSelect()->Hide();
  // The offset glides from 1 to 0 in two seconds, the same length as the wait below, so the camera
  // is back in place when it starts to follow the orb.
  if (camera)
    engine::Tweens()
        .Value(camera->GetSceneObject(), 1.0f, 0.0f, 2.0f, [camera](float v) { camera->SetSkinOffset(v); })
        .SetEase(engine::Ease::InOutQuad);
  Screens()->InGame()->ShowIntro(Qel::Localisation::Localise(InventoryItemExtensions::GetLevelIntroTerm(m_level->Item())));
  co_await CoSafeWait(2.0f);
  StartCameraFollowing();
}

// Turns the floating orb into the playing one without a visible jump. Its velocity is measured
// over one frame: moving 0.02 units in 1/60 s gives 1.2 units per second, which InitForLevel
// receives as the starting speed.
engine::Sequence Playing::CoHandOverToPlay() {
  const engine::Vec2 before = m_player->Position();
  co_await engine::NextFrame();
  const engine::Vec2 now = m_player->Position();
  // The floor keeps the division below finite when a frame reports no elapsed time.
  const float dt = std::max(engine::Time::DeltaTime(), 1e-4f);
  const engine::Vec3 helper = m_level->StartHelper()->GetTransform().Position();
  const engine::Vec3 levelPos = m_levelObject->GetTransform().Position();
  // The level moves to the orb, not the orb to the level. With the orb at (0.3, 2) and the start
  // helper at (0, -1), the level shifts by (0.3, 3), which puts the helper under the orb. This
  // comes before InitSession and InitForLevel so that both see the final positions.
  m_levelObject->GetTransform().SetPosition(levelPos + engine::Vec3{now.x - helper.x, now.y - helper.y, 0.0f});
  m_level->InitSession();
  m_player->InitForLevel(m_level->Tracks(), (now - before) / dt);
  if (GameCamera* camera = Camera(); camera && camera->GetBackground()) camera->GetBackground()->TrackCamera(false);
  m_introFinished = true;
}

// Runs after play has begun, so its waits hold up nothing but the on-screen texts. The pause
// button comes before the first wait in a normal level, and the song title is left out when no
// song is current.
engine::Sequence Playing::CoIntroHints() {
  Qel::UiInGame* inGame = Screens()->InGame();
  if (!m_isTutorial) {
    inGame->ShowPauseButton();
    co_await CoSafeWait(3.0f);
    inGame->HideIntro();
    if (::SongManager* songs = m_context.songs; songs && songs->CurrentSong()) inGame->ShowSongTitle(songs->CurrentSong()->m_id);
    co_return;
  }
  co_await CoSafeWait(2.5f);
  inGame->ShowTutorial();
  inGame->HideIntro();
  // The hints stay until enough blobs are completed. The IsComplete test also ends them in a level
  // that has fewer blobs than that.
  while (m_level && m_level->GetNumCompletedBlobs() < TUTORIAL_HINT_BLOBS && !m_level->IsComplete())
    co_await engine::NextFrame();
  inGame->HideTutorial();
}

// The skin selector comes up in place of the home screen; while the player scrolls, the orb wears
// each skin in the middle, and the choice's flash plays the arpeggio.
void Playing::StartSkinChoice() {
  Qel::UiSkinSelect* select = Screens()->SkinSelect();
  Qel::UiSkinSelect::Hooks hooks;
  // Trying a skin on changes just the orb's look. Equipping it in the inventory waits for
  // OnSkinChosen, which also passes true where this passes false.
  hooks.wear = [this](const Qel::OwnedItem& item) {
    if (m_player && item.GetCatalogItem()) m_player->ApplyItem(*item.GetCatalogItem(), false);
  };
  hooks.playArpeggio = [this](float position) {
    if (::SongManager* songs = m_context.songs) songs->PlayNote(::SongManager::NoteType::ARPEGGIO, 0.0f, position);
  };
  select->SetHooks(std::move(hooks));
  Qel::UiHome* home = Screens()->Home();
  if (home->IsShowing()) home->TransitionTo(select);
  else select->Show();
  // The selector runs as its own sequence. Its answer reaches CoSkinChoiceIntro through the flag
  // OnSkinChosen sets.
  Start(select->CoSelectSkin([this](Qel::OwnedItem* skin) { OnSkinChosen(skin); }));
}

void Playing::OnSkinChosen(Qel::OwnedItem* skin) {
  ::Inventory* inventory = m_context.inventory;
  if (skin && inventory) {
    inventory->EquipOwnedItem(skin);
    if (m_player && skin->GetCatalogItem()) m_player->ApplyItem(*skin->GetCatalogItem(), true);
  }
  // Set even when no skin came back or there is no inventory, since the intro would otherwise wait
  // for ever. The orb then keeps what it wears.
  m_skinChosen = true;
}

// ---------------------------------------------------------------------------------------------
// Completion

void Playing::OnBlobCompleted(float delay) {
  // Praise belongs to the tutorial and is spaced out: blobs completed while m_popupTimer is above
  // zero pass without a popup and do not advance the feedback count.
  if (!m_isTutorial || m_popupTimer > 0.0f || !m_level) return;
  const int completed = m_level->GetNumCompletedBlobs();
  if (completed <= 0) return;
  // The suffix runs through 0 to 4 and starts over: a feedback count of 7 picks term 2.
  const std::string term = TermDefines::COMPLEMENT_PREFIX + std::to_string(m_feedbackCount % 5);
  const engine::Vec2 at = m_player ? m_player->Position() : engine::Vec2{};
  Screens()->InGame()->DoPopup({at.x, at.y, 0.0f}, delay, term);
  m_popupTimer = PraiseInterval(completed, static_cast<int>(m_level->Tracks().size()));
  m_feedbackCount += 1;
}

// Seconds until the next praise, growing from 4 at the start to 16 at the end. With 5 of 20 blobs
// done, t is 0.25 and the wait is 7 seconds; UpdateOnSecond counts it down.
float Playing::PraiseInterval(int completed, int blobs) {
  if (blobs <= 0) return 4.0f;
  const float t = std::clamp(static_cast<float>(completed) / static_cast<float>(blobs), 0.0f, 1.0f);
  return 4.0f + 12.0f * t;
}

void Playing::CompleteLevel() {
  bool newUnlock = false;
  const Qel::CatalogItemDefinition* item = m_entryData.levelToPlay;
  ::Inventory* inventory = m_context.inventory;
  if (item && inventory) {
    // Asked before AwardItem below, since the award could change the answer. The analytics event,
    // the level result and the way home all depend on this value.
    newUnlock = !inventory->IsUnlocked(item->Id);
    LogLevelEvent("level_end", true, newUnlock);
    if (Qel::StatsFeature* stats = Stats()) {
      stats->AdjustStat(StatDefines::TOTAL_LEVELS_COMPLETED, 1.0f);
      stats->SaveStats();
    }
    inventory->AwardItem(item, 1);
    inventory->SaveNow();  // the won level reaches the disk before the completion sequence waits
  }
  if (GameCamera* camera = Camera()) camera->SetCameraMode(GameCamera::CameraMode::LEVEL_COMPLETE);
  if (::EconomyManager* economy = m_context.economy) economy->OnLevelComplete();
  if (m_player) m_player->CompleteLevel();
  // Starts last, so the award is already made and the camera and orb are already in their
  // completion modes when the sequence plays.
  Start(CoCompleteLevel(newUnlock));
}

void Playing::LogLevelEvent(const std::string& event, bool withTotal, bool newUnlock) const {
  nlohmann::json params{{"level_name", m_levelId},
                        {"time", static_cast<int>(m_stateTime)},
                        {"new_unlock", newUnlock}};
  if (withTotal) {
    ::Inventory* inventory = m_context.inventory;
    const int owned = inventory ? inventory->GetNumLevelsUnlocked() : 0;
    // The call at a level's end comes before the award, so a new unlock is not in the inventory's
    // count yet and is added by hand: 7 owned plus a new one is logged as 8.
    params["total_unlocked"] = owned + (newUnlock ? 1 : 0);
  }
  Qel::GameQel::LogAnalyticsEvent(event, params);
}

engine::Sequence Playing::CoCompleteLevel(bool isNewUnlock) {
  // The play is over: the hints go, the level counts, the blobs stop colliding.
  const std::string name = LevelName();
  // Measured before the first wait, so the completion show is not counted as play time. The intro
  // is, because the start was taken in OnEnter.
  const float gameSeconds = static_cast<float>(engine::Time::GetTime()) - m_playStartGameTime;
  Screens()->InGame()->HideTutorial();
  Screens()->InGame()->HidePause();
  if (m_context.completeLevel) m_context.completeLevel();
  m_level->TurnOffPhysics();
  co_await CoSafeWait(1.5f);
  // The camera frames the whole level while it turns upright, the song fades, and the reward is
  // added and saved.
  if (GameCamera* camera = Camera()) {
    camera->RevealLevel(*m_level, 3.0f);
    if (camera->GetBackground()) camera->GetBackground()->OnLevelComplete(3.0f);
  }
  // The tween captures the object itself and is tied to it, not to m_levelObject, which OnExit
  // clears. Only the z angle changes; x and y keep their starting values.
  engine::SceneObject* levelObject = m_levelObject;
  const engine::Vec3 euler = levelObject->GetTransform().LocalEulerAngles();
  engine::Tweens()
      .Value(levelObject, euler.z, 0.0f, 3.0f,
             [levelObject, euler](float z) { levelObject->GetTransform().SetLocalEulerAngles({euler.x, euler.y, z}); })
      .SetEase(engine::Ease::InOutCubic);
  if (engine::PlaylistController* main = MainPlaylist(m_context.audio)) main->FadeVolume(0.0f, 7.0);
  // One soft coin for each completed blob. The balance before the reward is kept for the count-up:
  // with 120 coins and 35 blobs, the shine is given 120 and 35.
  const int reward = m_level->GetNumCompletedBlobs();
  ::Inventory* inventory = m_context.inventory;
  const int start = inventory ? inventory->GetCurrency(Qel::CurrencyCodes::SOFT) : 0;
  if (inventory) inventory->AddSoft(reward);
  // Saved before the show starts, so a player who quits during it keeps the coins.
  if (Qel::GameQel* game = Qel::GameQel::InstanceQel()) game->SaveGame(true);
  LevelResult result;
  result.levelId = m_levelId;
  result.blobs = static_cast<int>(m_level->Tracks().size());
  result.gameSeconds = gameSeconds;
  result.coinsAfter = inventory ? inventory->GetCurrency(Qel::CurrencyCodes::SOFT) : 0;
  result.energyAfter = inventory ? inventory->GetCurrency(Qel::CurrencyCodes::ENERGY) : 0;
  result.gemsAfter = inventory ? inventory->GetCurrency(Qel::CurrencyCodes::PREMIUM) : 0;
  result.newUnlock = isNewUnlock;
  // Sent after the reward is added, so the balances in the result are the new ones.
  OnLevelFinished.Invoke(result);
  co_await CoSafeWait(2.0f);
  // The level shines blob by blob and counts the coins up; then its title and the status bar,
  // whose tally runs to the end before the state leaves.
  co_await m_level->CoDoLevelShine(static_cast<float>(start), reward);
  Screens()->InGame()->RevealTitle(name);
  co_await CoSafeWait(0.5f);
  Qel::UiStatus* status = Screens()->Status();
  status->Show();
  // The inventory already holds the reward, so the bar is put back to the old balance first and
  // the tally has something to count up from.
  status->SetSoftCurrency(start);
  co_await status->CoUpdateCurrency(false, false);
  co_await CoSafeWait(0.5f);
  // A newly unlocked level asks for the level view; a replay goes to the plain home screen.
  co_await CoBackToHome(isNewUnlock);
}

// ---------------------------------------------------------------------------------------------
// Leaving

engine::Sequence Playing::CoBackToHome(bool goToLevelView) {
  // The way out shared by a completed level, a quit and a failed load, so it must not assume that
  // a level or an orb exists.
  Screens()->InGame()->Hide();
  if (Screens()->Status()->IsShowing()) Screens()->Status()->Hide();
  Qel::Sound::SetMasterVolume(PLAYING_VOLUME);
  co_await CoSafeWait(1.0f);
  if (GameCamera* camera = Camera()) {
    camera->DoTransition(GameCamera::ZoomLevel::EXTRA_OUT, std::nullopt, Qel::EaseKind::easeInCubic, 1.0f);
    camera->DoFade(1.0f, false);
  }
  // Lasts as long as the zoom and the fade just started, so the level is left once the picture is
  // gone.
  co_await CoSafeWait(1.0f);
  if (m_context.leaveLevel) m_context.leaveLevel(goToLevelView, SetId());
  // A quit from the pause screen arrives with the game's time still scaled to zero. This lifts
  // that and restores the playing volumes.
  Pause(false);
}

engine::Sequence Playing::CoNextLevel() {
  if (::SongManager* songs = m_context.songs) songs->SetIsMusicLoopAllowed(false);
  Screens()->InGame()->Hide();
  // The status bar counts the energy just paid, then goes.
  co_await Screens()->Status()->CoUpdateCurrency(true, true);
  if (GameCamera* camera = Camera()) camera->DoFade(1.0f, false);
  engine::PlaylistController* main = MainPlaylist(m_context.audio);
  if (main) main->FadeVolume(0.0f, 1.0);
  // Matches the one-second fades of picture and music, so the playlist is stopped when it is
  // already silent.
  co_await CoSafeWait(1.0f);
  if (main) {
    main->Stop();
    // The fade left the volume at zero, which would mute the next song.
    main->SetVolume(1.0f);
  }
  // New level data is applied between two levels, before the next one is picked, so the choice can
  // take it into account.
  if (::RemoteConfigLevel* levels = m_context.remoteConfigLevel) levels->ApplyNewData();
  ::EconomyManager* economy = m_context.economy;
  EntryData next(economy ? economy->SelectLevelToPlayRandom() : nullptr, EntryPoint::CONTINUE);
  if (!next.levelToPlay) {
    Qel::Logging::LogError("GameStatePlaying: no level to play next");
    co_return;
  }
  // Switches to this same state with fresh entry data. OnEnter copies that data, because it lives
  // only as long as this sequence.
  m_parent->SwitchState(ID, &next);
}

void Playing::Pause(bool paused) {
  m_isPaused = paused;
  // The pause changes a time-scale modifier under its own name: 0 freezes the game and 1 leaves
  // the speed as it is.
  if (Qel::TimeManager* tm = Clock()) tm->Slomo().SetTimeScaleMod(PAUSE_CONTEXT, paused ? 0.0f : 1.0f);
  const float volume = paused ? PAUSED_VOLUME : PLAYING_VOLUME;
  Qel::Sound::SetMasterVolume(volume);
  if (engine::PlaylistController* main = MainPlaylist(m_context.audio)) main->SetVolume(volume);
}

void Playing::OnTapPause() {
  Screens()->Pause()->Show();
  Screens()->InGame()->Hide();
  Pause(true);
}

void Playing::OnTapUnpause(Qel::UIButton* button) {
  // Play resumes in the hide callback, not at the tap. By then the state's owner may be gone, so
  // the reference is tested before any member is read, and m_isPaused is tested in case something
  // else has already resumed the game.
  engine::ObjectRef<engine::SceneObject> owner(m_owner);
  Screens()->Pause()->Hide([this, owner](Qel::UIElement*) {
    if (owner.Get() && m_isPaused) Pause(false);
  });
  Screens()->InGame()->Show();
  if (button) Screens()->UnregisterBackButton(button);
}

void Playing::OnTapBack() {
  // A second tap, or one after the next level has been paid for, must not start another leaving
  // sequence.
  if (m_leaving) return;
  Qel::UiPause* pause = Screens()->Pause();
  if (pause->IsShowing()) pause->Hide();
  if (m_entryData.levelToPlay) {
    ::Inventory* inventory = m_context.inventory;
    // Here the value says that the level was still locked in the inventory when the player gave
    // up; nothing is awarded.
    const bool newUnlock = inventory && !inventory->IsUnlocked(m_entryData.levelToPlay->Id);
    LogLevelEvent("level_quit", false, newUnlock);
  }
  m_leaving = true;
  Start(CoBackToHome(false));
}

void Playing::OnTapNext() {
  if (m_leaving || m_nextFlowRunning) return;
  Qel::TimeManager* tm = Clock();
  if (tm && m_energySub) tm->UnregisterOnSecond(*m_energySub);
  // With the handle gone, EnergyUpdate no longer adds energy or refreshes the status bar while the
  // purchase runs.
  m_energySub.reset();
  ::EconomyManager* economy = m_context.economy;
  if (!economy) return;
  // Set before the call, so that a callback arriving during it still leaves the flag cleared.
  m_nextFlowRunning = true;
  economy->DoPlayLevelFlow(
      [this](PlayGameResult result) {
        // Cleared first because the tally branch calls OnTapNext again, which would otherwise
        // return at its guard. Results other than the two handled below just make the button
        // usable again.
        m_nextFlowRunning = false;
        if (result == PlayGameResult::NEED_TALLY) {
          // Gems became energy: the status bar counts it up before the play is paid.
          Screens()->InGame()->Hide();
          // The state is passed as a parameter instead of being captured. A coroutine copies its
          // parameters into its own frame, while captures would stay in the temporary lambda,
          // which is gone by the time the sequence resumes.
          Start([](Playing* self) -> engine::Sequence {
            co_await self->Screens()->Status()->CoUpdateCurrency(false, true);
            self->OnTapNext();
          }(this));
        } else if (result == PlayGameResult::SUCCESS) {
          // From here taps on back and next are ignored, as the energy is paid and the change of
          // level is under way.
          m_leaving = true;
          Start(CoNextLevel());
        }
      },
      ::EconomyManager::PlayLevelFlow::INGAME);
}

// ---------------------------------------------------------------------------------------------
// Once a second

void Playing::UpdateOnSecond() { m_popupTimer -= 1.0f; }

void Playing::EnergyUpdate() {
  ::EconomyManager* economy = m_context.economy;
  // Called once a second, so it returns early unless there is energy to add, and the status bar is
  // refreshed only then.
  if (!economy || economy->GetNumEnergyReplenished() <= 0) return;
  economy->ApplyEnergyReplenish();
  Screens()->Status()->UpdateCurrency();
}

// ---------------------------------------------------------------------------------------------
// What the level and the orb ask

std::optional<engine::Vec2> Playing::ActiveOrbPosition() const {
  // Empty while the orb is missing or not in play, so callers can tell that from an orb at the
  // origin.
  if (!m_player || !m_player->IsPlaying()) return std::nullopt;
  return m_player->Position();
}

std::shared_ptr<engine::Texture> Playing::GetEdgeMaskTexture() const {
  GameCamera* camera = Camera();
  // Null without a camera, as in GetBackgroundTexture below.
  return camera ? camera->GetEdgeMaskTexture() : nullptr;
}

std::shared_ptr<engine::Texture> Playing::GetBackgroundTexture() const {
  GameCamera* camera = Camera();
  return camera ? camera->GetBackgroundTexture() : nullptr;
}

void Playing::ShowInGameSoftCurrency() { Screens()->InGame()->ShowSoftCurrency(true); }
void Playing::SetInGameSoftCurrency(int value) { Screens()->InGame()->SetSoftCurrency(value); }
void Playing::SetStatusSoftCurrency(int value) { Screens()->Status()->SetSoftCurrency(value); }

void Playing::OnOrbLanded(Blob* blob) {
  // The camera follows the blob the orb landed on in place of its earlier target.
  if (GameCamera* camera = Camera()) camera->SetTrack(blob);
  // The chord the landing's note came from, for the chord line (shown while tuning the songs).
  if (::SongManager* songs = m_context.songs)
    if (const Chord* chord = songs->ChordAt(0.0f)) Screens()->InGame()->SetNoteInfo(chord->m_id, 0.0f);
}

engine::Vec2 Playing::CameraPosition() const {
  GameCamera* camera = Camera();
  // Falls back to the origin without a camera; CameraViewRect falls back to a default rectangle.
  return camera ? camera->Position() : engine::Vec2{};
}

engine::Rect Playing::CameraViewRect() const {
  GameCamera* camera = Camera();
  return camera ? camera->ViewRectAtGameZ() : engine::Rect{};
}

// ---------------------------------------------------------------------------------------------

std::string Playing::EntryPointName(EntryPoint entry) {
  switch (entry) {
    case EntryPoint::RANDOM: return "random";
    case EntryPoint::CHOSEN: return "chosen";
    case EntryPoint::CONTINUE: return "continue";
  }
  // Reached only by a value outside the enumeration, which is logged as a random entry.
  return "random";
}

std::string Playing::LevelName() const {
  const Qel::CatalogItemDefinition* item = m_entryData.levelToPlay;
  return Qel::Localisation::Localise(item ? InventoryItemExtensions::GetLevelNameTerm(item)
                                          : std::string(TermDefines::LEVEL_TUTORIAL));
}

// The set picks the theme and the songs. Without a catalog item the answer depends on timing: it
// is the tutorial's id until the level is loaded, and the set written in the level afterwards.
std::string Playing::SetId() const {
  if (m_entryData.levelToPlay) return InventoryItemExtensions::GetSetId(m_entryData.levelToPlay);
  return m_level ? m_level->AuthoredSet() : std::string(TUTORIAL_LEVEL);
}

GameCamera* Playing::Camera() const { return m_context.camera; }
