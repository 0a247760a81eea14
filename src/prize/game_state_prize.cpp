/*
 * Plays a prize turn as one chain of coroutines that run on a scene object made in Init, which
 * must therefore come before OnEnter. OnEnter resets the turn's fields, builds the machine and
 * starts CoStart, which awaits the reveal, the launch, the payout and the skin choice in that
 * order. Bumper coins arrive through a callback while the orb is in play and add up in a counter
 * that the payout reads. OnExit can cut the chain at any wait, so it stops the sequences, hides
 * the screens and resets the flags that they would have reset themselves.
 */
#include "prize/game_state_prize.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/logging.h"
#include "economy/catalog_item_definition.h"
#include "economy/currency_codes.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "economy/owned_item.h"
#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/easing.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/input/input.h"
#include "level/music/song_manager.h"
#include "level/view/game_camera.h"
#include "lifecycle/game_qel.h"
#include "prize/prize_machine.h"
#include "prize/prize_machine_prize.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_prize.h"
#include "ui/screens/ui_skin_select.h"
#include "ui/screens/ui_status.h"
#include "util/sound/sound.h"
#include "util/sound/sound_defines.h"

using Prize = GameStatePrize;

namespace {

engine::Sequence CoSafeWait(float seconds) { return Qel::GameQel::CoSafeWait(seconds); }

// Null when there is no audio, so the caller tests the result before setting a volume.
engine::PlaylistController* MainPlaylist(engine::Audio* audio) { return audio ? &audio->Playlist(0) : nullptr; }

}  // namespace

// The screens are dereferenced without a test throughout, so a missing pointer is refused here.
// The camera, economy, inventory and songs may be null and are tested where this code uses them.
Prize::GameStatePrize(PrizeContext context) : m_context(std::move(context)) {
  if (!m_context.ui) throw std::logic_error("GameStatePrize needs the game's screens");
}

Prize::~GameStatePrize() = default;

void Prize::Init(GameStateMachine* parent) {
  GameStateBase::Init(parent);
  // One owner serves every turn: OnExit stops the sequences on it but keeps the object.
  m_owner = engine::SceneObject::Create("prizeState");
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving

void Prize::OnEnter(EntryDataBase*) {
  m_coinsCollected = 0;
  m_doingNewPrizeSequence = false;
  m_waitingForLaunch = false;
  m_waitingForContinue = false;
  if (GameCamera* camera = m_context.camera) camera->SetCameraMode(GameCamera::CameraMode::PRIZE);
  // On failure CreateMachine has already scheduled the way home, and CoStart, which uses the
  // machine without a test, must not run.
  if (!CreateMachine()) return;
  SetPrizeBallSource(true);
  Qel::GameQel::LogAnalyticsEvent(EVENT_PRIZE_START, nlohmann::json::object());
  engine::StartSequence(m_owner, CoStart());
}

bool Prize::CreateMachine() {
  m_machineObject = engine::Resources::Instantiate(PrizeMachine::RESOURCE);
  m_machine = m_machineObject ? m_machineObject->GetComponent<PrizeMachine>() : nullptr;
  if (!m_machine) {
    // The object can exist without the component; it is destroyed here so that no half-made
    // machine stays in the scene.
    if (m_machineObject) engine::Destroy(m_machineObject);
    m_machineObject = nullptr;
    Qel::Logging::LogError(std::string("GameStatePrize: the machine \"") + PrizeMachine::RESOURCE +
                           "\" could not be made");
    // Nothing to play: back home on the next frame, rather than switching states inside this one.
    engine::StartSequence(m_owner, [](PrizeContext* context) -> engine::Sequence {
      // The context comes in as a parameter because parameters are copied into the coroutine's
      // frame. A capture would live in the temporary lambda, which is gone by the time this
      // resumes.
      co_await engine::NextFrame();
      if (context->leavePrize) context->leavePrize();
    }(&m_context));
    return false;
  }
  PrizeMachineContext machineContext;
  machineContext.inventory = m_context.inventory;
  machineContext.economy = m_context.economy;
  machineContext.songManager = m_context.songs;
  machineContext.entities = m_context.entities;
  machineContext.onBumperReward = [this](int amount) { OnBumperReward(amount); };
  m_machine->SetContext(std::move(machineContext));
  // The context goes in first, so that Init already finds the inventory, economy and bumper
  // callback in place.
  m_machine->Init();
  return true;
}

void Prize::OnExit() {
  // Running only while the player is choosing a skin. Stopping it means CoOfferSkinChoice never
  // reaches its own Hide, so the selector is hidden here.
  if (m_currentSequence.IsRunning()) {
    m_currentSequence.Stop();
    Qel::UiSkinSelect* select = Screens()->SkinSelect();
    if (select && select->IsShowing()) select->Hide();
  }
  // Ends CoStart and whatever it awaits before the machine is destroyed below, since those
  // sequences use m_machine without testing it.
  if (engine::SequenceRunner* runner = engine::SequenceRunner::Current(); runner && m_owner)
    runner->StopAllOwnedBy(m_owner);
  if (Qel::UiPrize* screen = PrizeScreen()) screen->Hide();
  SetPrizeBallSource(false);
  if (m_machineObject) engine::Destroy(m_machineObject);
  m_machineObject = nullptr;
  m_machine = nullptr;
  // A stopped coroutine does not run the lines that lower these flags, so they are lowered here;
  // otherwise the public queries would still report a wait or a reveal.
  m_waitingForLaunch = false;
  m_waitingForContinue = false;
  m_doingNewPrizeSequence = false;
}

// ---------------------------------------------------------------------------------------------
// The turn

engine::Sequence Prize::CoStart() {
  ::EconomyManager* economy = m_context.economy;
  ::SongManager* songs = m_context.songs;
  Qel::UiPrize* screen = PrizeScreen();
  // Comes before the prize screen is shown and before the launch wait, so a tap during the reveal
  // does not launch the orb.
  if (economy && economy->IsPrimaryPrizeNeedingAcknowledge()) co_await CoShowNewPrize();

  // The orb circles its pad over the drone while the music waits, silent, for the launch.
  if (screen) screen->Show();
  if (songs) songs->PlaySong(::SongManager::SongType::PRIZE, std::nullopt, true);
  if (engine::PlaylistController* main = MainPlaylist(m_context.audio)) main->SetVolume(0.0f);
  if (songs) songs->PlayNote(::SongManager::NoteType::DRONE, 0.0f, 0.0f);
  // A tap in this quarter second is dropped, not queued: CoWaitForPress sees only presses that
  // begin in a frame it looks at.
  co_await CoSafeWait(LAUNCH_DELAY);
  co_await CoWaitForPress(&m_waitingForLaunch);

  if (songs) songs->PlaySong(::SongManager::SongType::PRIZE, std::nullopt, true);
  if (screen) screen->OnLaunched();
  // Counted at the launch, so a turn left before the tap adds nothing to the total.
  if (Qel::StatsFeature* stats = Qel::GameQel::Stats()) stats->AdjustStat(StatDefines::TOTAL_PRIZE_PLAYS, 1.0f);
  // The machine may call back after this sequence is stopped: the won bubble goes through a
  // holder both keep alive, and is read through a reference that notices a destroyed machine.
  auto won = std::make_shared<engine::ObjectRef<PrizeMachinePrize>>();
  // Kept apart from the bubble, because a null bubble could mean either that nothing has been hit
  // yet or that the hit brought no prize. The loop below must end in the second case.
  auto hit = std::make_shared<bool>(false);
  m_machine->Launch([won, hit](PrizeMachinePrize* prize) {
    *won = prize;
    *hit = true;
  });
  while (!*hit) co_await engine::NextFrame();

  // May be null, and so may the item; the payout and the skin offer both accept a null item.
  PrizeMachinePrize* winner = won->Get();
  const Qel::CatalogItemDefinition* item = winner ? winner->Item() : nullptr;
  co_await CoPayOut(item);
  co_await CoOfferSkinChoice(item);

  if (screen) screen->ShowTapToContinue();
  co_await CoWaitForPress(&m_waitingForContinue);
  if (screen) screen->Hide();
  if (GameCamera* camera = m_context.camera) camera->DoFade(FADE_HALF_TIME, false);
  co_await CoSafeWait(FADE_HALF_TIME);
  // Read from the reference again instead of reusing winner, since the bubble may have been
  // destroyed during the waits in between.
  if (PrizeMachinePrize* bubble = won->Get()) bubble->DespawnEffects();
  // Keep this last: leaving the state runs OnExit, which destroys the machine and stops this
  // sequence.
  if (m_context.leavePrize) m_context.leavePrize();
}

// Looks before it first waits, so a press in the current frame counts. The flag is a member behind
// a public query and stays true if the sequence is stopped here, which is why OnExit clears it.
engine::Sequence Prize::CoWaitForPress(bool* waiting) {
  *waiting = true;
  while (!PrimaryPointerPressed()) co_await engine::NextFrame();
  *waiting = false;
}

// The prize first, then the bumpers' coins on top, then one forced write so a turn that was won
// is never lost to the game being closed on the prize screen.
engine::Sequence Prize::CoPayOut(const Qel::CatalogItemDefinition* item) {
  ::EconomyManager* economy = m_context.economy;
  ::Inventory* inventory = m_context.inventory;
  const std::string secondary = economy ? economy->SECONDARY_PRIZE : std::string("bundle.energy1");
  const std::string prizeId = item ? item->Id : std::string();
  Qel::GameQel::LogAnalyticsEvent(EVENT_PRIZE_WON, {{PARAM_IS_MAJOR_PRIZE, prizeId != secondary}});
  // Called for a null item too, whereas the inventory is given something only when there is an
  // item.
  if (economy) economy->WinPrize(item);
  if (inventory && item) inventory->AwardItem(item, 1);
  if (Qel::UiPrize* screen = PrizeScreen()) screen->SetPrize(item);
  if (inventory && m_coinsCollected > 0) inventory->AddSoft(m_coinsCollected);
  if (Qel::GameQel* game = Qel::GameQel::InstanceQel()) game->SaveGame(true);

  // Balances are read after everything is paid. With 100 coins before, 30 from bumpers and a prize
  // without coins, coinsWon is 30 and coinsAfter is 130. Without an inventory both balances are 0.
  TurnResult result;
  result.prizeId = prizeId;
  result.coinsWon = m_coinsCollected;
  result.coinsAfter = inventory ? inventory->GetCurrency(Qel::CurrencyCodes::SOFT) : 0;
  result.gemsAfter = inventory ? inventory->GetCurrency(Qel::CurrencyCodes::PREMIUM) : 0;
  OnTurnFinished.Invoke(result);

  // Only a bundle or bumper coins bring up the tally; a skin won without coins goes straight to
  // the music.
  if ((item && item->IsBundle()) || m_coinsCollected > 0) {
    Qel::UiStatus* status = Screens()->Status();
    if (status) {
      status->Show();
      co_await CoSafeWait(TALLY_DELAY);
      co_await status->CoUpdateCurrency(false, true);
    }
  }
  if (::SongManager* songs = m_context.songs) songs->StartDreamscapeSoundtrack(DREAMSCAPE_THEME);
  co_await CoSafeWait(MUSIC_DELAY);
}

// The camera flies in to the primary bubble, the machine rolls the new prize into it, and the
// camera flies back out over the whole table.
engine::Sequence Prize::CoShowNewPrize() {
  co_await CoSafeWait(REVEAL_START_DELAY);
  // The flight takes x and y from the machine's centre and only its depth from the camera's
  // constant, which puts the bubble in the middle of the view.
  const engine::Vec3 centre = m_machine->GetCenter();
  MoveCamera({centre.x, centre.y, GameCamera::NEW_PRIZE_DISTANCE}, REVEAL_MOVE_TIME);
  Qel::Sound::Play(SoundDefines::PRIZE_TICK_BACKGROUND);
  // Shorter than the flight: the camera needs 2.0 seconds and this waits 1.5, so the roll starts
  // during the last half second of the approach.
  co_await CoSafeWait(REVEAL_ARRIVE_WAIT);
  m_doingNewPrizeSequence = true;
  co_await m_machine->CoRollNewPrize();
  MoveCamera({0.0f, 0.0f, GameCamera::PRIZE_MAX_DISTANCE}, REVEAL_MOVE_TIME);
  m_doingNewPrizeSequence = false;
  // Acknowledged only after the roll has finished, so a turn left during the reveal does not mark
  // the prize as seen.
  if (::EconomyManager* economy = m_context.economy) economy->AcknowledgePrimaryPrize();
  co_await CoSafeWait(REVEAL_ARRIVE_WAIT);
}

// The camera's own tweens, so a change of its mode cancels a flight still under way.
void Prize::MoveCamera(engine::Vec3 to, float seconds) {
  GameCamera* camera = m_context.camera;
  if (!camera) return;
  engine::SceneObject* object = camera->GetSceneObject();
  // Drops a flight that is still under way, so two moves never pull the camera at once; a short
  // roll could otherwise overlap the flight in with the flight out.
  engine::Tweens().Kill(object);
  engine::Tweens().Move(object, to, seconds).SetEase(engine::Ease::InOutCubic);
}

// ---------------------------------------------------------------------------------------------
// Wearing a newly won skin

bool Prize::OffersSkinChoice(const Qel::CatalogItemDefinition* prize, int ownedSkins) {
  // The count already includes the new skin, because CoPayOut awards it first. A first skin gives
  // 1 and no offer, as there is nothing to choose between; a second gives 2 and the selector
  // opens.
  return prize && prize->ItemClass == ::Inventory::ITEM_CLASS_PLAYER_SKIN && ownedSkins >= 2;
}

// The skin selector over the machine, with no orb to dress while it scrolls; the skin it settles
// on is equipped. The prize screen makes way for it and comes back with the prize's name.
engine::Sequence Prize::CoOfferSkinChoice(const Qel::CatalogItemDefinition* item) {
  ::Inventory* inventory = m_context.inventory;
  Qel::UiSkinSelect* select = Screens()->SkinSelect();
  if (!inventory || !select || !OffersSkinChoice(item, inventory->GetNumOwnedSkins())) co_return;
  Qel::UiPrize* screen = PrizeScreen();
  if (screen) screen->Hide();
  Qel::UiSkinSelect::Hooks hooks;
  hooks.wear = [](const Qel::OwnedItem&) {};
  // Captures the song manager's pointer by value and not this state, so the hook does not depend
  // on the state's lifetime.
  hooks.playArpeggio = [songs = m_context.songs](float position) {
    if (songs) songs->PlayNote(::SongManager::NoteType::ARPEGGIO, 0.0f, position);
  };
  select->SetHooks(std::move(hooks));
  select->Show();
  // Started as a sequence of its own, not awaited directly, so that its handle lets ChoosingSkin
  // report it and OnExit stop it.
  m_currentSequence =
      engine::StartSequence(m_owner, select->CoSelectSkin([this](Qel::OwnedItem* skin) { OnSkinChosen(skin); }));
  co_await m_currentSequence;
  select->Hide();
  if (screen) {
    screen->Show();
    screen->SetPrize(item);
  }
}

// A null skin leaves the equipped one as it is.
void Prize::OnSkinChosen(Qel::OwnedItem* skin) {
  if (skin && m_context.inventory) m_context.inventory->EquipOwnedItem(skin);
}

// ---------------------------------------------------------------------------------------------
// Queries

float Prize::GetDistanceToPlayer() const { return m_machine ? m_machine->GetDistanceToPlayer() : 0.0f; }

bool Prize::HasLaunched() const { return m_machine && m_machine->HasLaunched(); }

engine::Vec2 Prize::GetPlayerPos() const { return m_machine ? m_machine->GetPlayerPos() : engine::Vec2{}; }

// Looks at all touches, not just the first, and only at those that began this frame, so a finger
// held down from an earlier frame does not count as a new press.
bool Prize::PrimaryPointerPressed() {
  for (const engine::Touch& touch : engine::Input::Touches())
    if (touch.phase == engine::TouchPhase::Began) return true;
  return false;
}

// The source captures this state, so OnExit has to clear it before the camera can call it without
// a turn in progress.
void Prize::SetPrizeBallSource(bool on) {
  GameCamera* camera = m_context.camera;
  if (!camera) return;
  if (!on) {
    camera->SetPrizeBallSource(nullptr);
    return;
  }
  camera->SetPrizeBallSource([this]() -> std::optional<GameCamera::PrizeBall> {
    // No ball is reported until the launch, so the camera has nothing to follow while the orb
    // circles its pad; afterwards it gets the distance and only the x of the position.
    if (!HasLaunched()) return std::nullopt;
    return GameCamera::PrizeBall{GetDistanceToPlayer(), GetPlayerPos().x};
  });
}

// The UI root makes the prize screen with the others; it is found under the root.
Qel::UiPrize* Prize::PrizeScreen() const { return Screens()->Prize(); }
