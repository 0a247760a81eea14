// The home state in the real game: the entry order of a first start, the first-zone sequence after
// the first dream, the line the dream catcher settles on (a quote on a new day, the prize reminder
// every third entry, else the tally), taps ignored while a transition runs, and a new player's
// first five dreams played from the home screen by touches on its buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_state_machine.h"
#include "collection/dream_catcher.h"
#include "collection/game_state_home.h"
#include "collection/level_zone_node.h"
#include "economy/catalog_item_definition.h"
#include "economy/currency_codes.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay_bot.h"
#include "game/game.h"
#include "game/player_save.h"
#include "level/playing/game_state_playing.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "support/game_flow.h"
#include "support/game_harness.h"
#include "support/ui_taps.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_hint_button.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_options.h"
#include "ui/screens/ui_shop.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_base.h"
#include "ui/ui_dialog_manager.h"
#include "util/localisation/localisation.h"

namespace {

using Home = GameStateHome;
using Playing = GameStatePlaying;

using game_flow::Dialog;
using game_flow::HomeSettled;
using game_flow::RunUntil;
using game_flow::RunUntilHome;
using game_flow::SECOND;
using game_flow::StoredBalance;
using game_flow::TapDialogButton;

Home* HomeState() { return Game::State()->GetState<Home>(); }
Qel::UiHome* HomeScreen() { return Game::Screens()->Home(); }

float Stat(const char* key) { return Qel::GameQel::Stats()->GetStatPersistent(key); }

// A player who has completed `levels` dreams (and owns the first ones), as the save would have it.
void MakeReturningPlayer(int levels) {
  ::Inventory& inventory = *Game::Inventory();
  const char* owned[] = {"bonsai", "acorn", "fern", "moss", "willow"};
  for (int i = 0; i < levels && i < 5; ++i) inventory.AwardItem(inventory.GetCatalogItemById(owned[i]), 1);
  Qel::GameQel::Stats()->SetStat(StatDefines::TOTAL_LEVELS_COMPLETED, static_cast<float>(levels));
  for (int i = 0; i < levels; ++i) Game::GetPlayerSave()->IncrementLevel();
}

TEST(GameStateHomeTest, AFirstStartWelcomesThePlayerAndGoesStraightIntoBonsai) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  Game::State()->SwitchState(Home::ID);
  ASSERT_TRUE(RunUntil(h, [] { return Dialog() != nullptr; }, 2 * SECOND));
  EXPECT_FALSE(HomeState()->GetDreamCatcher()->GetSceneObject()->ActiveSelf()) << "the dream catcher waits";
  EXPECT_EQ(Game::State()->CurrentStateID(), Home::ID) << "nothing starts before the welcome is answered";
  ASSERT_TRUE(TapDialogButton(h));
  ASSERT_TRUE(RunUntil(h, [] { return Game::State()->CurrentStateID() == Playing::ID; }, 2 * SECOND));
  EXPECT_FALSE(HomeScreen()->IsShowing()) << "the home screen is never shown to a new player";
  const Playing* playing = Game::State()->GetState<Playing>();
  ASSERT_NE(playing->Level(), nullptr);
  EXPECT_EQ(Game::Inventory()->GetCurrency(Qel::CurrencyCodes::ENERGY), 5) << "the first dream is free";
}

// After the first dream the home screen opens the first zone before it shows its buttons; later
// entries show them after the dream catcher's short settle.
TEST(GameStateHomeTest, TheFirstZoneOpensBeforeTheButtonsAfterTheFirstDreamOnly) {
  for (int levels : {1, 2}) {
    SCOPED_TRACE(levels);
    GameHarness h;
    ASSERT_TRUE(h.Boot());
    MakeReturningPlayer(levels);
    Game::State()->SwitchState(Home::ID);
    int frames = 0;
    ASSERT_TRUE(RunUntil(h, [&frames] { ++frames; return HomeScreen()->IsShowing(); }, 20 * SECOND));
    if (levels == 1) EXPECT_GT(frames, 7 * SECOND) << "the new-zone sequence runs first";
    else EXPECT_LT(frames, 2 * SECOND);
    // Later entries open the nodes of the zones the player owns a level of.
    const LevelZoneNode* forest = HomeState()->GetDreamCatcher()->GetNode("forest");
    ASSERT_NE(forest, nullptr);
    if (levels == 2) {
      EXPECT_TRUE(forest->IsOpen());
    }
  }
}

TEST(GameStateHomeTest, ThePrizeReminderComesOnTheSecondFifthAndEighthEntries) {
  for (int entries = 1; entries <= 9; ++entries)
    EXPECT_EQ(Home::IsPrizeReminderEntry(true, entries), entries == 2 || entries == 5 || entries == 8) << entries;
  EXPECT_FALSE(Home::IsPrizeReminderEntry(false, 2));
}

// A returning player who can pay a prize turn: the first entry of a new day shows a quote, then the
// reminder every third entry and the tally otherwise; a new UTC day brings the next quote.
TEST(GameStateHomeTest, TheDreamCatcherSettlesOnAQuoteAReminderOrTheTally) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  MakeReturningPlayer(3);
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::DREAMSCAPE);
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::PRIZES);
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::NEW_ZONE_INTRO);
  Game::Inventory()->AddSoft(100);
  const std::string reminder = Qel::Localisation::Localise("GAME/PRIZE_REMINDER");
  const std::string tally = Qel::Localisation::LocaliseWithInsertions("GAME/DREAM_TALLY", 3);
  std::vector<std::string> texts;
  for (int entry = 1; entry <= 5; ++entry) {
    Game::State()->SwitchState(Home::ID);
    ASSERT_TRUE(RunUntil(h, HomeSettled, 20 * SECOND)) << "entry " << entry;
    texts.push_back(HomeState()->GetDreamCatcher()->Text());
  }
  EXPECT_NE(texts[0].find(Qel::Localisation::Localise("GAME/TODAYS_QUOTE")), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1], reminder);
  EXPECT_EQ(texts[2], tally);
  EXPECT_EQ(texts[3], tally);
  EXPECT_EQ(texts[4], reminder);
  EXPECT_EQ(Stat(StatDefines::QUOTE_NUMBER), 1.0f);

  h.Clock().AdvanceSeconds(24.0 * 3600.0);
  Game::State()->SwitchState(Home::ID);
  ASSERT_TRUE(RunUntil(h, HomeSettled, 20 * SECOND));
  const std::string nextQuote = HomeState()->GetDreamCatcher()->Text();
  EXPECT_NE(nextQuote.find(Qel::Localisation::Localise("GAME/TODAYS_QUOTE")), std::string::npos);
  EXPECT_NE(nextQuote, texts[0]) << "the next quote in the player's order";
  EXPECT_EQ(Stat(StatDefines::QUOTE_NUMBER), 2.0f);
}

// Once start is tapped the way out is under way: a second start, a zone and the prize button do
// nothing, and the play is paid once.
TEST(GameStateHomeTest, TapsAreIgnoredWhileATransitionRuns) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  MakeReturningPlayer(2);
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::DREAMSCAPE);
  Game::Inventory()->AddSoft(100);
  Game::State()->SwitchState(Home::ID);
  ASSERT_TRUE(RunUntil(h, HomeSettled, 20 * SECOND));
  const int energy = Game::Inventory()->GetCurrency(Qel::CurrencyCodes::ENERGY);
  const int coins = Game::Inventory()->GetCurrency(Qel::CurrencyCodes::SOFT);
  Home* home = HomeState();
  home->OnTapStart();
  ASSERT_FALSE(home->IsIdle());
  h.RunFrames(SECOND / 2);
  home->OnTapStart();
  home->OnTapPrize();
  home->OnTapLevelZone("forest", {0.0f, 0.0f});
  EXPECT_FALSE(Dialog()) << "no prize flow";
  ASSERT_TRUE(RunUntil(h, [] { return Game::State()->CurrentStateID() == Playing::ID; }, 15 * SECOND));
  EXPECT_EQ(Game::Inventory()->GetCurrency(Qel::CurrencyCodes::ENERGY), energy - 1);
  EXPECT_EQ(Game::Inventory()->GetCurrency(Qel::CurrencyCodes::SOFT), coins);
}

// What a restart would find: the stats, the player save's level and the energy as stored.
struct Stored {
  int levelsCompleted = 0;
  int energy = 0;
  int gems = 0;
};

Stored ReadStore(GameHarness& h) {
  Stored s;
  const nlohmann::json stats = nlohmann::json::parse(h.Store().GetString("stats", "{}"), nullptr, false);
  if (stats.is_object() && stats.contains("m_keys")) {
    const auto& keys = stats["m_keys"];
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == StatDefines::TOTAL_LEVELS_COMPLETED) s.levelsCompleted = static_cast<int>(stats["m_values"][i].get<float>());
  }
  s.energy = StoredBalance(h.Store(), Qel::CurrencyCodes::ENERGY);
  s.gems = StoredBalance(h.Store(), Qel::CurrencyCodes::PREMIUM);
  return s;
}

// A new player from the first start through five dreams, every one begun by a touch on the home
// screen's start button (the first by the welcome's button); the bot only flies the orb.
TEST(HomeLoopTest, ANewPlayerPlaysFiveDreamsFromTheHomeScreenByTouch) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  auto* bot = engine::SceneObject::Create("bot")->AddComponent<AutoplayBot>();
  bot->SetUseScreens(false);
  bot->SetOutput([](const std::string&) {});
  // The prize machine's own hint is left out: this player goes from dream to dream.
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::PRIZES);
  Game::State()->SwitchState(Home::ID);
  ASSERT_TRUE(TapDialogButton(h)) << "the welcome";
  ::Inventory& inventory = *Game::Inventory();
  const int startEnergy = inventory.GetCurrency(Qel::CurrencyCodes::ENERGY);
  int expectedEnergy = startEnergy;
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_TRUE(RunUntil(h, [] { return Game::State()->CurrentStateID() == Playing::ID; }, 30 * SECOND));
    EXPECT_EQ(inventory.GetCurrency(Qel::CurrencyCodes::ENERGY), expectedEnergy);
    ASSERT_TRUE(RunUntilHome(h, 240 * SECOND)) << "played and back home";
    const Stored stored = ReadStore(h);
    EXPECT_EQ(stored.levelsCompleted, level) << "saved as it was won";
    EXPECT_EQ(Game::GetPlayerSave()->CurrentLevel(), level);
    EXPECT_EQ(stored.energy, inventory.GetCurrency(Qel::CurrencyCodes::ENERGY));
    if (level == 5) break;
    if (level == 3) {
      // Half an hour later one unit has come back, counted once a second while home is idle.
      const int before = inventory.GetCurrency(Qel::CurrencyCodes::ENERGY);
      h.Clock().AdvanceSeconds(30.0 * 60.0 + 1.0);
      h.RunFrames(2 * SECOND);
      EXPECT_EQ(inventory.GetCurrency(Qel::CurrencyCodes::ENERGY), before + 1);
      // Then out of energy: the start button offers gems for energy, and a touch says yes.
      inventory.SpendCurrency(Qel::CurrencyCodes::ENERGY, inventory.GetCurrency(Qel::CurrencyCodes::ENERGY));
      const int gems = inventory.GetCurrency(Qel::CurrencyCodes::PREMIUM);
      TapAt(h, ScreenPointOf(HomeScreen()->StartButton()->GetSceneObject()), 2);
      ASSERT_TRUE(TapDialogButton(h)) << "the conversion";
      ASSERT_TRUE(RunUntil(h, [] { return Game::State()->CurrentStateID() == Playing::ID; }, 30 * SECOND));
      EXPECT_LT(inventory.GetCurrency(Qel::CurrencyCodes::PREMIUM), gems);
      EXPECT_EQ(ReadStore(h).gems, inventory.GetCurrency(Qel::CurrencyCodes::PREMIUM));
      expectedEnergy = inventory.GetCurrency(Qel::CurrencyCodes::ENERGY);
      ASSERT_TRUE(RunUntilHome(h, 240 * SECOND));
      ++level;
      EXPECT_EQ(ReadStore(h).levelsCompleted, level);
    }
    // A hint may dim the screen around the start button; the touch goes to the button either way.
    expectedEnergy = inventory.GetCurrency(Qel::CurrencyCodes::ENERGY) - 1;
    TapAt(h, ScreenPointOf(HomeScreen()->StartButton()->GetSceneObject()), 2);
  }
  EXPECT_EQ(Stat(StatDefines::TOTAL_LEVELS_STARTED), 5.0f);
}

}  // namespace

namespace {

// Once the second zone's hint has been shown, the shop and the options sit in the home screen's
// corner: each opens by a touch over a home screen that steps aside, and its back button brings
// the home screen back with the dream catcher.
TEST(GameStateHomeTest, TheShopAndTheOptionsOpenByTouchAndGoBackHome) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  MakeReturningPlayer(3);
  for (const char* point : {OnboardingTriggers::DREAMSCAPE, OnboardingTriggers::PRIZES, OnboardingTriggers::NEW_ZONE_INTRO,
                            OnboardingTriggers::OPTIONS_AND_SHOP})
    Game::Onboarding()->AcknowledgePoint(point);
  Game::State()->SwitchState(Home::ID);
  ASSERT_TRUE(RunUntil(h, HomeSettled, 20 * SECOND));
  Qel::UiScreen* shop = Game::Screens()->Shop();
  Qel::UiScreen* options = Game::Screens()->Options();
  const engine::SceneObject* shopButton = HomeScreen()->ShopButton()->GetSceneObject();
  const engine::SceneObject* optionsButton = HomeScreen()->m_shopAndOptionsContainer->Find("OptionsButton");
  ASSERT_NE(optionsButton, nullptr);
  struct Case {
    const engine::SceneObject* button;
    Qel::UiScreen* screen;
    Qel::UIButton* back;
  };
  for (const Case& c : {Case{shopButton, shop, Game::Screens()->Shop()->m_backButton},
                        Case{optionsButton, options, Game::Screens()->Options()->m_backButton}}) {
    SCOPED_TRACE(c.screen->GetSceneObject()->Name());
    TapAt(h, ScreenPointOf(c.button), 2);
    ASSERT_TRUE(RunUntil(h, [&c] { return c.screen->IsShowing() && !c.screen->HasPendingTransitions(); }, 5 * SECOND));
    EXPECT_FALSE(HomeScreen()->IsShowing());
    EXPECT_FALSE(HomeState()->GetDreamCatcher()->IsShown()) << "the dream catcher steps aside";
    TapAt(h, ScreenPointOf(c.back->GetSceneObject()), 2);
    ASSERT_TRUE(RunUntil(h, HomeSettled, 5 * SECOND));
    EXPECT_FALSE(c.screen->IsShowing());
    EXPECT_TRUE(HomeState()->GetDreamCatcher()->IsShown());
  }
}

}  // namespace
