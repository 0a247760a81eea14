// Prize turns played in the real game, one after another, with the bot launching at moments of
// its own choosing: every turn ends with a prize, nine in ten of them 5-20 s of game time after the
// launch and none after more than 30 s (the table is tuned for that); its coins, its prize and the
// next prizes reach the save as they happen, and a restart brings back the same. The figures of
// the turns are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_state_machine.h"
#include "economy/catalog_item_definition.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay_bot.h"
#include "game/game.h"
#include "prize/game_state_prize.h"
#include "prize/prize_machine.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "support/game_harness.h"

namespace {

// The sanitizer build checks the same paths for memory faults on fewer turns, too few to judge the
// share of 5-20 s turns by (one turn in fifty or so falls outside).
#if defined(__SANITIZE_ADDRESS__)
constexpr int TURNS = 25;
constexpr bool JUDGE_SHARE = false;
#else
constexpr int TURNS = 200;
constexpr bool JUDGE_SHARE = true;
#endif
// Game seconds from the launch to the win.
constexpr float SHORTEST_TURN = 5.0f;
constexpr float LONGEST_TURN = 20.0f;
constexpr float NEVER_ABOVE = 30.0f;
constexpr int WITHIN_PERCENT = 90;  // of the turns, at least, between the shortest and the longest

int StoredBalance(engine::PreferenceStore& store, const std::string& code) {
  const nlohmann::json b = nlohmann::json::parse(store.GetString(code, "{}"));
  return b.value("serverBal", 0) + b.value("localBal", 0) + b.value("syncBal", 0);
}

std::string PrimaryId(const EconomyManager& economy) {
  const auto* primary = economy.GetPrizeBySlot(PrizeSlot::PRIMARY);
  return primary ? primary->Id : std::string();
}

// The home screen offers a turn while a winnable skin stands in the primary slot. Turns of one
// player until then, at most `maxTurns`; the number played. Each ends with the checks above (the
// game seconds from its launch to its win go to `seconds`), and a restart brings back what the
// last turn left.
int PlayOnePlayer(int maxTurns, std::vector<std::string>& lines, std::vector<float>& seconds) {
  GameHarness h;
  EXPECT_TRUE(h.Boot());
  ::Inventory& inventory = *Game::Inventory();
  ::EconomyManager& economy = *Game::EconomyManager();
  // As the home screen does once the player can pay a turn: the secondary prizes join the primary.
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::PRIZES);
  economy.RefreshPrizes();
  inventory.AddSoft(maxTurns * economy.CostPrizeMachine());
  inventory.SaveNow();
  auto* bot = engine::SceneObject::Create("bot")->AddComponent<AutoplayBot>();
  bot->SetOutput([&lines](const std::string& line) { lines.push_back(line); });
  auto* prize = Game::State()->GetState<GameStatePrize>();
  std::optional<GameStatePrize::TurnResult> result;
  prize->OnTurnFinished.Add([&result](const GameStatePrize::TurnResult& r) { result = r; });

  int turns = 0;
  for (; turns < maxTurns && economy.GetPrizeBySlot(PrizeSlot::PRIMARY); ++turns) {
    SCOPED_TRACE("turn " + std::to_string(turns));
    const int coinsBefore = inventory.GetCurrency("st");
    bool paid = false;
    economy.DoPlayPrizeFlow([&paid](bool ok) { paid = ok; });
    h.RunFrames(1);
    EXPECT_TRUE(paid);
    if (!paid) break;
    Game::State()->SwitchState(GameStatePrize::ID);
    result.reset();
    double launchedAt = -1.0;
    double wonAt = -1.0;
    for (int frame = 0; frame < 120 * 60 && !result; ++frame) {
      if (launchedAt < 0.0 && prize->HasLaunched()) launchedAt = engine::Time::GetTime();
      if (wonAt < 0.0 && prize->Machine() && prize->Machine()->State() == PrizeMachine::PrizeState::COMPLETED)
        wonAt = engine::Time::GetTime();
      h.RunFrames(1);
    }
    EXPECT_TRUE(result) << "no prize within two minutes";
    if (!result) break;
    EXPECT_GE(launchedAt, 0.0);
    EXPECT_GT(wonAt, launchedAt);
    seconds.push_back(static_cast<float>(wonAt - launchedAt));
    EXPECT_FALSE(result->prizeId.empty());
    EXPECT_EQ(result->coinsAfter, coinsBefore - economy.CostPrizeMachine() + result->coinsWon);
    // The forced write: the coins, the prize and the next prizes are in the file already.
    EXPECT_EQ(StoredBalance(h.Store(), "st"), result->coinsAfter);
    if (result->prizeId == economy.SelectSecondaryPrize()) {
      EXPECT_EQ(StoredBalance(h.Store(), "en"), inventory.GetCurrency("en")) << "the bundle's energy is not saved";
    } else {
      EXPECT_TRUE(inventory.GetOwnedItemById(result->prizeId)) << result->prizeId;
      EXPECT_NE(h.Store().GetString("inventory").find(result->prizeId), std::string::npos) << result->prizeId;
    }
    for (int frame = 0; frame < 60 * 60 && Game::State()->CurrentStateID() == GameStatePrize::ID; ++frame)
      h.RunFrames(1);
    EXPECT_NE(Game::State()->CurrentStateID(), GameStatePrize::ID) << "the turn never ended";
  }

  const int coins = inventory.GetCurrency("st");
  const int energy = inventory.GetCurrency("en");
  const int owned = inventory.GetNumOwnedSkins();
  const std::string primary = PrimaryId(economy);
  const std::string stored = h.Store().GetString("Economy");
  engine::Destroy(bot->GetSceneObject());
  EXPECT_TRUE(h.Restart());
  EXPECT_EQ(Game::Inventory()->GetCurrency("st"), coins);
  EXPECT_EQ(Game::Inventory()->GetCurrency("en"), energy);
  EXPECT_EQ(Game::Inventory()->GetNumOwnedSkins(), owned);
  EXPECT_EQ(PrimaryId(*Game::EconomyManager()), primary);
  h.Quit();
  return turns;
}

float Percentile(std::vector<float> v, float p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<float>(v.size() - 1))];
}

TEST(PrizeTurnsTest, TurnsAtRandomMomentsEndWithAPrizeInFiveToTwentySecondsAndAreSavedAsTheyGo) {
  std::vector<std::string> lines;
  std::vector<float> seconds;
  int played = 0;
  int players = 0;
  while (played < TURNS && players < 20 && !HasFailure()) {
    const int wanted = TURNS - played;
    const int turns = PlayOnePlayer(wanted, lines, seconds);
    EXPECT_TRUE(turns == wanted || turns > 5) << "a new player's prizes ran out after " << turns << " turns";
    played += turns;
    ++players;
  }
  EXPECT_GE(played, TURNS);
  EXPECT_EQ(static_cast<int>(lines.size()), played) << "one line per turn";
  ASSERT_FALSE(seconds.empty());

  const auto within =
      std::count_if(seconds.begin(), seconds.end(), [](float s) { return s >= SHORTEST_TURN && s <= LONGEST_TURN; });
  const int share = static_cast<int>(100 * within / static_cast<long>(seconds.size()));
  const auto shorter = std::count_if(seconds.begin(), seconds.end(), [](float s) { return s < SHORTEST_TURN; });
  std::printf("[ turns ] %zu in the game: game s p10 %.1f p50 %.1f p90 %.1f max %.1f, %d%% in 5-20 s (%ld shorter)\n",
              seconds.size(), Percentile(seconds, 0.1f), Percentile(seconds, 0.5f), Percentile(seconds, 0.9f),
              Percentile(seconds, 1.0f), share, static_cast<long>(shorter));
  if (JUDGE_SHARE) {
    EXPECT_GE(share, WITHIN_PERCENT) << "turns of 5-20 s of game time";
  }
  EXPECT_LE(Percentile(seconds, 1.0f), NEVER_ABOVE) << "the longest turn";
}

}  // namespace
