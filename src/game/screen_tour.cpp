#include "game/screen_tour.h"

#include <filesystem>
#include <functional>
#include <optional>

#include "app/game_state_machine.h"
#include "app/logging.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/app_runtime.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "game/autoplay_bot.h"
#include "game/game.h"
#include "level/playing/game_state_playing.h"
#include "prize/game_state_prize.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_in_game.h"
#include "ui/screens/ui_pause.h"
#include "ui/screens/ui_skin_select.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_button.h"

namespace {

constexpr const char* SECOND_SKIN = "skin.ember";

GameStatePlaying* Playing() {
  GameStateMachine* states = Game::State();
  return states ? states->GetCurrentState<GameStatePlaying>() : nullptr;
}

Qel::Ui* Screens() { return Game::Screens(); }

// Waits until `done` holds, for at most `seconds` of real time; `*reached` tells which.
engine::Sequence WaitFor(std::function<bool()> done, bool* reached, float seconds = ScreenTour::STEP_TIMEOUT) {
  float waited = 0.0f;
  while (!done()) {
    if (waited > seconds) {
      Qel::Logging::LogWarning("tour: a step did not come within " + std::to_string(static_cast<int>(seconds)) + " s");
      *reached = false;
      co_return;
    }
    co_await engine::NextFrame();
    waited += engine::Time::UnscaledDeltaTime();
  }
  *reached = true;
}

std::optional<engine::Vec2> ScreenPointOf(const Qel::UIButton* button) {
  const Qel::Ui* ui = Screens();
  const engine::Camera* camera = ui && ui->ScreenCanvas() ? ui->ScreenCanvas()->GetCamera() : nullptr;
  const auto* rect = button ? button->GetSceneObject()->GetComponent<engine::RectTransform>() : nullptr;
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

engine::Sequence ScreenTour::CoTap(Qel::UIButton* button) {
  bool ready = false;
  co_await WaitFor([button] { return Pressable(button); }, &ready, 10.0f);
  const std::optional<engine::Vec2> at = ready ? ScreenPointOf(button) : std::nullopt;
  if (!at) {
    Qel::Logging::LogError("tour: a button to tap never became pressable");
    co_return;
  }
  engine::Input::PointerDown(FINGER_ID, *at, engine::TouchSource::Finger);
  co_await engine::NextFrame();
  engine::Input::PointerUp(FINGER_ID, *at);
  co_await engine::NextFrame();
}

engine::Sequence ScreenTour::CoTour() {
  std::filesystem::create_directories(m_folder);
  bool ok = false;
  co_await WaitFor([] { return Playing() != nullptr; }, &ok);
  if (!ok) co_return;
  co_await CoTutorialPlay();
  co_await CoNextLevel();
  co_await CoPauseAndResume();
  co_await CoHome();
  co_await CoSkinChoice();
  co_await CoPrizeTurn();
  co_await engine::NextFrame();  // the last picture is taken with the frame after its request
  co_await engine::NextFrame();
  m_finished = true;
  Qel::Logging::LogAlways("tour: " + std::to_string(m_shots) + " pictures in " + m_folder);
  if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
}

// A new player's first dream: the tutorial's texts, its swipe hint, a word of praise, the shine
// of the lit level and the complete buttons.
engine::Sequence ScreenTour::CoTutorialPlay() {
  bool ok = false;
  Qel::UiInGame* inGame = Screens()->InGame();
  co_await engine::WaitForSecondsRealtime(3.5f);
  Shot("01-tutorial-intro");
  co_await WaitFor([inGame] { return inGame->m_tutorial->GetSceneObject()->ActiveSelf(); }, &ok);
  if (ok) {
    HoldBot(true);
    co_await engine::WaitForSecondsRealtime(1.6f);
    Shot("02-tutorial-hint");
    HoldBot(false);
  }
  co_await WaitFor([inGame] { return inGame->IsPopupAnimating(); }, &ok);
  if (ok) {
    HoldBot(true);
    co_await engine::WaitForSecondsRealtime(0.5f);
    Shot("03-praise");
    HoldBot(false);
  }
  co_await WaitFor([inGame] { return inGame->m_softTallyCanvasGroup->Alpha() > 0.95f; }, &ok);
  if (ok) {
    co_await engine::WaitForSecondsRealtime(1.0f);
    Shot("04-level-shine");
  }
  co_await WaitFor([inGame] { return inGame->AreCompleteButtonsShown() && Pressable(inGame->m_nextButton); }, &ok);
  co_await engine::WaitForSecondsRealtime(0.6f);
  Shot("05-complete");
}

// "Next": the energy is paid and counted off, and the next dream's intro begins.
engine::Sequence ScreenTour::CoNextLevel() {
  GameStatePlaying* before = Playing();
  const ::Level* finished = before ? before->Level() : nullptr;
  co_await CoTap(Screens()->InGame()->m_nextButton);
  co_await engine::WaitForSecondsRealtime(0.5f);
  Shot("06-energy-paid");
  bool ok = false;
  co_await WaitFor([finished] { return Playing() && Playing()->Level() && Playing()->Level() != finished; }, &ok);
  co_await engine::WaitForSecondsRealtime(1.5f);
  Shot("07-intro");
}

engine::Sequence ScreenTour::CoPauseAndResume() {
  bool ok = false;
  co_await WaitFor([] { return Playing() && Playing()->IntroFinished(); }, &ok);
  co_await engine::WaitForSecondsRealtime(3.5f);
  Shot("08-play");
  co_await CoTap(Screens()->InGame()->m_pauseButton);
  co_await engine::WaitForSecondsRealtime(0.6f);
  Shot("09-pause");
  co_await CoTap(Screens()->Pause()->m_continueButton);
  co_await engine::WaitForSecondsRealtime(0.6f);
  Shot("10-resumed");
}

// Nothing opens the home screen yet: it is shown on its own over the play for its picture.
engine::Sequence ScreenTour::CoHome() {
  Qel::Ui* ui = Screens();
  ui->InGame()->TransitionTo(ui->Home());
  co_await engine::WaitForSecondsRealtime(1.2f);
  Shot("11-home");
  ui->Home()->TransitionTo(ui->InGame());
  co_await engine::WaitForSecondsRealtime(0.8f);
}

// A second skin (awarded in this throwaway save) brings the skin choice before the next dream.
engine::Sequence ScreenTour::CoSkinChoice() {
  if (::Inventory* inventory = Game::Inventory()) {
    inventory->AwardItem(SECOND_SKIN, 1);
    inventory->SaveNow();
  }
  bool ok = false;
  Qel::UiInGame* inGame = Screens()->InGame();
  co_await WaitFor([inGame] { return inGame->AreCompleteButtonsShown() && Pressable(inGame->m_nextButton); }, &ok);
  if (!ok) co_return;
  co_await CoTap(inGame->m_nextButton);
  co_await WaitFor([] { return Playing() && Playing()->SkinSelectionActive() && Screens()->SkinSelect()->IsShowing(); },
                   &ok);
  if (!ok) co_return;
  co_await engine::WaitForSecondsRealtime(1.2f);
  Shot("12-skin-select");
  co_await WaitFor([] { return Playing() && !Playing()->SkinSelectionActive(); }, &ok);
  co_await engine::WaitForSecondsRealtime(2.5f);
  Shot("13-after-skin-choice");
}

// A turn of the prize machine, paid with coins as the home screen's prize button will: the new
// prize's roll, the orb circling its pad, the launch (the bot's tap), the run and the win.
engine::Sequence ScreenTour::CoPrizeTurn() {
  ::EconomyManager* economy = Game::EconomyManager();
  if (!economy) co_return;
  bool paid = false;
  economy->DoPlayPrizeFlow([&paid](bool ok) { paid = ok; });
  co_await engine::NextFrame();
  if (!paid) {
    Qel::Logging::LogWarning("tour: the prize turn could not be paid");
    co_return;
  }
  Game::State()->SwitchState(GameStatePrize::ID);
  auto prize = [] { return Game::State()->GetCurrentState<GameStatePrize>(); };
  bool ok = false;
  co_await WaitFor([prize] { return prize() && prize()->DoingNewPrizeSequence(); }, &ok, 20.0f);
  if (ok) {
    co_await engine::WaitForSecondsRealtime(1.5f);
    Shot("14-prize-roll");
  }
  co_await WaitFor([prize] { return prize() && prize()->WaitingForLaunch(); }, &ok, 30.0f);
  if (ok) {
    co_await engine::WaitForSecondsRealtime(0.2f);
    Shot("15-prize-launch");
  }
  co_await WaitFor([prize] { return prize() && prize()->HasLaunched(); }, &ok, 30.0f);
  if (ok) {
    co_await engine::WaitForSecondsRealtime(2.0f);
    Shot("16-prize-running");
  }
  co_await WaitFor([prize] { return prize() && prize()->WaitingForContinue(); }, &ok, 90.0f);
  if (ok) Shot("17-prize-won");
  co_await WaitFor([prize] { return !prize(); }, &ok, 30.0f);
}
