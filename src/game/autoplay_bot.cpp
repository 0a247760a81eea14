#include "game/autoplay_bot.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "app/game_state_machine.h"
#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "collection/game_state_collection.h"
#include "collection/game_state_home.h"
#include "game/game.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/orb/player.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_hint_button.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_in_game.h"
#include "ui/screens/ui_level_collection.h"
#include "ui/screens/ui_options.h"
#include "ui/screens/ui_shop.h"
#include "ui/screens/ui_skin_select.h"
#include "engine/uikit/scroll_rect.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_base.h"
#include "ui/ui_dialog_manager.h"

using PlayingState = GameStatePlaying;

std::string AutoplayBot::FormatLine(const PlayingState::LevelResult& result, int jumps) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", result.gameSeconds);
  return "level " + result.levelId + ": " + std::to_string(result.blobs) + " blobs, " + seconds + " s, " +
         std::to_string(jumps) + " jumps, " + std::to_string(result.coinsAfter) + " coins, " +
         std::to_string(result.energyAfter) + " energy, " + std::to_string(result.gemsAfter) + " gems";
}

std::string AutoplayBot::FormatPrizeLine(const GameStatePrize::TurnResult& result) {
  return "prize " + (result.prizeId.empty() ? std::string("(none)") : result.prizeId) + ": " +
         std::to_string(result.coinsWon) + " coins won, " + std::to_string(result.coinsAfter) + " coins, " +
         std::to_string(result.gemsAfter) + " gems";
}

std::optional<engine::Vec2> AutoplayBot::SwipeTowards(engine::Vec2 normal, engine::Vec2 toTarget, engine::Vec2 velocity,
                                                      float jumpPower) {
  if (toTarget.Length() < 1e-5f || normal.Length() < 1e-5f) return std::nullopt;
  // The jump keeps 2 units/s of the old motion: aim so that the sum points at the target.
  engine::Vec2 aim = toTarget.Normalized() * jumpPower;
  if (velocity.Length() > 1e-5f) aim = aim - velocity.Normalized() * 2.0f;
  if (aim.Length() < 1e-5f) return std::nullopt;
  aim = aim.Normalized();
  const float cosLimit = std::cos(Player::MAX_JUMP_ANGLE);
  if (engine::Vec2::Dot(aim, normal.Normalized()) < cosLimit) return std::nullopt;
  return aim;
}

PlayingState* AutoplayBot::Playing() const {
  GameStateMachine* states = Game::State();
  return states ? states->GetCurrentState<PlayingState>() : nullptr;
}

void AutoplayBot::Subscribe(PlayingState* playing) {
  if (m_subscribed == playing) return;
  m_subscribed = playing;
  m_subscription = playing->OnLevelFinished.Add([this](const PlayingState::LevelResult& r) { OnLevelFinished(r); });
}

void AutoplayBot::OnDestroy() {
  if (m_subscribed && m_subscription) m_subscribed->OnLevelFinished.Remove(*m_subscription);
  m_subscribed = nullptr;
  if (m_prizeSubscribed && m_prizeSubscription) m_prizeSubscribed->OnTurnFinished.Remove(*m_prizeSubscription);
  m_prizeSubscribed = nullptr;
}

void AutoplayBot::OnTurnFinished(const GameStatePrize::TurnResult& result) {
  if (m_prizeLines) Say(FormatPrizeLine(result));
}

void AutoplayBot::PlayPrize(GameStatePrize& prize) {
  if (m_prizeSubscribed != &prize) {
    m_prizeSubscribed = &prize;
    m_prizeSubscription = prize.OnTurnFinished.Add([this](const GameStatePrize::TurnResult& r) { OnTurnFinished(r); });
  }
  if (m_screenTapDown) {
    engine::Input::PointerUp(FINGER_ID, m_screenTapAt);
    m_screenTapDown = false;
    return;
  }
  const engine::Vec2 centre{engine::Display::ScreenWidth() * 0.5f, engine::Display::ScreenHeight() * 0.5f};
  if (prize.WaitingForLaunch()) {
    // Anywhere in the orb's circle around the pad: a moment between a quarter and three seconds in.
    if (m_launchWait < 0.0f) m_launchWait = engine::Random::Range(0.25f, 3.0f);
    m_launchWait -= engine::Time::UnscaledDeltaTime();
    if (m_launchWait <= 0.0f) {
      TapScreenPoint(centre);
      m_launchWait = -1.0f;
    }
    return;
  }
  if (prize.WaitingForContinue()) {
    m_screenWait -= engine::Time::UnscaledDeltaTime();
    if (m_screenWait <= 0.0f) {
      TapScreenPoint(centre);
      m_screenWait = 1.0f;
    }
    return;
  }
  m_screenWait = 1.0f;  // a look at the prize before tapping on
}

void AutoplayBot::OnLevelFinished(const PlayingState::LevelResult& result) {
  Say(FormatLine(result, m_jumps));
  ++m_levelsFinished;
  m_jumps = 0;
  if (m_levelLimit > 0 && m_levelsFinished >= m_levelLimit) m_quitPending = true;
}

std::optional<engine::Vec2> AutoplayBot::ChooseSwipe(const Player& player, const Level& level) const {
  const engine::Vec2 at = player.Position();
  float best = std::numeric_limits<float>::infinity();
  std::optional<engine::Vec2> toBest;
  for (Blob* blob : level.Tracks()) {
    if (!blob || blob == player.SelectedTrack() || blob->IsCompleted() || !blob->IsAppeared()) continue;
    // From the outline, also for blobs whose colliders sleep far from the orb.
    const std::optional<engine::Vec2> c = player.ClosestPointOn(*blob, at);
    if (!c) continue;
    const float d = (*c - at).Length();
    if (d < best) {
      best = d;
      toBest = *c - at;
    }
  }
  if (!toBest) return std::nullopt;
  return SwipeTowards(player.NormalVector(), *toBest, player.GetVelocity(), player.Tuning().jumpPower);
}

void AutoplayBot::Gesture(std::optional<engine::Vec2> direction) {
  const engine::Vec2 centre{engine::Display::ScreenWidth() * 0.5f, engine::Display::ScreenHeight() * 0.5f};
  m_downAt = centre;
  m_direction = direction;
  engine::Input::PointerDown(FINGER_ID, centre, engine::TouchSource::Finger);
  m_step = Step::DOWN;
}

namespace {

// Where the UI camera shows the middle of a UI object's rectangle, in screen pixels.
std::optional<engine::Vec2> ScreenCentreOf(const engine::SceneObject& object) {
  const Qel::QelUI* ui = Game::Screens();
  const engine::Camera* camera = ui && ui->ScreenCanvas() ? ui->ScreenCanvas()->GetCamera() : nullptr;
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (!camera || !rect) return std::nullopt;
  engine::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  const engine::Vec3 s = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
  return engine::Vec2{s.x, s.y};
}

// Where the UI camera shows the middle of `object`'s rectangle, in screen pixels; none while the
// button cannot be pressed.
std::optional<engine::Vec2> PressablePoint(const Qel::UIButton* button) {
  if (!button || !button->Interactable() || !button->GetSceneObject()->ActiveInHierarchy()) return std::nullopt;
  const engine::SceneObject& object = *button->GetSceneObject();
  // Its screen takes touches only once it has finished showing.
  if (!engine::CanvasGroup::EffectiveInteractable(object) || !engine::CanvasGroup::EffectiveBlocksRaycasts(object))
    return std::nullopt;
  return ScreenCentreOf(*button->GetSceneObject());
}

// Where the skin strip's middle is drawn, in screen pixels.
std::optional<engine::Vec2> StripCentre(const Qel::UiSkinSelect& select) {
  return ScreenCentreOf(*select.Scroller()->GetSceneObject());
}

// The home screen's button whose hint is up, if any.
Qel::UIHintButton* HintedButton(const Qel::UiHome& screen) {
  const Qel::Ui* ui = Game::Screens();
  if (!ui || !ui->HintFader() || !ui->HintFader()->IsShowing()) return nullptr;
  for (Qel::UIHintButton* button : {screen.StartButton(), screen.PrizeButton(), screen.ShopButton()}) {
    if (!button) continue;
    for (const engine::SceneObject* hint : button->Hints())
      if (hint && hint->ActiveSelf()) return button;
  }
  return nullptr;
}

}  // namespace

void AutoplayBot::TapScreenPoint(engine::Vec2 point) {
  engine::Input::PointerDown(FINGER_ID, point, engine::TouchSource::Finger);
  m_screenTapDown = true;
  m_screenTapAt = point;
}

bool AutoplayBot::UseScreens() {
  if (m_screenTapDown) {
    engine::Input::PointerUp(FINGER_ID, m_screenTapAt);
    m_screenTapDown = false;
    m_screenWait = 0.5f;  // as long as a player looks before the next tap
    return true;
  }
  Qel::Ui* ui = Game::Screens();
  if (!ui) return false;
  Qel::UIDialogManager* dialogs = ui->DialogManager();
  Qel::UIDialogBase* dialog = dialogs ? dialogs->CurrentDialog() : nullptr;
  Qel::UiInGame* inGame = ui->InGame();
  if (!dialog && (UseMenuScreens() || UseHomeScreen() || UseZoneMap())) return true;
  const bool offered = dialog || (inGame && inGame->AreCompleteButtonsShown());
  if (!offered) return false;
  m_screenWait -= engine::Time::UnscaledDeltaTime();
  if (m_screenWait > 0.0f) return true;
  std::optional<engine::Vec2> point;
  if (dialog) {
    if (!dialog->HasPendingTransitions()) point = PressablePoint(dialog->m_button0);
  } else if (!inGame->HasPendingTransitions()) {
    // "Next" when it is offered; before that, "wake up".
    const bool nextOffered = inGame->m_continueButtonContainer && inGame->m_continueButtonContainer->ActiveSelf();
    point = PressablePoint(nextOffered ? inGame->m_nextButton : inGame->m_wakeUpButton);
  }
  if (point) TapScreenPoint(*point);
  return true;
}

// On the home screen, once it has settled, it taps the start button. A start that comes back to
// the home screen without a level means the play could not be paid: the run ends there.
bool AutoplayBot::UseHomeScreen() {
  GameStateMachine* states = Game::State();
  auto* home = states ? states->GetCurrentState<GameStateHome>() : nullptr;
  if (!home) return false;
  Qel::UiHome* screen = Game::Screens()->Home();
  if (!home->IsIdle() || !screen || !screen->IsShowing() || screen->HasPendingTransitions()) {
    m_homeWait = HOME_LOOK_SECONDS;
    return true;
  }
  // A button hint dims everything but its button: that is the one to press.
  Qel::UIHintButton* target = HintedButton(*screen);
  const bool hinted = target != nullptr;
  if (!target) target = screen->StartButton();
  const std::optional<engine::Vec2> start = PressablePoint(target);
  if (!start) return true;
  if (hinted) {
    m_homeWait -= engine::Time::UnscaledDeltaTime();
    if (m_homeWait > 0.0f) return true;
    TapScreenPoint(*start);
    m_startTapped = target == screen->StartButton();
    m_homeWait = HOME_LOOK_SECONDS;
    return true;
  }
  if (m_startTapped) {
    Say("autoplay: no energy and no gems left; stopping after " + std::to_string(m_levelsFinished) + " levels");
    m_quitPending = true;
    return true;
  }
  m_homeWait -= engine::Time::UnscaledDeltaTime();
  if (m_homeWait > 0.0f) return true;
  TapScreenPoint(*start);
  m_startTapped = true;
  return true;
}

// The shop or the options, opened by a hint: a look, and back home.
bool AutoplayBot::UseMenuScreens() {
  Qel::Ui* ui = Game::Screens();
  Qel::UiShop* shop = ui->Shop();
  Qel::UiOptions* options = ui->Options();
  Qel::UIButton* back = nullptr;
  if (shop && shop->IsShowing()) back = shop->IsUpdatingCurrency() ? nullptr : shop->m_backButton;
  else if (options && options->IsShowing()) back = options->m_backButton;
  else return false;
  const std::optional<engine::Vec2> point = PressablePoint(back);
  if (!point) {
    m_menuWait = MENU_LOOK_SECONDS;
    return true;
  }
  m_menuWait -= engine::Time::UnscaledDeltaTime();
  if (m_menuWait > 0.0f) return true;
  TapScreenPoint(*point);
  m_menuWait = MENU_LOOK_SECONDS;
  return true;
}

// On a zone map, once the reveal of the new dreams is over and the map takes taps, it has a look
// and goes back home. While the map teaches swiping (the back button waits until the player has
// swiped once) it swipes first, from the left of the map where no dream lies, to the right.
bool AutoplayBot::UseZoneMap() {
  GameStateMachine* states = Game::State();
  auto* map = states ? states->GetCurrentState<GameStateCollection>() : nullptr;
  if (!map) return false;
  if (m_mapSwipeFrame >= 0) {
    SwipeAcrossMap();
    return true;
  }
  Qel::UiLevelCollection* screen = Game::Screens()->LevelCollection();
  if (!map->IsInteractive() || !map->IsIdle() || !screen || !screen->IsShowing() || screen->HasPendingTransitions()) {
    m_mapWait = MAP_LOOK_SECONDS;
    return true;
  }
  m_mapWait -= engine::Time::UnscaledDeltaTime();
  if (m_mapWait > 0.0f) return true;
  m_mapWait = MAP_LOOK_SECONDS;
  if (screen->IsShowingSwipeHint()) {
    SwipeAcrossMap();
    return true;
  }
  if (const std::optional<engine::Vec2> back = PressablePoint(screen->m_backButton)) TapScreenPoint(*back);
  return true;
}

// Down, across, up: one frame each.
void AutoplayBot::SwipeAcrossMap() {
  const engine::Vec2 from = MapSwipeStart();
  const engine::Vec2 to = from + engine::Vec2{engine::Display::ScreenWidth() * MAP_SWIPE_LENGTH, 0.0f};
  switch (++m_mapSwipeFrame) {
    case 0: engine::Input::PointerDown(FINGER_ID, from, engine::TouchSource::Finger); break;
    case 1: engine::Input::PointerMove(FINGER_ID, to); break;
    default:
      engine::Input::PointerUp(FINGER_ID, to);
      m_mapSwipeFrame = -1;
      return;
  }
}

engine::Vec2 AutoplayBot::MapSwipeStart() {
  return {engine::Display::ScreenWidth() * MAP_SWIPE_START.x, engine::Display::ScreenHeight() * MAP_SWIPE_START.y};
}

// The first skin choice waits until the strip has been moved once: it drags the strip a little to
// the side, over a few frames, as a finger would, and lets go.
bool AutoplayBot::UseSkinSelect() {
  Qel::UiSkinSelect* select = Game::Screens()->SkinSelect();
  if (!select || !select->IsShowing() || !select->IsWaitingForFirstChange() || !select->Scroller()) {
    m_skinDragFrame = -1;
    return false;
  }
  const std::optional<engine::Vec2> from = StripCentre(*select);
  if (!from) return false;
  if (m_skinDragFrame < -1) {
    ++m_skinDragFrame;
    return true;
  }
  if (m_skinDragFrame == -1) {
    engine::Input::PointerDown(FINGER_ID, *from, engine::TouchSource::Finger);
    m_skinDragFrame = 0;
    return true;
  }
  ++m_skinDragFrame;
  const engine::Vec2 at = *from + engine::Vec2{-SKIN_DRAG_PIXELS * m_skinDragFrame / SKIN_DRAG_FRAMES, 0.0f};
  if (m_skinDragFrame < SKIN_DRAG_FRAMES) {
    engine::Input::PointerMove(FINGER_ID, at);
  } else {
    engine::Input::PointerUp(FINGER_ID, at);
    m_skinDragFrame = -SKIN_DRAG_PAUSE_FRAMES;  // a look at the new orb before another try
  }
  return true;
}

void AutoplayBot::Say(const std::string& line) {
  if (m_output) m_output(line);
  else std::cout << line << std::endl;
}

void AutoplayBot::Update() {
  if (m_quitPending) {
    if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
    return;
  }
  if (GameStateMachine* states = Game::State())
    if (auto* prize = states->GetCurrentState<GameStatePrize>()) {
      PlayPrize(*prize);
      return;
    }
  if (m_useScreens && m_step == Step::IDLE && (UseSkinSelect() || UseScreens())) return;
  PlayingState* playing = Playing();
  if (!playing) return;
  m_startTapped = false;
  Subscribe(playing);
  Player* player = playing->Player();
  Level* level = playing->Level();
  if (!player || !level) return;
  const Player::State state = player->GetState();
  if (m_lastState == Player::State::ATTACHED && state == Player::State::FREE) ++m_jumps;
  m_lastState = state;

  // A gesture in progress: down, then a move well past the swipe radius, then up.
  if (m_step == Step::DOWN) {
    const float reach = player->Input().SwipeRadiusPixels() * 1.5f + 8.0f;
    if (m_direction) engine::Input::PointerMove(FINGER_ID, m_downAt + *m_direction * reach);
    m_step = Step::MOVED;
    return;
  }
  if (m_step == Step::MOVED) {
    engine::Input::PointerUp(FINGER_ID, m_direction ? m_downAt : m_downAt);
    m_step = Step::IDLE;
    return;
  }
  if (state != Player::State::ATTACHED || playing->IsPaused() || m_hold) {
    m_dockedSeconds = 0.0f;
    return;
  }
  m_dockedSeconds += engine::Time::DeltaTime();
  if (std::optional<engine::Vec2> swipe = ChooseSwipe(*player, *level)) {
    Gesture(swipe);
    m_dockedSeconds = 0.0f;
  } else if (m_dockedSeconds > STUCK_SECONDS) {
    Gesture(std::nullopt);  // a tap: straight off the edge
    m_dockedSeconds = 0.0f;
  }
}
