#include "game/screen_tour.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/game_state_machine.h"
#include "app/logging.h"
#include "collection/dream_catcher.h"
#include "collection/dream_node.h"
#include "collection/game_state_collection.h"
#include "collection/game_state_home.h"
#include "collection/level_zone.h"
#include "collection/level_zone_node.h"
#include "economy/game_defines.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/app_runtime.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/scroll_rect.h"
#include "engine/uikit/ui_text.h"
#include "game/autoplay_bot.h"
#include "game/game.h"
#include "level/playing/game_state_playing.h"
#include "prize/game_state_prize.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_hint_button.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_in_game.h"
#include "ui/screens/ui_level_collection.h"
#include "ui/screens/ui_pause.h"
#include "ui/screens/ui_prize.h"
#include "ui/screens/ui_screen.h"
#include "ui/screens/ui_skin_select.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_base.h"
#include "ui/ui_dialog_manager.h"

namespace {

// Awarded only when the prize turn won no skin, so that the skin choice still comes.
constexpr const char* FALLBACK_SKIN = "skin.ember";
constexpr float TAP_TIMEOUT = 10.0f;  // seconds a button may take to become pressable
constexpr int DRAG_FRAMES = 20;       // a deliberate, finger-speed drag
constexpr int DRAG_HOLD_FRAMES = 8;   // still before lifting, so the strip keeps no speed
// Seconds after the swipe hint appears: its hand's second round, pressing down on the glass.
constexpr float SWIPE_HAND_PRESSING = 3.1f;
// Seconds after play begins: the intro text has faded and the song's name is up.
constexpr float PLAY_LOOK_SECONDS = 4.5f;
// Seconds into the first map: its one new dream is flaring up out of the dark.
constexpr float MAP_REVEAL_LOOK = 2.2f;
// Seconds the prize screen may take to come back after the skin choice; the bot taps on after 1 s.
constexpr float PRIZE_SCREEN_SETTLE = 0.7f;

template <typename T>
T* Current() {
  GameStateMachine* states = Game::State();
  return states ? states->GetCurrentState<T>() : nullptr;
}

GameStatePlaying* Playing() { return Current<GameStatePlaying>(); }
GameStateHome* Home() { return Current<GameStateHome>(); }
GameStatePrize* Prize() { return Current<GameStatePrize>(); }
GameStateCollection* Map() { return Current<GameStateCollection>(); }
Qel::Ui* Screens() { return Game::Screens(); }

std::optional<engine::Vec2> ScreenPointOf(const engine::SceneObject* object) {
  const Qel::Ui* ui = Screens();
  const engine::Camera* camera = ui && ui->ScreenCanvas() ? ui->ScreenCanvas()->GetCamera() : nullptr;
  const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (!camera || !rect) return std::nullopt;
  engine::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  const engine::Vec3 s = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
  return engine::Vec2{s.x, s.y};
}

bool Pressable(const Qel::UIButton* button) {
  // Its screen takes touches only once it has finished showing.
  return button && button->Interactable() && button->GetSceneObject()->ActiveInHierarchy() &&
         engine::CanvasGroup::EffectiveInteractable(*button->GetSceneObject()) &&
         engine::CanvasGroup::EffectiveBlocksRaycasts(*button->GetSceneObject());
}

bool DialogUp() {
  const Qel::UIDialogManager* dialogs = Screens()->DialogManager();
  return dialogs && (dialogs->IsDialogUp() || dialogs->IsDialogsOnStack());
}

// The first button of the dialog that is up, once the dialog has finished showing.
Qel::UIButton* ReadyDialogButton() {
  const Qel::UIDialogManager* dialogs = Screens()->DialogManager();
  const Qel::UIDialogBase* dialog = dialogs ? dialogs->CurrentDialog() : nullptr;
  if (!dialog || dialog->IsComplete() || dialog->HasPendingTransitions() || !Pressable(dialog->m_button0))
    return nullptr;
  return dialog->m_button0;
}

std::string DialogTitle() {
  const Qel::UIDialogManager* dialogs = Screens()->DialogManager();
  const Qel::UIDialogBase* dialog = dialogs ? dialogs->CurrentDialog() : nullptr;
  return dialog && dialog->m_title ? dialog->m_title->Text() : std::string();
}

// The home state is current, has nothing more to show and takes taps.
bool HomeSettled() {
  const GameStateHome* home = Home();
  const Qel::UiHome* screen = Screens()->Home();
  return home && home->IsIdle() && screen && screen->IsShowing() && !screen->HasPendingTransitions() && !DialogUp();
}

// The zone map has revealed its new dreams and takes taps.
bool MapSettled() {
  const GameStateCollection* map = Map();
  const Qel::UiLevelCollection* screen = Screens()->LevelCollection();
  return map && map->IsInteractive() && map->IsIdle() && screen && screen->IsShowing() &&
         !screen->HasPendingTransitions() && !DialogUp();
}

bool ButtonHintShown(const Qel::UIHintButton* button) {
  const Qel::UiScreen* fader = Screens()->HintFader();
  if (!button || !fader || !fader->IsShowing()) return false;
  return std::any_of(button->Hints().begin(), button->Hints().end(),
                     [](const engine::SceneObject* hint) { return hint && hint->ActiveSelf(); });
}

std::string FirstZone() {
  const ::Inventory* inventory = Game::Inventory();
  const Qel::CatalogItemDefinition* first =
      inventory ? inventory->GetCatalogItemById(GameDefines::FIRST_LEVEL) : nullptr;
  return first ? InventoryItemExtensions::GetSetId(first) : std::string();
}

const LevelZoneNode* FirstZoneNode() {
  const GameStateHome* home = Home();
  const DreamCatcher* catcher = home ? home->GetDreamCatcher() : nullptr;
  return catcher ? catcher->GetNode(FirstZone()) : nullptr;
}

engine::Sequence CoTap(const Qel::UIButton* button);
engine::Sequence CoLeaveMap();

// Waits until `done` holds, for at most `seconds` of real time; `*reached` tells which. A dialog
// nobody asked for (new prizes, what's new, a gem conversion) is answered with its first button,
// and a zone map a new dream opened is left by its continue button, as a player keen to go on
// would.
engine::Sequence WaitFor(std::function<bool()> done, bool* reached, const char* what,
                         float seconds = ScreenTour::STEP_TIMEOUT, bool answerDialogs = true) {
  float waited = 0.0f;
  while (!done()) {
    if (waited > seconds) {
      Qel::Logging::LogWarning(std::string("tour: ") + what + " did not come within " +
                               std::to_string(static_cast<int>(seconds)) + " s");
      *reached = false;
      co_return;
    }
    if (const Qel::UIButton* answer = answerDialogs ? ReadyDialogButton() : nullptr) {
      Qel::Logging::LogAlways("tour: answering the dialog \"" + DialogTitle() + "\"");
      co_await CoTap(answer);
      continue;
    }
    if (answerDialogs && MapSettled() && !Screens()->LevelCollection()->IsPreviewing()) {
      co_await CoLeaveMap();
      continue;
    }
    co_await engine::NextFrame();
    waited += engine::Time::UnscaledDeltaTime();
  }
  *reached = true;
}

engine::Sequence CoTap(const Qel::UIButton* button) {
  bool ready = false;
  co_await WaitFor([button] { return Pressable(button); }, &ready, "a button to tap", TAP_TIMEOUT, false);
  const std::optional<engine::Vec2> at = ready ? ScreenPointOf(button->GetSceneObject()) : std::nullopt;
  if (!at) {
    Qel::Logging::LogError("tour: a button to tap never became pressable");
    co_return;
  }
  engine::Input::PointerDown(ScreenTour::FINGER_ID, *at, engine::TouchSource::Finger);
  co_await engine::NextFrame();
  engine::Input::PointerUp(ScreenTour::FINGER_ID, *at);
  co_await engine::NextFrame();
}

// Continue on a settled map; while the map teaches swiping (its continue button waits for the first
// swipe), a swipe across it first.
engine::Sequence CoLeaveMap() {
  const Qel::UiLevelCollection* screen = Screens()->LevelCollection();
  if (!screen->IsShowingSwipeHint()) {
    co_await CoTap(screen->m_backButton);
    co_return;
  }
  const engine::Vec2 from = AutoplayBot::MapSwipeStart();
  const engine::Vec2 to = from + engine::Vec2{engine::Display::ScreenWidth() * AutoplayBot::MAP_SWIPE_LENGTH, 0.0f};
  engine::Input::PointerDown(ScreenTour::FINGER_ID, from, engine::TouchSource::Finger);
  co_await engine::NextFrame();
  engine::Input::PointerMove(ScreenTour::FINGER_ID, to);
  co_await engine::NextFrame();
  engine::Input::PointerUp(ScreenTour::FINGER_ID, to);
  co_await engine::NextFrame();
}

// A finger drawn right to left across the skin strip, one icon's step, held still a moment before
// it lifts so the strip does not glide on: the next skin comes to the middle.
engine::Sequence CoDragSkinStrip() {
  const Qel::UiSkinSelect* select = Screens()->SkinSelect();
  const engine::ScrollRect* scroller = select ? select->Scroller() : nullptr;
  const engine::Canvas* canvas = Screens()->ScreenCanvas();
  const std::optional<engine::Vec2> centre = scroller ? ScreenPointOf(scroller->GetSceneObject()) : std::nullopt;
  if (!canvas || !centre) co_return;
  const float step = (Qel::UiSkinSelect::ICON_WIDTH + Qel::UiSkinSelect::ICON_SPACING) * canvas->ScaleFactor();
  const engine::Vec2 from = *centre + engine::Vec2{step * 0.5f, 0.0f};
  const engine::Vec2 to = *centre - engine::Vec2{step * 0.5f, 0.0f};
  engine::Input::PointerDown(ScreenTour::FINGER_ID, from, engine::TouchSource::Finger);
  for (int i = 1; i <= DRAG_FRAMES; ++i) {
    co_await engine::NextFrame();
    const float t = static_cast<float>(i) / static_cast<float>(DRAG_FRAMES);
    engine::Input::PointerMove(ScreenTour::FINGER_ID, from + (to - from) * t);
  }
  for (int i = 0; i < DRAG_HOLD_FRAMES; ++i) co_await engine::NextFrame();
  engine::Input::PointerUp(ScreenTour::FINGER_ID, to);
  co_await engine::NextFrame();
}

}  // namespace

void ScreenTour::Update() {
  if (m_started) return;
  m_started = true;
  engine::StartSequence(this, CoTour());
}

void ScreenTour::HoldBot(bool hold) {
  if (m_bot) m_bot->SetHold(hold);
}

void ScreenTour::Shot(const std::string& name) {
  const std::string path = (std::filesystem::path(m_folder) / (name + ".png")).string();
  engine::AppRuntime::RequestScreenshot(path);
  Qel::Logging::LogAlways("tour: " + path);
  ++m_shots;
}

engine::Sequence ScreenTour::CoTour() {
  std::filesystem::create_directories(m_folder);
  co_await CoWelcome();
  co_await CoTutorialPlay();
  co_await CoFirstMap();
  co_await CoFirstZone();
  co_await CoStartFromHome();
  co_await CoNextLevel();
  co_await CoHomePrizeHint();
  co_await CoPrizeTurn();
  co_await CoHomeSkinHint();
  co_await CoSkinChoice();
  co_await engine::NextFrame();  // the last picture is taken with the frame after its request
  co_await engine::NextFrame();
  m_finished = true;
  Qel::Logging::LogAlways("tour: " + std::to_string(m_shots) + " pictures in " + m_folder);
  if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
}

// A first start: the home screen greets the player before anything else.
engine::Sequence ScreenTour::CoWelcome() {
  bool ok = false;
  co_await WaitFor([] { return Home() && ReadyDialogButton(); }, &ok, "the welcome", STEP_TIMEOUT, false);
  if (!ok) co_return;
  co_await engine::WaitForSecondsRealtime(0.5f);
  Shot("01-welcome");
  co_await CoTap(ReadyDialogButton());
}

// The first dream: the tutorial's texts, its swipe hint, a word of praise and the shine of the lit
// level.
engine::Sequence ScreenTour::CoTutorialPlay() {
  bool ok = false;
  co_await WaitFor([] { return Playing() != nullptr; }, &ok, "the first dream");
  if (!ok) co_return;
  Qel::UiInGame* inGame = Screens()->InGame();
  co_await engine::WaitForSecondsRealtime(3.5f);
  Shot("02-tutorial-intro");
  co_await WaitFor([inGame] { return inGame->m_tutorial->GetSceneObject()->ActiveSelf(); }, &ok, "the swipe hint");
  if (ok) {
    // The hand's second round, pressing, once the hint has faded fully in.
    HoldBot(true);
    co_await engine::WaitForSecondsRealtime(SWIPE_HAND_PRESSING);
    Shot("03-tutorial-hint");
    HoldBot(false);
  }
  co_await WaitFor([inGame] { return inGame->IsPopupAnimating(); }, &ok, "a word of praise");
  if (ok) {
    HoldBot(true);
    co_await engine::WaitForSecondsRealtime(0.5f);
    Shot("04-praise");
    HoldBot(false);
  }
  co_await WaitFor(
      [inGame] {
        const engine::CanvasGroup* tally = inGame->m_softTallyCanvasGroup;
        return Playing() && Playing()->IsComplete() && tally->GetSceneObject()->ActiveInHierarchy() &&
               tally->Alpha() > 0.95f;
      },
      &ok, "the level's shine");
  if (ok) {
    co_await engine::WaitForSecondsRealtime(1.0f);
    Shot("05-level-shine");
  }
}

namespace {

// A picture is taken with a frame drawn after its request: a touch that follows at once would be
// in it.
engine::Sequence CoShotTaken() {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  co_await engine::NextFrame();
}

// A finger's tap at a screen point.
engine::Sequence CoTapAt(engine::Vec2 at) {
  engine::Input::PointerDown(ScreenTour::FINGER_ID, at, engine::TouchSource::Finger);
  co_await engine::NextFrame();
  engine::Input::PointerUp(ScreenTour::FINGER_ID, at);
  co_await engine::NextFrame();
}

}  // namespace

// The first dream found opens its zone's map: the dream comes out of the dark with its gem, the
// map settles, a tap on the dream shows it enlarged with its name, another tap puts it back, and
// "continue" goes on home.
engine::Sequence ScreenTour::CoFirstMap() {
  bool ok = false;
  co_await WaitFor([] { return Map() && Map()->GetLevelZone() && !Map()->GetLevelZone()->DreamNodes().empty(); },
                   &ok, "the first zone's map", STEP_TIMEOUT, false);
  if (!ok) co_return;
  co_await engine::WaitForSecondsRealtime(MAP_REVEAL_LOOK);
  Shot("06-zone-map-reveal");
  co_await WaitFor(MapSettled, &ok, "the map settled", 30.0f, false);
  if (!ok) co_return;
  co_await engine::WaitForSecondsRealtime(0.5f);
  Shot("07-zone-map");
  co_await CoShotTaken();
  const LevelZone* zone = Map()->GetLevelZone();
  if (const std::optional<engine::Vec2> node = zone->NodeScreenPoint(GameDefines::FIRST_LEVEL)) {
    co_await CoTapAt(*node);
    co_await engine::WaitForSecondsRealtime(1.0f);
    Shot("08-map-preview");
    co_await CoShotTaken();
    co_await CoTapAt(*node);
    co_await engine::WaitForSecondsRealtime(0.8f);
  }
  co_await CoLeaveMap();
}

// Home after the first dream: every zone closes, then the first one opens, its gem growing in the
// middle of the ring before it flies back to its node; then the home screen, the hint on the start
// button.
engine::Sequence ScreenTour::CoFirstZone() {
  bool ok = false;
  co_await WaitFor(
      [] {
        const LevelZoneNode* node = FirstZoneNode();
        return Home() && Home()->GetDreamCatcher()->IsShown() && node && !node->IsGemShown();
      },
      &ok, "the first zone's opening");
  co_await WaitFor(
      [] {
        const LevelZoneNode* node = FirstZoneNode();
        return node && node->IsGemShown();
      },
      &ok, "the first zone's gem");
  if (ok) {
    co_await engine::WaitForSecondsRealtime(1.1f);
    Shot("09-first-zone");
  }
  Qel::UiHome* home = Screens()->Home();
  co_await WaitFor([home] { return HomeSettled() && ButtonHintShown(home->StartButton()); }, &ok,
                   "the home screen's start hint");
  co_await engine::WaitForSecondsRealtime(LOOK_SECONDS);
  Shot("10-home-dreamscape");
}

// The start button: the energy is paid and counted off, the ring pulses in the colours of the
// next dream's zone, and the camera dives in.
engine::Sequence ScreenTour::CoStartFromHome() {
  co_await CoTap(Screens()->Home()->StartButton());
  Qel::UiStatus* status = Screens()->Status();
  bool ok = false;
  co_await WaitFor([status] { return status->IsTallying(); }, &ok, "the energy's tally", 10.0f);
  co_await WaitFor([status] { return !status->IsTallying(); }, &ok, "the end of the energy's tally");
  co_await engine::WaitForSecondsRealtime(0.3f);
  Shot("11-zone-pulse");
}

// The next dream: its intro, play with the pause button, the pause screen, resumed.
engine::Sequence ScreenTour::CoNextLevel() {
  bool ok = false;
  co_await WaitFor([] { return Playing() && Playing()->Level(); }, &ok, "the next dream");
  if (!ok) co_return;
  co_await engine::WaitForSecondsRealtime(1.5f);
  Shot("12-intro");
  co_await WaitFor([] { return Playing() && Playing()->IntroFinished(); }, &ok, "the end of the intro");
  co_await engine::WaitForSecondsRealtime(PLAY_LOOK_SECONDS);
  Shot("13-play");
  co_await CoTap(Screens()->InGame()->m_pauseButton);
  co_await engine::WaitForSecondsRealtime(0.6f);
  Shot("14-pause");
  co_await CoTap(Screens()->Pause()->m_continueButton);
  co_await engine::WaitForSecondsRealtime(0.6f);
  Shot("15-resumed");
}

// Home again: with coins enough for a turn, the prize button comes out with a hint of its own.
engine::Sequence ScreenTour::CoHomePrizeHint() {
  bool ok = false;
  Qel::UiHome* home = Screens()->Home();
  co_await WaitFor([home] { return HomeSettled() && ButtonHintShown(home->PrizeButton()); }, &ok,
                   "the home screen's prize hint");
  co_await engine::WaitForSecondsRealtime(LOOK_SECONDS);
  Shot("16-home-prize-hint");
}

// The prize button: the turn is paid with coins, and the bot plays it (the launch and the taps on).
// The new prize's roll, the orb circling its pad, the run, the win and the skin choice after it.
engine::Sequence ScreenTour::CoPrizeTurn() {
  co_await CoTap(Screens()->Home()->PrizeButton());
  bool ok = false;
  co_await WaitFor([] { return Prize() && Prize()->DoingNewPrizeSequence(); }, &ok, "the prize roll", 30.0f);
  if (ok) {
    co_await engine::WaitForSecondsRealtime(1.5f);
    Shot("17-prize-roll");
  }
  co_await WaitFor([] { return Prize() && Prize()->WaitingForLaunch(); }, &ok, "the prize launch", 30.0f);
  if (ok) {
    co_await engine::WaitForSecondsRealtime(0.2f);
    Shot("18-prize-launch");
  }
  co_await WaitFor([] { return Prize() && Prize()->HasLaunched(); }, &ok, "the prize run", 30.0f);
  if (ok) {
    co_await engine::WaitForSecondsRealtime(2.0f);
    Shot("19-prize-running");
  }
  Qel::UiSkinSelect* select = Screens()->SkinSelect();
  co_await WaitFor(
      [select] {
        return Prize() && Prize()->ChoosingSkin() && select->IsShowing() && !select->HasPendingTransitions();
      },
      &ok, "the skin choice after the win", 90.0f);
  if (ok) {
    co_await engine::WaitForSecondsRealtime(1.0f);
    Shot("20-prize-skin-choice");
  }
  co_await WaitFor([] { return Prize() && Prize()->WaitingForContinue(); }, &ok, "the prize won", 60.0f);
  if (ok) {
    const Qel::UiPrize* screen = Screens()->Prize();
    co_await WaitFor([select, screen] { return !select->IsShowing() && screen && !screen->HasPendingTransitions(); },
                     &ok, "the prize screen back", PRIZE_SCREEN_SETTLE, false);
    Shot("21-prize-won");
  }
  co_await WaitFor([] { return !Prize(); }, &ok, "the way home from the prize machine", 60.0f);
}

// Home once more: a second skin owned, the start button's hint says so.
engine::Sequence ScreenTour::CoHomeSkinHint() {
  bool ok = false;
  co_await WaitFor([] { return HomeSettled(); }, &ok, "home after the prize machine");
  if (::Inventory* inventory = Game::Inventory(); inventory && inventory->GetNumOwnedSkins() < 2) {
    Qel::Logging::LogWarning("tour: the prize turn won no skin; awarding one for the skin choice");
    inventory->AwardItem(FALLBACK_SKIN, 1);
    inventory->SaveNow();
  }
  Qel::UiHome* home = Screens()->Home();
  co_await WaitFor([home] { return HomeSettled() && ButtonHintShown(home->StartButton()); }, &ok,
                   "the home screen's skin hint", 10.0f);
  co_await engine::WaitForSecondsRealtime(LOOK_SECONDS);
  Shot("22-home-skin-hint");
}

// The start button once more: the skin choice before the dream. The first time ever it waits for
// the player to try another skin, so the tour draws the strip along; then the chosen skin in play.
engine::Sequence ScreenTour::CoSkinChoice() {
  co_await CoTap(Screens()->Home()->StartButton());
  bool ok = false;
  Qel::UiSkinSelect* select = Screens()->SkinSelect();
  co_await WaitFor(
      [select] {
        return Playing() && Playing()->SkinSelectionActive() && select->IsShowing() && !select->HasPendingTransitions();
      },
      &ok, "the skin choice");
  if (!ok) co_return;
  co_await engine::WaitForSecondsRealtime(1.2f);
  Shot("23-skin-select");
  co_await CoDragSkinStrip();
  co_await WaitFor([] { return Playing() && !Playing()->SkinSelectionActive(); }, &ok, "the skin chosen", 30.0f);
  co_await WaitFor([] { return Playing() && Playing()->IntroFinished(); }, &ok, "play in the chosen skin", 30.0f);
  co_await engine::WaitForSecondsRealtime(PLAY_LOOK_SECONDS);
  Shot("24-after-skin-choice");
}
