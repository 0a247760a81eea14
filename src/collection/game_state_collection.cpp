/*
 * Runs the zone map as a game state. OnEnter places the camera, gathers the open zones and starts
 * an entry sequence; taps then start further sequences that change the zone, go home or play a
 * level again. m_interactive and IsIdle together decide whether a tap counts, and the sequences
 * belong to m_owner so that OnExit can stop them. Init has to run before OnEnter, because it makes
 * m_owner and the LevelZone that later methods use without a null check.
 */
#include "collection/game_state_collection.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/logging.h"
#include "app/time_manager.h"
#include "collection/dream_node.h"
#include "collection/game_state_home.h"
#include "collection/level_zone.h"
#include "economy/catalog_item_definition.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "level/music/song_manager.h"
#include "level/playing/game_state_playing.h"
#include "level/view/background.h"
#include "level/view/game_camera.h"
#include "lifecycle/game_qel.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_level_collection.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_dialog_manager.h"
#include "util/localisation/localisation.h"

using Collection = GameStateCollection;

namespace {

constexpr const char* SET_NAME_PREFIX = "SETS/";

engine::Sequence CoSafeWait(float seconds) { return Qel::GameQel::CoSafeWait(seconds); }

// "forest" -> the localised "SETS/FOREST".
std::string ZoneTitle(const std::string& zoneId) {
  std::string term = SET_NAME_PREFIX + zoneId;
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold.
  std::transform(term.begin(), term.end(), term.begin(), [](unsigned char c) { return std::toupper(c); });
  return Qel::Localisation::Localise(term);
}

}  // namespace

Collection::GameStateCollection(CollectionContext context) : m_context(std::move(context)) {
  // Screen and StatusBar dereference the ui pointer without a check, so a context without one is
  // refused here.
  if (!m_context.ui) throw std::logic_error("GameStateCollection needs the game's screens");
}

// Defined here, where LevelZone is a complete type, as the unique_ptr needs that to delete it.
Collection::~GameStateCollection() = default;

void Collection::Init(GameStateMachine* parent) {
  GameStateBase::Init(parent);
  m_owner = engine::SceneObject::Create("collectionState");
  LevelZone::Context zone;
  zone.inventory = m_context.inventory;
  zone.camera = m_context.camera;
  zone.entities = m_context.entities;
  zone.ui = m_context.ui;
  zone.onboarding = m_context.onboarding;
  zone.nodeColor = m_context.nodeColor;
  // The callbacks fetch the screen when they run, so a missing level collection screen simply
  // makes them do nothing.
  zone.cancelSwipe = [this] {
    if (Qel::UiLevelCollection* screen = Screen()) screen->CancelSwipe();
  };
  zone.setPreview = [this](bool previewing) { SetPreview(previewing); };
  zone.setSelectedLevel = m_context.setSelectedLevel;
  // The home state is looked up at the moment of the unlock, so it need not exist yet while this
  // Init runs.
  zone.onLevelUnlocked = [this] {
    if (GameStateHome* home = m_parent ? m_parent->GetState<GameStateHome>() : nullptr) home->SetUnlockedLevel();
  };
  zone.openFeedback = m_context.openFeedback;
  m_levelZone = std::make_unique<LevelZone>(std::move(zone));
  if (Qel::UiLevelCollection* screen = Screen()) {
    Qel::UiLevelCollection::Handlers handlers;
    handlers.back = [this] { UiTapBack(); };
    handlers.selectZone = [this](int direction) { UiSelectNextZone(direction); };
    handlers.remember = [this] { UiTapRemember(); };
    screen->SetHandlers(std::move(handlers));
  }
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving

void Collection::OnEnter(EntryDataBase* entryData) {
  // The cast gives null for a null pointer as well as for another state's entry data. Both end in
  // the throw below, before music, clock or camera have been touched.
  const auto* entry = dynamic_cast<EntryData*>(entryData);
  if (!entry || entry->initialSet.empty())
    throw std::logic_error("GameStateCollection must specify initial set in entry data");
  GameCamera* camera = m_context.camera;
  Background* background = camera ? camera->GetBackground() : nullptr;
  if (::SongManager* songs = m_context.songs)
    songs->StartDreamscapeSoundtrack(background ? background->CurrentThemeID() : std::string());
  // Taps stay off until CoEnterState has finished and raises this again.
  m_interactive = false;
  m_energyRefill.Listen(Clock(), [this] { OnSecond(); });
  PlaceCamera();
  // The open sets have to be gathered before the next line, which builds the minimap from them.
  CollectOpenSets();
  if (Qel::UiLevelCollection* screen = Screen()) screen->SetUpMinimap(m_openSets);
  // The sequence gets its own copy of the entry data. The caller's object may be a local, as in
  // the home state's CoToStateCollection, and be gone while the sequence still runs.
  StartSequence(CoEnterState(*entry));
}

void Collection::PlaceCamera() {
  GameCamera* camera = m_context.camera;
  if (!camera) return;
  const std::optional<std::string> previous = m_parent ? m_parent->PrevStateID() : std::nullopt;
  // After a level the camera starts at z -10; coming from home, or with no previous state, it
  // starts at z -50. Either way it eases to the dream zone view over two seconds.
  const bool fromLevel = previous && *previous == GameStatePlaying::ID;
  camera->SetCameraMode(GameCamera::CameraMode::STATIC);
  camera->SetPosition({0.0f, 0.0f, fromLevel ? CAMERA_FROM_LEVEL_Z : CAMERA_FROM_HOME_Z});
  camera->DoTransition(GameCamera::ZoomLevel::DREAMZONE, std::nullopt, Qel::EaseKind::easeOutCubic,
                       CAMERA_ENTER_SECONDS);
}

void Collection::CollectOpenSets() {
  m_openSets.clear();
  const ::Inventory* inventory = m_context.inventory;
  if (!inventory) return;
  // Keeps the inventory's set order, which is the order in which GetNextLevelSet steps through the
  // zones.
  for (const ItemSet& set : inventory->Sets())
    if (inventory->IsSetOpen(::Inventory::ITEM_CLASS_LEVEL, set.id)) m_openSets.push_back(set.id);
}

engine::Sequence Collection::CoEnterState(EntryData entryData) {
  SetLevelZone(entryData.initialSet);
  // SetLevelZone has just shown the zone as interactive. Showing it again as non-interactive keeps
  // taps out while onboarding and the reveal of new levels run.
  m_levelZone->Show(ZONE_SHOW_SECONDS, LevelZone::State::NON_INTERACTIVE);
  co_await CoProcessOnboarding();
  co_await m_levelZone->CoShowNewUnlocks(false);
  co_await CoSafeWait(SETTLE_SECONDS);
  m_levelZone->SetState(LevelZone::State::INTERACTIVE);
  m_interactive = true;
  // The screen and its back button come last, when the map already accepts taps.
  if (Qel::UiLevelCollection* screen = Screen()) {
    screen->SetUpBackButton(entryData.setLabelAsContinue);
    screen->Show();
  }
}

engine::Sequence Collection::CoProcessOnboarding() { co_await engine::NextFrame(); }

void Collection::OnExit() {
  // Sequences are stopped before anything is hidden, so that none of them can go on to show the
  // zone or the screen again.
  m_currentSequence.Stop();
  m_zoneChange.Stop();
  if (engine::SequenceRunner* runner = engine::SequenceRunner::Current(); runner && m_owner)
    runner->StopAllOwnedBy(m_owner);
  m_levelZone->Hide(0.0f);
  if (Qel::UiLevelCollection* screen = Screen()) {
    screen->ShowLevelPreview(false);
    if (screen->IsShowing()) screen->Hide();
  }
  m_interactive = false;
  m_energyRefill.Stop();
  GameStateBase::OnExit();
}

void Collection::UpdateState() {
  GameStateBase::UpdateState();
  m_levelZone->UpdateDreamscape();
}

// ---------------------------------------------------------------------------------------------
// The zones

void Collection::SetLevelZone(const std::string& zoneId) {
  // UiSelectNextZone's sequence and CoToStateHome read this id later, as the place to step from
  // and the zone to report to home.
  m_currentLevelZoneId = zoneId;
  if (GameCamera* camera = m_context.camera)
    if (Background* background = camera->GetBackground()) background->ApplyTheme(zoneId);
  m_levelZone->Release();
  // A zone's first map of a run draws its owned dreams' thumbnails (or reads them from the cache).
  const auto start = std::chrono::steady_clock::now();
  // Timed with a steady clock, which changes to the system time cannot disturb.
  m_levelZone->Init(zoneId);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  char timing[32];
  std::snprintf(timing, sizeof timing, "%.1f", ms);
  engine::Log::Debug("GameStateCollection: the map of " + zoneId + " was made in " + timing + " ms");
  // Leaves the zone interactive. The entry and zone change sequences set it back to
  // non-interactive straight after this method returns.
  m_levelZone->Show(0.1f, LevelZone::State::INTERACTIVE);
  Qel::UiLevelCollection* screen = Screen();
  const ::Inventory* inventory = m_context.inventory;
  if (!screen || !inventory) return;
  screen->SetTitle(ZoneTitle(zoneId));
  const std::vector<ItemSet>& sets = inventory->Sets();
  for (size_t i = 0; i < sets.size(); ++i)
    if (sets[i].id == zoneId) screen->SetMinimap(static_cast<int>(i), sets[i].Icon(), sets[i].IconColor());
}

std::optional<std::string> Collection::GetNextLevelSet(const std::string& zoneId, int direction) const {
  if (m_openSets.empty()) return std::nullopt;
  const auto found = std::find(m_openSets.begin(), m_openSets.end(), zoneId);
  const int count = static_cast<int>(m_openSets.size());
  // A zone that is not among the open ones counts as index 0, so a step of +1 from it leads to the
  // second open zone.
  const int index = found == m_openSets.end() ? 0 : static_cast<int>(found - m_openSets.begin());
  // The remainder of a negative number is negative in C++, hence the extra count. With 3 zones,
  // index 0 and direction -1: -1 % 3 is -1, plus 3 is 2, the last zone. Index 2 and direction +1
  // gives 3 % 3 = 0, the first.
  const int next = ((index + direction) % count + count) % count;
  return m_openSets[static_cast<size_t>(next)];
}

void Collection::UiSelectNextZone(int direction) {
  // With a single open zone the step would wrap round to the same zone, so nothing is started.
  if (!m_interactive || m_openSets.size() < 2 || !IsIdle()) return;
  // Held in its own handle, which IsIdle checks too, so the change blocks other taps just as the
  // current sequence does.
  m_zoneChange = engine::StartSequence(m_owner, CoSelectNextZone(direction));
}

engine::Sequence Collection::CoSelectNextZone(int direction) {
  GameCamera* camera = m_context.camera;
  // For +1 the camera slides out to x 20, then jumps to x -20 and slides in to 0. It moves the
  // same way both times, so the zones seem to lie side by side. For -1 the signs flip.
  const float side = static_cast<float>(direction);
  if (camera) {
    camera->DoFade(ZONE_CHANGE_SECONDS, true);
    camera->DoTransition(GameCamera::ZoomLevel::DREAMZONE, engine::Vec2{side * ZONE_SLIDE, 0.0f},
                         Qel::EaseKind::easeInQuart, ZONE_CHANGE_SECONDS);
  }
  m_levelZone->SetState(LevelZone::State::NON_INTERACTIVE);
  m_interactive = false;
  // This wait is as long as the slide out and the fader's half time, so the zone is swapped at the
  // middle of the fade.
  co_await CoSafeWait(ZONE_CHANGE_SECONDS);
  const std::optional<std::string> next = GetNextLevelSet(m_currentLevelZoneId, direction);
  // If no open zone is found, the current one is built again, and the sequence still ends with a
  // usable map.
  SetLevelZone(next.value_or(m_currentLevelZoneId));
  m_levelZone->SetState(LevelZone::State::NON_INTERACTIVE);
  if (camera) {
    camera->SetPosition({-side * ZONE_SLIDE, 0.0f, GameCamera::DREAMZONE_DISTANCE});
    camera->DoTransition(GameCamera::ZoomLevel::DREAMZONE, engine::Vec2{0.0f, 0.0f}, Qel::EaseKind::easeOutQuart,
                         ZONE_ARRIVE_SECONDS);
  }
  // The wait is 0.2 seconds and the slide in takes 0.5, so new unlocks can begin to show while the
  // camera is still settling.
  co_await CoSafeWait(ZONE_CHANGE_SECONDS);
  co_await m_levelZone->CoShowNewUnlocks(true);
  if (Qel::UiLevelCollection* screen = Screen()) screen->Show();
  m_levelZone->SetState(LevelZone::State::INTERACTIVE);
  m_interactive = true;
}

// ---------------------------------------------------------------------------------------------
// Back home

void Collection::UiTapBack() {
  if (!m_interactive || !IsIdle()) return;
  // An enlarged level goes back to its place first.
  if (m_levelZone->SelectedNode()) {
    m_levelZone->SetSelected(nullptr, true);
    return;
  }
  StartSequence(CoToStateHome());
}

engine::Sequence Collection::CoToStateHome() {
  m_interactive = false;
  if (Qel::UiLevelCollection* screen = Screen()) screen->Hide();
  m_levelZone->SetState(LevelZone::State::NON_INTERACTIVE);
  if (Qel::UiStatus* status = StatusBar(); status && status->IsShowing()) status->Hide();
  GameCamera* camera = m_context.camera;
  if (camera) camera->DoTransition(GameCamera::ZoomLevel::ZOOMED_OUT, std::nullopt, Qel::EaseKind::easeInCubic,
                                   LEAVE_ZOOM_SECONDS);
  // The waits add up to the zoom's length: 1.25 + 0.75 = 2.0 seconds, so the fade ends together
  // with the camera move.
  co_await CoSafeWait(LEAVE_ARRIVE_WAIT);
  if (camera) camera->DoFade(LEAVE_FADE_HALF_TIME, false);
  co_await CoSafeWait(LEAVE_FADE_HALF_TIME);
  // Home's PlaceCamera starts its camera at the node of the zone the player comes from.
  GameStateHome::EntryData entry(m_currentLevelZoneId);
  m_parent->SwitchState(GameStateHome::ID, &entry);
}

// ---------------------------------------------------------------------------------------------
// Dreaming a level again

void Collection::UiTapRemember() {
  if (!m_interactive || !IsIdle()) return;
  const DreamNode* node = m_levelZone->SelectedNode();
  // Only a selected node that is discovered and has a level item can be played; otherwise the tap
  // does nothing.
  const Qel::CatalogItemDefinition* item = node && node->IsDiscovered() ? node->LevelItem() : nullptr;
  if (!item) return;
  DoPlayLevelFlow(item);
}

void Collection::DoPlayLevelFlow(const Qel::CatalogItemDefinition* item) {
  ::EconomyManager* economy = m_context.economy;
  // Leaves before input is locked, so a game without an economy keeps a working map.
  if (!economy) return;
  // The flow's dialogs take the player's answers; until it answers, the state counts as busy.
  m_interactive = false;
  m_levelZone->SetState(LevelZone::State::NON_INTERACTIVE);
  // The state travels as a parameter, not a capture: a coroutine copies its parameters into its
  // frame, while captures die with the temporary lambda. The handle is assigned directly because
  // the StartSequence method would first stop the running sequence, which may be
  // CoTallyAndTryAgain making this very call.
  m_currentSequence = engine::StartSequence(m_owner, [](Collection* self) -> engine::Sequence {
    while (self->IsCurrent()) co_await engine::NextFrame();
  }(this));
  // The callback keeps its own handle, so it stops this wait and not whatever m_currentSequence
  // holds by then.
  engine::SequenceHandle waiting = m_currentSequence;
  economy->DoPlayLevelFlow(
      [this, item, waiting](PlayGameResult result) mutable {
        waiting.Stop();
        // The answer may come after the player has left the map; then it is dropped.
        if (!IsCurrent()) return;
        switch (result) {
          case PlayGameResult::SUCCESS: StartSequence(CoStartLevel(item)); break;
          case PlayGameResult::NEED_TALLY: StartSequence(CoTallyAndTryAgain(item)); break;
          // The two cases above leave input locked for the sequence they start. This one starts
          // none, so it has to unlock the map itself.
          case PlayGameResult::FAIL:
            m_levelZone->SetState(LevelZone::State::INTERACTIVE);
            m_interactive = true;
            break;
        }
      },
      ::EconomyManager::PlayLevelFlow::HOME_REMEMBERING);
}

engine::Sequence Collection::CoTallyAndTryAgain(const Qel::CatalogItemDefinition* item) {
  if (Qel::UiStatus* status = StatusBar()) {
    status->Show();
    co_await status->CoUpdateCurrency(false, true);
  }
  co_await CoSafeWait(0.25f);
  // The state may have changed during the waits. If not, the flow is asked again, and this repeats
  // for as long as it answers NEED_TALLY.
  if (IsCurrent()) DoPlayLevelFlow(item);
}

// The chosen dream fills the screen as the camera dives into it.
engine::Sequence Collection::CoStartLevel(const Qel::CatalogItemDefinition* item) {
  if (Qel::UiLevelCollection* screen = Screen()) {
    screen->ShowLevelPreview(false);
    screen->Hide();
  }
  if (Qel::UiStatus* status = StatusBar()) {
    status->Show();
    // Waits for the currency count to finish, so the camera does not move before it is done.
    co_await status->CoUpdateCurrency(true, true);
  }
  // The music fades for 1.5 seconds while the waits below take 2.0, so it is silent before the
  // level state takes over.
  if (engine::Audio* audio = m_context.audio) audio->Playlist(0).FadeVolume(0.0f, MUSIC_FADE_SECONDS);
  GameCamera* camera = m_context.camera;
  if (camera)
    camera->DoTransition(GameCamera::ZoomLevel::ZOOMED_IN, std::nullopt, Qel::EaseKind::easeInCubic,
                         LEAVE_ZOOM_SECONDS);
  co_await CoSafeWait(LEAVE_ARRIVE_WAIT);
  if (camera) camera->DoFade(LEAVE_FADE_HALF_TIME, false);
  co_await CoSafeWait(LEAVE_FADE_HALF_TIME);
  GameStatePlaying::EntryData entry(item, GameStatePlaying::EntryPoint::CHOSEN);
  m_parent->SwitchState(GameStatePlaying::ID, &entry);
}

// ---------------------------------------------------------------------------------------------
// The screen, the ticks and helpers

void Collection::SetPreview(bool previewing) {
  if (Qel::UiLevelCollection* screen = Screen()) screen->ShowLevelPreview(previewing);
}

void Collection::OnSecond() {
  // A tick that falls in a running sequence is skipped; the next second asks again.
  if (!IsIdle()) return;
  EnergyRefill::Apply(m_context.economy, *m_context.ui);
}

void Collection::RefreshDreamscape() { m_levelZone->TriggerRefreshNodePositions(); }

void Collection::ShowDreamscape() {
  m_levelZone->Show(SETTLE_SECONDS, LevelZone::State::INTERACTIVE);
  if (Qel::UiStatus* status = StatusBar()) status->Show();
}

void Collection::StartSequence(engine::Sequence sequence) {
  // One current sequence at a time: two of them would both drive the camera and the zone's state.
  m_currentSequence.Stop();
  m_currentSequence = engine::StartSequence(m_owner, std::move(sequence));
}

bool Collection::IsCurrent() const { return m_parent && m_parent->CurrentState() == this; }

Qel::TimeManager* Collection::Clock() const {
  // A time manager given in the context goes before the game's own. The result may be null, which
  // EnergyRefill accepts by not listening.
  return m_context.timeManager ? m_context.timeManager : Qel::GameQel::GetTimeManager();
}

Qel::UiLevelCollection* Collection::Screen() const { return m_context.ui->LevelCollection(); }

Qel::UiStatus* Collection::StatusBar() const { return m_context.ui->Status(); }
