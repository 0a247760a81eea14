// The play and prize flows with scripted dialog answers: paying with energy or coins, the gem
// conversions accepted, declined or overtaken by a spend, the restore-energy and prize-entry
// dialogs with their shop buttons, the analytics events of each answer, and the null dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy_test_fixture.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "support/temp_folder.h"

namespace economy_test {
namespace {

using Qel::DialogResult;
using Strings = std::vector<std::string>;

class EconomyFlowsTest : public EconomyTest {
 protected:
  // Clears the last result first, so that an empty value afterwards means the callback has not
  // come, which FAIL could not tell.
  void PlayLevel(PlayLevelFlow variation = PlayLevelFlow::HOME_NORMAL) {
    m_levelResult.reset();
    m_economy->DoPlayLevelFlow([this](PlayGameResult r) { m_levelResult = r; }, variation);
  }
  void PlayPrize() {
    m_prizeResult.reset();
    m_economy->DoPlayPrizeFlow([this](bool r) { m_prizeResult = r; });
  }
  const ScriptedDialogs::Shown& LastDialog() const { return m_dialogs.shown.back(); }

  std::optional<PlayGameResult> m_levelResult;
  std::optional<bool> m_prizeResult;
};

// The fixture starts with 5 energy and a level costs 1. No dialog and no analytics event belongs
// to a plain payment.
TEST_F(EconomyFlowsTest, WithEnoughEnergyTheLevelIsPaidAtOnce) {
  PlayLevel();
  EXPECT_EQ(m_levelResult, PlayGameResult::SUCCESS);
  EXPECT_EQ(Balance("en"), 4);
  EXPECT_TRUE(m_dialogs.shown.empty());
  EXPECT_TRUE(m_events.empty());
}

TEST_F(EconomyFlowsTest, ARememberedLevelCostsTheRememberCost) {
  nlohmann::json economy = EconomyFixture();
  economy["m_economyRemoteConfig"] = {{"dreamCost", 1}, {"rememberCost", 3}};
  // Starts the economy again so that these costs apply. From 5 energy the remembered level takes 3
  // and leaves 2, then a normal one takes 1.
  Start(economy);
  PlayLevel(PlayLevelFlow::HOME_REMEMBERING);
  EXPECT_EQ(m_levelResult, PlayGameResult::SUCCESS);
  EXPECT_EQ(Balance("en"), 2);
  PlayLevel(PlayLevelFlow::HOME_NORMAL);
  EXPECT_EQ(Balance("en"), 1);
}

TEST_F(EconomyFlowsTest, ShortOfEnergyTheGemConversionIsOffered) {
  struct Case {
    const char* name;
    DialogResult answer;
    bool gemsSpentMeanwhile;
    PlayGameResult result;
    int energy, gems;
    Strings events;
    bool highlightStaysOn;
  };
  // Ten gems buy five energy. Accepting takes gems from 25 to 15 and energy from 0 to 5, and
  // reports NEED_TALLY: the level's own cost is not taken here. In the last case the gems drop to
  // 5 while the dialog waits, so the balance must be checked again when the answer arrives.
  const Case cases[] = {
      {"accepted",
       DialogResult::YES,
       false,
       PlayGameResult::NEED_TALLY,
       5,
       15,
       {"energy_conv_shown", "energy_conv_success"},
       true},
      {"declined",
       DialogResult::NO,
       false,
       PlayGameResult::FAIL,
       0,
       25,
       {"energy_conv_shown", "energy_conv_decline"},
       false},
      {"gems gone",
       DialogResult::YES,
       true,
       PlayGameResult::FAIL,
       0,
       5,
       {"energy_conv_shown", "energy_conv_no_currency"},
       true},
  };
  for (const Case& c : cases) {
    // A cleared save and a new start bring back the 25 gems. Dialogs and events gather across
    // cases, so both are emptied too.
    m_save.ClearSave();
    Start();
    m_dialogs = ScriptedDialogs();
    m_events.clear();
    SetBalance("en", 0);
    PlayLevel();
    ASSERT_TRUE(m_dialogs.Waiting()) << c.name;
    EXPECT_FALSE(m_levelResult) << "the flow waits for the answer";
    EXPECT_TRUE(m_dialogs.highlighted);
    EXPECT_EQ(LastDialog().kind, "conversion");
    EXPECT_EQ(LastDialog().title, "GAME/NO_ENERGY_TITLE");
    EXPECT_EQ(LastDialog().body, "GAME/NO_ENERGY_GEMS");
    EXPECT_EQ(LastDialog().sourceAmount, 10);
    EXPECT_EQ(LastDialog().destinationAmount, 5);
    EXPECT_TRUE(LastDialog().isEnergyPrompt);
    if (c.gemsSpentMeanwhile) SetBalance("pr", 5);
    m_dialogs.Reply(c.answer);
    EXPECT_EQ(m_levelResult, c.result) << c.name;
    EXPECT_EQ(Balance("en"), c.energy) << c.name;
    EXPECT_EQ(Balance("pr"), c.gems) << c.name;
    EXPECT_EQ(m_events, c.events) << c.name;
    EXPECT_EQ(m_dialogs.highlighted, c.highlightStaysOn) << c.name;
  }
}

TEST_F(EconomyFlowsTest, ShortOfEnergyAndGemsTheRestoreEnergyDialogIsShown) {
  struct Case {
    PlayLevelFlow variation;
    DialogResult answer;
    bool shopButton;
    int shopOpened;
    Strings events;
  };
  // Nine gems are one short of the price, so no conversion is offered. The answer OTHER is the
  // shop button, which the dialog leaves out during a level. Either answer ends in FAIL, since the
  // energy is still missing.
  const Case cases[] = {
      {PlayLevelFlow::HOME_NORMAL, DialogResult::NO, true, 0, {"energy_prompt_shown", "energy_prompt_decline"}},
      {PlayLevelFlow::HOME_NORMAL, DialogResult::OTHER, true, 1, {"energy_prompt_shown", "energy_prompt_shop"}},
      {PlayLevelFlow::INGAME, DialogResult::NO, false, 0, {"energy_prompt_shown", "energy_prompt_decline"}},
  };
  for (const Case& c : cases) {
    m_dialogs = ScriptedDialogs();
    m_events.clear();
    SetBalance("en", 0);
    SetBalance("pr", 9);
    PlayLevel(c.variation);
    ASSERT_TRUE(m_dialogs.Waiting());
    EXPECT_EQ(LastDialog().kind, "restoreEnergy");
    EXPECT_EQ(LastDialog().destinationAmount, 5) << "the energy cap is shown";
    EXPECT_EQ(LastDialog().showShopButton, c.shopButton);
    m_dialogs.Reply(c.answer);
    EXPECT_EQ(m_levelResult, PlayGameResult::FAIL);
    EXPECT_EQ(m_dialogs.shopOpened, c.shopOpened);
    EXPECT_FALSE(m_dialogs.highlighted);
    EXPECT_EQ(m_events, c.events);
    EXPECT_EQ(Balance("pr"), 9);
  }
}

TEST_F(EconomyFlowsTest, WithEnoughCoinsThePrizeTurnIsPaidAtOnce) {
  PlayPrize();
  EXPECT_EQ(m_prizeResult, true);
  EXPECT_EQ(Balance("st"), 190);
  EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(EconomyFlowsTest, ShortOfCoinsGemsCanPayForThePrizeTurn) {
  struct Case {
    const char* name;
    DialogResult answer;
    bool gemsSpentMeanwhile;
    bool result;
    int gems;
    Strings events;
  };
  // Thirty coins are worth three gems, ten coins to a gem. The gems pay for the turn directly: 20
  // become 17 and the coins stay at 0. When they are gone by the time of the answer, the flow
  // fails with a log line and, unlike the energy conversion, no further event.
  const Case cases[] = {
      {"accepted", DialogResult::YES, false, true, 17, {"prize_conv_shown", "prize_conv_success"}},
      {"declined", DialogResult::NO, false, false, 20, {"prize_conv_shown", "prize_conv_decline"}},
      {"gems gone", DialogResult::YES, true, false, 2, {"prize_conv_shown"}},
  };
  for (const Case& c : cases) {
    m_dialogs = ScriptedDialogs();
    m_events.clear();
    SetBalance("st", 0);
    SetBalance("pr", 20);
    PlayPrize();
    ASSERT_TRUE(m_dialogs.Waiting()) << c.name;
    EXPECT_EQ(LastDialog().kind, "conversion");
    EXPECT_EQ(LastDialog().title, "GAME/INSUFFICIENT_COINS_TITLE");
    EXPECT_EQ(LastDialog().body, "GAME/INSUFFICIENT_COINS_BODY");
    EXPECT_EQ(LastDialog().sourceAmount, 3);
    EXPECT_EQ(LastDialog().destinationAmount, 30);
    EXPECT_FALSE(LastDialog().isEnergyPrompt);
    if (c.gemsSpentMeanwhile) SetBalance("pr", 2);
    engine::LogCapture capture;
    m_dialogs.Reply(c.answer);
    EXPECT_EQ(m_prizeResult, c.result) << c.name;
    EXPECT_EQ(Balance("pr"), c.gems) << c.name;
    EXPECT_EQ(Balance("st"), 0) << "no coins are spent or added";
    EXPECT_EQ(m_events, c.events) << c.name;
    EXPECT_EQ(capture.Contains(engine::LogLevel::Info, "Insufficient gems"), c.gemsSpentMeanwhile) << c.name;
  }
}

TEST_F(EconomyFlowsTest, ShortOfCoinsAndGemsThePrizeEntryDialogIsShown) {
  struct Case {
    DialogResult answer;
    int shopOpened;
    Strings events;
  };
  // The events are compared in order, and here the answer's event comes before the shown event,
  // the reverse of the other prompts.
  const Case cases[] = {
      {DialogResult::NO, 0, {"prize_prompt_buy_decline", "prize_prompt_buy_shown"}},
      {DialogResult::OTHER, 1, {"prize_prompt_buy_shop", "prize_prompt_buy_shown"}},
  };
  for (const Case& c : cases) {
    m_dialogs = ScriptedDialogs();
    m_events.clear();
    SetBalance("st", 29);
    SetBalance("pr", 2);
    PlayPrize();
    ASSERT_TRUE(m_dialogs.Waiting());
    EXPECT_EQ(LastDialog().kind, "prizeEntry");
    EXPECT_EQ(LastDialog().title, "GAME/PRIZEMACHINE_IAP_TITLE");
    EXPECT_EQ(LastDialog().body, "GAME/PRIZEMACHINE_IAP_BODY");
    m_dialogs.Reply(c.answer);
    EXPECT_EQ(m_prizeResult, false);
    EXPECT_EQ(m_dialogs.shopOpened, c.shopOpened);
    EXPECT_EQ(m_events, c.events);
    EXPECT_EQ(Balance("st"), 29);
  }
}

// At ten coins to a gem a turn of 5 coins would round down to 0 gems. The price is held at one gem
// or more, so a player with none gets the prize-entry dialog instead of a free turn.
TEST_F(EconomyFlowsTest, ATurnUnderTenCoinsStillCostsAGem) {
  nlohmann::json economy = EconomyFixture();
  economy["m_economyRemoteConfig"] = {{"prizeCost", 5}};
  Start(economy);
  SetBalance("st", 0);
  SetBalance("pr", 0);
  PlayPrize();
  ASSERT_TRUE(m_dialogs.Waiting());
  EXPECT_EQ(LastDialog().kind, "prizeEntry") << "no free conversion for zero gems";
  m_dialogs.Reply(DialogResult::NO);
  EXPECT_EQ(m_prizeResult, false);
}

TEST_F(EconomyFlowsTest, WithoutDialogsEveryPromptAnswersNo) {
  // Without dialogs the flow takes a no at once: the result is there when PlayLevel returns, the
  // events are logged as for a declined offer, and the 25 gems stay unspent although they would
  // cover the price.
  m_economy->SetDialogs(nullptr);
  SetBalance("en", 0);
  PlayLevel();
  EXPECT_EQ(m_levelResult, PlayGameResult::FAIL);
  EXPECT_EQ(Balance("pr"), 25);
  EXPECT_EQ(m_events, (Strings{"energy_conv_shown", "energy_conv_decline"}));
  SetBalance("st", 0);
  PlayPrize();
  EXPECT_EQ(m_prizeResult, false);
}

TEST_F(EconomyFlowsTest, AnAnswerAfterTheEconomyIsGoneChangesNothing) {
  SetBalance("en", 0);
  PlayLevel();
  ASSERT_TRUE(m_dialogs.Waiting());
  // The waiting dialog can still be answered after the economy is destroyed. The answer must have
  // no effect, so the caller gets no result at all, not even FAIL, and the gems stay.
  m_economy.reset();
  m_dialogs.Reply(DialogResult::YES);
  EXPECT_FALSE(m_levelResult);
  EXPECT_EQ(Balance("pr"), 25);
}

// ---- What is paid reaches the disk at once

// The folder of the store's file, made before the fixture's store opens it there.
struct DiskFolder {
  test_support::TempFolder m_folder{"economy"};
};

// The economy over a file-backed store. Each operation is checked against a second store opened on
// the same file while the game's objects still live, as a game started after a kill -9 would be.
class EconomyOnDiskTest : private DiskFolder, public EconomyTest {
 protected:
  // Base classes are built in the order they are listed, so the folder exists before the store is
  // opened in it, and it is removed after the economy fixture is destroyed. Swapping the two bases
  // would break that.
  EconomyOnDiskTest() : EconomyTest(engine::PreferenceStore::OpenFile(m_folder.Path().string())) {}

  // What a game started on the file now would read, against what this one holds.
  void ExpectOnDisk(const std::string& name) {
    // Nothing is flushed here: whatever the first store still keeps in memory is absent from this
    // reading and fails the comparison.
    auto disk = engine::PreferenceStore::OpenFile(m_folder.Path().string());
    Qel::GameSave diskSave(disk.get());
    std::unique_ptr<Inventory> restarted = Inventory::Create(CatalogFixture(), &diskSave);
    for (const char* code : {"pr", "en", "st"})
      EXPECT_EQ(restarted->GetCurrency(code), Balance(code)) << name << ": " << code;
    EXPECT_EQ(OwnedIds(*restarted), OwnedIds(*m_inventory)) << name;
    const std::string economy = disk->GetString("Economy");
    ASSERT_FALSE(economy.empty()) << name;
    // The time of the last energy award is compared as well as the balance, since a stale time
    // could let a restarted game award the same energy again.
    EXPECT_EQ(nlohmann::json::parse(economy)["lastEnergyAwardedMillis"].get<int64_t>(), State().lastEnergyAwardedMillis)
        << name;
  }
  static std::vector<std::string> OwnedIds(const Inventory& inventory) {
    std::vector<std::string> ids;
    for (const auto& item : inventory.GetOwnedItems().GetItems()) ids.push_back(item->Id);
    return ids;
  }
};

TEST_F(EconomyOnDiskTest, EverySpendAndAwardIsFlushedBeforeItReturns) {
  struct Case {
    const char* name;
    std::function<void()> setUp;  // not flushed: the operation must write the whole state
    std::function<void()> operation;
    const char* code;
    int balance;  // in memory after the operation
  };
  std::optional<PlayGameResult> level;
  std::optional<bool> prize;
  // The lambdas go through m_economy at the moment of the call, which matters because each case
  // calls Start again.
  auto playLevel = [&](PlayLevelFlow flow) { m_economy->DoPlayLevelFlow([&](PlayGameResult r) { level = r; }, flow); };
  auto playPrize = [&] { m_economy->DoPlayPrizeFlow([&](bool r) { prize = r; }); };
  auto none = [] {};
  const Case cases[] = {
      {"energy for the next level", none, [&] { playLevel(PlayLevelFlow::INGAME); }, "en", 4},
      {"energy for a level from home", none, [&] { playLevel(PlayLevelFlow::HOME_NORMAL); }, "en", 4},
      {"coins for a prize turn", none, playPrize, "st", 190},
      {"gems instead of coins", [&] { SetBalance("st", 0); },
       [&] {
         playPrize();
         m_dialogs.Reply(DialogResult::YES);
       },
       "pr", 22},
      {"gems for energy", [&] { SetBalance("en", 0); },
       [&] {
         playLevel(PlayLevelFlow::INGAME);
         m_dialogs.Reply(DialogResult::YES);
       },
       "en", 5},
      {"energy refilled on a tick",
       [&] {
         // Spending leaves 3 of 5, and 61 minutes are enough for the two missing points. A failed
         // ASSERT would leave just this lambda, not the test.
         ASSERT_EQ(m_inventory->TrySpend("en", 2), PurchaseResult::SUCCESS);
         m_clock.AdvanceMinutes(61);
       },
       [&] { m_economy->ApplyEnergyReplenish(); }, "en", 5},
      {"energy refilled while the game was closed",
       [&] {
         // Acts out a game that saved and quit with 2 energy: inventory and economy state go into
         // the save before ForceWrite puts it on disk. The 95 minutes pass after that, so Start
         // has to award three points and write them itself.
         ASSERT_EQ(m_inventory->TrySpend("en", 3), PurchaseResult::SUCCESS);
         m_inventory->Save();
         m_economy->SaveState();
         m_save.ForceWrite();
         m_clock.AdvanceMinutes(95);
       },
       [&] { Start(); }, "en", 5},
      {"energy moved to a new cap",
       [&] {
         // Raising the cap from 5 to 10 moves the energy by the same 5, from 3 to 8.
         SetBalance("en", 3);
         SendRemote(R"({"maxEnergy":10})");
       },
       [&] { ASSERT_TRUE(m_economy->TriggerRemoteConfigUpdate()); }, "en", 8},
      {"a purchase with gems", none, [&] { m_inventory->PurchaseItemNonIap(Item("rechargeEnergy"), "pr"); }, "pr", 15},
      {"coins cleared from the debug panel", none, [&] { m_inventory->DebugClearCurrency("st"); }, "st", 0},
  };
  for (const Case& c : cases) {
    // Wiping the file first matters: values left by the case before could otherwise make a missing
    // write look done.
    m_save.ClearSave();
    ASSERT_TRUE(m_save.ForceWrite());
    Start();
    c.setUp();
    c.operation();
    EXPECT_EQ(Balance(c.code), c.balance) << c.name;
    EXPECT_FALSE(m_dialogs.Waiting()) << c.name;
    // Nothing may save between the operation and this check, or it would no longer show that the
    // operation flushed by itself.
    ExpectOnDisk(c.name);
  }
  EXPECT_EQ(level, PlayGameResult::NEED_TALLY) << "the last level played was bought with gems";
  EXPECT_EQ(prize, true);
}

}  // namespace
}  // namespace economy_test
