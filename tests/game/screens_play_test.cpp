// Levels played through the game's real screens, every button pressed by a touch where the screen
// shows it, while the bot flies the orb: a first play whose reward the status bar counts before the
// way back home, pause and resume by the pause screen's button and by the back key, and the pause
// screen's "leave" going home.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/game_state_machine.h"
#include "collection/game_state_collection.h"
#include "collection/game_state_home.h"
#include "economy/inventory.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/ui_text.h"
#include "game/autoplay_bot.h"
#include "game/game.h"
#include "level/playing/game_state_playing.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stats_feature.h"
#include "support/game_flow.h"
#include "support/game_harness.h"
#include "support/ui_taps.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_in_game.h"
#include "ui/screens/ui_pause.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_button.h"
#include "ui/ui_tally_text.h"

namespace {

using Playing = Game::GameStatePlaying;
constexpr int FOUR_MINUTES = 240 * 60;

bool Pressable(const Qel::UIButton* button) {
  // Its screen takes touches only once it has finished showing.
  return button && button->Interactable() && button->GetSceneObject()->ActiveInHierarchy() &&
         engine::CanvasGroup::EffectiveInteractable(*button->GetSceneObject()) &&
         engine::CanvasGroup::EffectiveBlocksRaycasts(*button->GetSceneObject());
}

// Runs frames until `done` holds; false after `frames`.
template <typename Done>
bool Until(GameHarness& h, Done done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    h.RunFrames(1);
  }
  return done();
}

// A finger's tap on the button once it can be pressed; false when it never could.
bool Tap(GameHarness& h, Qel::UIButton* button) {
  if (!Until(
          h, [button] { return Pressable(button); }, 300))
    return false;
  TapAt(h, ScreenPointOf(button->GetSceneObject()), 2);
  return true;
}

using game_flow::StoredBalance;

class ScreensPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Boot());
    ui = Game::Screens();
    ASSERT_NE(ui, nullptr);
    bot = engine::SceneObject::Create("bot")->AddComponent<AutoplayBot>();
    bot->SetUseScreens(false);  // the test presses the buttons itself
    bot->SetOutput([](const std::string&) {});
  }
  Playing* Current() const { return Game::State()->GetCurrentState<Playing>(); }
  bool AtHome() const { return Game::State()->CurrentStateID() == GameStateHome::ID; }

  GameHarness h;
  Qel::Ui* ui = nullptr;
  AutoplayBot* bot = nullptr;
};

TEST_F(ScreensPlayTest, AFirstPlayCountsItsRewardInTheStatusBarAndOpensItsZonesMap) {
  const Qel::CatalogItemDefinition* bonsai = Game::Inventory()->GetCatalogItemById("bonsai");
  Playing::EntryData entry(bonsai, Playing::EntryPoint::CHOSEN);
  Game::State()->SwitchState(Playing::ID, &entry);
  const int coinsBefore = Game::Inventory()->GetCurrency("st");
  const int energy = Game::Inventory()->GetCurrency("en");

  // The status bar shows up with the old balance and counts the level's blobs onto it.
  Qel::UiStatus* status = ui->Status();
  ASSERT_TRUE(Until(
      h, [status] { return status->IsShowing(); }, FOUR_MINUTES))
      << "the level never finished";
  EXPECT_EQ(status->m_meterSoft->GetCurrentValue(), coinsBefore);
  EXPECT_EQ(ui->InGame()->m_title->Text(), "Bonsai");
  const int blobs = static_cast<int>(Current()->Level()->Tracks().size());
  ASSERT_TRUE(Until(
      h, [] { return Game::State()->CurrentStateID() == GameStateCollection::ID; }, 60 * 60))
      << "the new dream did not open its zone's map";
  EXPECT_EQ(Game::State()->GetState<GameStateCollection>()->CurrentLevelZoneId(), "forest");
  EXPECT_EQ(status->m_meterSoft->GetCurrentValue(), coinsBefore + blobs) << "counted before leaving";
  EXPECT_EQ(StoredBalance(h.Store(), "st"), coinsBefore + blobs);
  EXPECT_EQ(Game::Inventory()->GetCurrency("en"), energy) << "the way to the map costs nothing";
  EXPECT_FALSE(ui->InGame()->AreCompleteButtonsShown());
}

TEST_F(ScreensPlayTest, PauseStopsTimeUntilTheContinueButtonOrTheBackKeyAndLeaveGoesHome) {
  // A second play, so the level has a pause button (the tutorial has none).
  const Qel::CatalogItemDefinition* bonsai = Game::Inventory()->GetCatalogItemById("bonsai");
  Game::Inventory()->AwardItem(bonsai, 1);
  Game::Stats()->AdjustStat("levelsCompleted", 1.0f);
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::SKIN_SELECT);  // "leave" shows from then on
  Playing::EntryData entry(bonsai, Playing::EntryPoint::CHOSEN);
  Game::State()->SwitchState(Playing::ID, &entry);
  ASSERT_TRUE(Until(
      h, [this] { return Current()->IntroFinished(); }, 900));

  Qel::UIButton* pause = ui->InGame()->m_pauseButton;
  ASSERT_TRUE(Tap(h, pause));
  h.RunFrames(30);
  EXPECT_TRUE(Current()->IsPaused());
  EXPECT_TRUE(ui->Pause()->IsShowing());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

  // The back key presses the pause screen's continue button.
  engine::Input::PressBack();
  ASSERT_TRUE(Until(
      h, [this] { return !Current()->IsPaused(); }, 120))
      << "the back key did not resume";
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(Until(
      h, [this] { return !ui->Pause()->IsShowing(); }, 60))
      << "the pause screen stayed up";

  ASSERT_TRUE(Tap(h, pause));
  ASSERT_TRUE(Until(
      h, [this] { return Current()->IsPaused() && ui->Pause()->IsShowing(); }, 60));
  ASSERT_TRUE(Tap(h, ui->Pause()->m_continueButton));
  ASSERT_TRUE(Until(
      h, [this] { return !Current()->IsPaused() && !ui->Pause()->IsShowing(); }, 120));
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

  // The pause screen's "leave" goes home, for free.
  const int energy = Game::Inventory()->GetCurrency("en");
  ASSERT_TRUE(Tap(h, pause));
  ASSERT_TRUE(Until(
      h, [this] { return Current()->IsPaused() && ui->Pause()->IsShowing(); }, 60));
  ASSERT_TRUE(Tap(h, ui->Pause()->m_quitButton));
  ASSERT_TRUE(Until(
      h, [this] { return AtHome(); }, 600));
  h.RunFrames(2);  // the time scale follows on the next frame
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(Game::Inventory()->GetCurrency("en"), energy);
}

}  // namespace
