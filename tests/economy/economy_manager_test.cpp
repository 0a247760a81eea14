// The economy's energy refill (also across closed time) and its clock, the energy-full notification,
// new remote numbers and the energy that follows the cap, the play costs, the saved "Economy" record
// and the authored record "economyManager".
#include "economy/economy_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_test_fixture.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace economy_test {
namespace {

using std::chrono::minutes;
// Held as int64_t, so products with it are 64-bit: the seventy-year offset used further down would
// overflow a 32-bit int.
constexpr int64_t MINUTE_MS = 60 * 1000;

// Spends from a full balance, lets time pass between two runs and checks both the energy and the
// refill clock after loading. The clock moves by the time of the units given, so minutes left over
// still count towards the next unit.
TEST_F(EconomyTest, EnergyRefillsWhileTheGameIsClosedInWholeUnits) {
  struct Case {
    int spend;  // from the full 5, just before closing
    int minutesClosed;
    int energyAtStart;  // after the load step of the next run
    int clockMovedMinutes;
  };
  // With 30 minutes per unit: spending 3 leaves 2, and 95 minutes give 3 units, so energy is 5 and
  // the clock moves 90, keeping 5 minutes over. After 59 minutes one unit is given and 29 minutes
  // are kept. In the last case 600 minutes would be worth 20 units, but one was missing, so the
  // clock moves just 30.
  const Case cases[] = {{3, 95, 5, 90}, {3, 59, 3, 30}, {3, 29, 2, 0}, {1, 600, 5, 30}};
  for (const Case& c : cases) {
    // Emptying the store before Start gives each case a new player at the cap, so nothing from the
    // case before counts.
    m_save.ClearSave();
    Start();
    const int64_t closedAt = NowMillis();
    ASSERT_EQ(m_inventory->TrySpend("en", c.spend), PurchaseResult::SUCCESS);
    EXPECT_EQ(State().lastEnergyAwardedMillis, closedAt) << "leaving the cap starts the clock";

    m_clock.AdvanceMinutes(c.minutesClosed);
    Restart();
    EXPECT_EQ(Balance("en"), c.energyAtStart) << c.minutesClosed;
    EXPECT_EQ(State().lastEnergyAwardedMillis, closedAt + c.clockMovedMinutes * MINUTE_MS) << c.minutesClosed;
    // The moved clock must already be in the store, not just in memory; otherwise quitting now
    // would let the next run count the same closed time again.
    EXPECT_EQ(nlohmann::json::parse(m_save.GetStringValue("Economy"))["lastEnergyAwardedMillis"].get<int64_t>(),
              State().lastEnergyAwardedMillis);
  }
}

// Going from the cap or above to below it starts a new wait. Spending while already below must
// leave the clock alone, or each play would throw away the minutes gathered so far.
TEST_F(EconomyTest, TheRefillClockRestartsOnlyWhenEnergyLeavesTheCap) {
  struct Case {
    int energy;
    int spend;
    bool restarts;
  };
  // 6 - 1 = 5 is still at the cap, so the clock stays. 7 - 3 = 4 crosses it and restarts. 3 - 1 =
  // 2 was below all along and keeps the old base.
  const Case cases[] = {{5, 1, true}, {6, 1, false}, {7, 3, true}, {3, 1, false}, {5, 5, true}};
  for (const Case& c : cases) {
    SetBalance("en", c.energy);
    const int64_t oldBase = NowMillis() - 10 * MINUTE_MS;
    // Written after SetBalance, so whatever that change of balance did to the clock is
    // overwritten. The base lies 11 minutes back by the time of the spend, which tells a kept
    // clock from a restarted one.
    State().lastEnergyAwardedMillis = oldBase;
    m_clock.AdvanceMinutes(1);
    ASSERT_EQ(m_inventory->TrySpend("en", c.spend), PurchaseResult::SUCCESS);
    EXPECT_EQ(State().lastEnergyAwardedMillis, c.restarts ? NowMillis() : oldBase)
        << c.energy << " spending " << c.spend;
  }
}

TEST_F(EconomyTest, EnergyIsAddedOnTheTickWhenAUnitIsDue) {
  ASSERT_EQ(m_inventory->TrySpend("en", 2), PurchaseResult::SUCCESS);
  const int64_t base = NowMillis();
  m_clock.AdvanceMinutes(29);
  EXPECT_EQ(m_economy->GetNumEnergyReplenished(), 0);
  // 29 + 32 = 61 minutes since the spend, which makes 2 units due. Applying them moves the clock
  // 60 minutes, and the odd minute stays as progress.
  m_clock.AdvanceMinutes(32);
  EXPECT_EQ(m_economy->GetNumEnergyReplenished(), 2);
  m_economy->ApplyEnergyReplenish();
  EXPECT_EQ(Balance("en"), 5);
  EXPECT_EQ(State().lastEnergyAwardedMillis, base + 60 * MINUTE_MS);
  EXPECT_EQ(m_economy->GetNumEnergyReplenished(), 0);
  // The stored localBal is not the balance itself: it reads 0 here while Balance gives 5.
  EXPECT_EQ(nlohmann::json::parse(m_save.GetStringValue("en"))["localBal"].get<int>(), 0) << "the inventory was saved";
}

TEST_F(EconomyTest, TimesTillTheNextAndTheFullEnergy) {
  struct Case {
    int energy;
    int minutesSinceBase;
    std::optional<int> nextMinutes;
    std::optional<int> fullMinutes;
  };
  // At or above the cap there is no wait, so both are empty. With 3 energy and 10 minutes gone,
  // the next unit is 30 - 10 = 20 away and the second another 30, making 50. At 31 minutes the
  // next unit is overdue: its wait stops at 0, and the full time is 0 + 30, not 29.
  const Case cases[] = {
      {5, 10, std::nullopt, std::nullopt},
      {6, 10, std::nullopt, std::nullopt},
      {3, 10, 20, 50},
      {3, 31, 0, 30},
      {4, 0, 30, 30},
  };
  for (const Case& c : cases) {
    SetBalance("en", c.energy);
    State().lastEnergyAwardedMillis = NowMillis() - c.minutesSinceBase * MINUTE_MS;
    auto next = m_economy->GetTimeTillNextEnergy(m_clock.NowAntiTamper());
    auto full = m_economy->GetTimeTillFullEnergy(m_clock.NowAntiTamper());
    // An empty result becomes -1 minute on both sides. No wait in the table is negative, so a
    // missing value cannot pass for a real one.
    EXPECT_EQ(next.value_or(minutes(-1)), minutes(c.nextMinutes.value_or(-1)))
        << c.energy << " after " << c.minutesSinceBase;
    EXPECT_EQ(full.value_or(minutes(-1)), minutes(c.fullMinutes.value_or(-1)))
        << c.energy << " after " << c.minutesSinceBase;
  }
}

// At the cap the wait is a flat 24 hours. Two units short means 60 minutes, and 10 minutes later
// 50 are left.
TEST_F(EconomyTest, TheEnergyFullNotificationFiresWhenFullOrADayLater) {
  auto atCap = m_economy->OnSetFullEnergyNotification();
  ASSERT_TRUE(atCap);
  EXPECT_EQ(atCap->timeTillFire, std::chrono::hours(24));
  EXPECT_FALSE(atCap->body.empty());

  ASSERT_EQ(m_inventory->TrySpend("en", 2), PurchaseResult::SUCCESS);
  m_clock.AdvanceMinutes(10);
  auto filling = m_economy->OnSetFullEnergyNotification();
  ASSERT_TRUE(filling);
  EXPECT_EQ(filling->timeTillFire, minutes(50));
}

TEST_F(EconomyTest, TheEnergyNotificationIsRegisteredOnceTheFeatureIsReady) {
  std::vector<std::pair<int, int>> registered;
  EconomyManager::NotificationBuilder builder;
  m_economy->SetNotificationRegistrar([&](int id, int priority, EconomyManager::NotificationBuilder b) {
    registered.push_back({id, priority});
    builder = std::move(b);
  });
  // The event is sent twice on purpose: a second ready event must not register the notification
  // again.
  m_features.BroadcastGameFeatureEvent(Qel::GameFeatureEventTypes::Notifications::NOTIFICATIONS_READY, nullptr);
  m_features.BroadcastGameFeatureEvent(Qel::GameFeatureEventTypes::Notifications::NOTIFICATIONS_READY, nullptr);
  ASSERT_EQ(registered, (std::vector<std::pair<int, int>>{{1, 1}}));
  // The builder was handed out and may be called after the economy is destroyed, so it has to
  // notice that and return an empty result rather than touch the dead object.
  m_economy.reset();
  EXPECT_FALSE(builder()) << "a builder outliving the economy gives nothing";
}

TEST_F(EconomyTest, NewRemoteNumbersKeepTheEnergysDistanceToTheCap) {
  struct Case {
    int energy;  // against the old cap of 5
    int newCap;
    int expectedEnergy;
    bool clockRestarts;
  };
  // Below the cap, energy shifts by the change of cap: 3 of 5 becomes 8 of 10, and 3 of 3 would
  // become 1. At or above the old cap, a raise leaves it as it is, so 5 stays 5 of 10 and starts a
  // new wait. A cut takes the difference off, 7 - 2 = 5, and stops at 0: 1 - 3 gives 0, not -2.
  const Case cases[] = {
      {3, 10, 8, false}, {5, 10, 5, true}, {5, 3, 3, false}, {3, 3, 1, false},
      {7, 10, 7, true},  {7, 3, 5, false}, {1, 2, 0, false},
  };
  for (const Case& c : cases) {
    Start();  // the built-in cap of 5 again
    SetBalance("en", c.energy);
    const int64_t oldBase = NowMillis() - 10 * MINUTE_MS;
    State().lastEnergyAwardedMillis = oldBase;
    m_clock.AdvanceMinutes(1);
    SendRemote(R"({"maxEnergy":)" + std::to_string(c.newCap) + "}");
    EXPECT_EQ(m_economy->EconomyTesting().maxEnergy, 5) << "held until applied";
    // Returns true when a received text was waiting and uses it up, which is why the second call
    // below returns false.
    EXPECT_TRUE(m_economy->TriggerRemoteConfigUpdate());
    EXPECT_EQ(m_economy->EconomyTesting().maxEnergy, c.newCap);
    EXPECT_EQ(Balance("en"), c.expectedEnergy) << c.energy << " of 5 to a cap of " << c.newCap;
    EXPECT_EQ(State().lastEnergyAwardedMillis, c.clockRestarts ? NowMillis() : oldBase)
        << c.energy << " to " << c.newCap;
    EXPECT_FALSE(m_economy->TriggerRemoteConfigUpdate()) << "nothing new";
  }
}

TEST_F(EconomyTest, AnUnreadableRemoteTextLeavesTheNumbersAndTheEnergy) {
  SetBalance("en", 3);
  SendRemote("{maxEnergy: ten");
  // Still true, since a text was waiting, even though nothing in it could be used. The old numbers
  // stay whole and the energy is not shifted.
  EXPECT_TRUE(m_economy->TriggerRemoteConfigUpdate());
  EXPECT_EQ(m_economy->EconomyTesting().maxEnergy, 5);
  EXPECT_EQ(Balance("en"), 3);
  EXPECT_EQ(m_economy->GetInfoString(), "e:5.30.1.1.1");
}

TEST_F(EconomyTest, PlayingCostsTheRememberCostOnceEveryLevelIsOwned) {
  nlohmann::json economy = EconomyFixture();
  // The assignment replaces the whole block, so maxEnergy and the others are missing from it. The
  // two costs differ here because the usual fixture has both at 1, which would hide a switch from
  // one to the other.
  economy["m_economyRemoteConfig"] = {{"dreamCost", 1}, {"rememberCost", 2}};
  Start(economy);
  EXPECT_EQ(m_economy->EconomyTesting().maxEnergy, 5) << "members missing keep their defaults";
  EXPECT_EQ(m_economy->CostToPlay(), 1);
  // Levels() covers the three zones, while dusty and tutorial are further catalog entries of class
  // "level". The cost changes when the last of them is owned.
  for (const FixtureLevel& l : Levels()) Own(l.id);
  Own("dusty");
  EXPECT_EQ(m_economy->CostToPlay(), 1) << "the tutorial is still locked";
  Own("tutorial");
  EXPECT_EQ(m_economy->CostToPlay(), 2);
  EXPECT_EQ(m_economy->CostToRemember(), 2);
  // Unlike CostToPlay, this text does not switch to the remember cost.
  EXPECT_EQ(m_economy->GetLevelPlayCost(), "1");
}

TEST_F(EconomyTest, TheSavedRecordHasItsMembersInOrderAndReadsBackTheSame) {
  ASSERT_EQ(m_inventory->TrySpend("en", 1), PurchaseResult::SUCCESS);
  m_economy->RegisterLevelPlay(Item("acorn"));
  // No SaveState call follows: the record has to be in the store by the time these calls return.
  m_economy->OnLevelComplete();
  const std::string text = m_save.GetStringValue("Economy");
  // ordered_json keeps members as they stand in the text. Plain nlohmann::json sorts them by name,
  // so it could not show the order they were written in.
  const auto stored = nlohmann::ordered_json::parse(text);

  std::vector<std::string> members;
  for (const auto& [name, value] : stored.items()) members.push_back(name);
  EXPECT_EQ(members, (std::vector<std::string>{"lastLevelCompleteMillis", "lastEnergyAwardedMillis", "numRepeatLevels",
                                               "lastLevelPlayed", "prizeRolloverState", "prizes"}));
  EXPECT_EQ(stored["prizeRolloverState"].dump(), R"({"rolloverTime":0,"referenceTime":0})");
  ASSERT_EQ(stored["prizes"].size(), 6u);
  for (const auto& prize : stored["prizes"]) {
    std::vector<std::string> fields;
    for (const auto& [name, value] : prize.items()) fields.push_back(name);
    EXPECT_EQ(fields, (std::vector<std::string>{"itemId", "state"}));
  }
  EXPECT_EQ(stored["lastLevelPlayed"], "acorn");
  EXPECT_EQ(stored["lastLevelCompleteMillis"].get<int64_t>(), NowMillis());

  Restart();
  EXPECT_TRUE(State().lastLevels.empty()) << "the recent plays are kept for one run only";
  EXPECT_EQ(State().lastLevelPlayed, "acorn");
  m_economy->SaveState();
  // The test clock has not moved since the first save, so no refill changes the record and the two
  // texts can be compared character by character.
  EXPECT_EQ(m_save.GetStringValue("Economy"), text);
}

TEST_F(EconomyTest, AnUnreadableSavedRecordStartsAfresh) {
  // The text lacks its closing brace, so it fails as JSON before the type of the member matters.
  m_save.SetStringValue("Economy", R"({"numRepeatLevels":"many")");
  engine::LogCapture capture;
  Restart();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Saved state \"Economy\" could not be read"));
  EXPECT_EQ(State().numRepeatLevels, 0);
  EXPECT_EQ(State().prizes.size(), 6u) << "new prizes were picked";
}

// A refill clock far ahead of now (a device clock once set years ahead) would stop the refill until
// now caught up; up to a day ahead it stands, as a clock turned back must gain nothing.
TEST_F(EconomyTest, ARefillClockMoreThanADayAheadIsSetBackToNow) {
  struct Case {
    const char* name;
    int64_t aheadMillis;
    bool setBack;
  };
  // The middle case lies one minute past the limit of a day. The last lies within it, so it must
  // load unchanged and without a warning.
  const Case cases[] = {
      {"seventy years", 70LL * 365 * 24 * 60 * MINUTE_MS, true},
      {"a day and a minute", (24 * 60 + 1) * MINUTE_MS, true},
      {"half a day", 12 * 60 * MINUTE_MS, false},
  };
  for (const Case& c : cases) {
    SetBalance("en", 2);
    const int64_t base = NowMillis() + c.aheadMillis;
    State().lastEnergyAwardedMillis = base;
    // Restart saves the inventory but not the economy, so state written through State() must be
    // saved here to reach the next run.
    m_economy->SaveState();
    engine::LogCapture capture;
    Restart();
    EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "Saved \"Economy\": lastEnergyAwardedMillis = " +
                                                              std::to_string(base) + " is more than a day ahead"),
              c.setBack)
        << c.name;
    EXPECT_EQ(State().lastEnergyAwardedMillis, c.setBack ? NowMillis() : base) << c.name;
    m_clock.AdvanceMinutes(30);
    m_economy->ApplyEnergyReplenish();
    // Thirty minutes after a reset one unit is due, 2 + 1 = 3. A base half a day ahead is still in
    // the future then, so the energy stays at 2.
    EXPECT_EQ(Balance("en"), c.setBack ? 3 : 2) << c.name;
  }
}

TEST_F(EconomyTest, ANegativeRunOfRepeatsIsTakenAsNone) {
  State().numRepeatLevels = -4;
  m_economy->SaveState();
  engine::LogCapture capture;
  Restart();
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Warning, "Saved \"Economy\": numRepeatLevels = -4 is a negative count"));
  EXPECT_EQ(State().numRepeatLevels, 0);
  Own("acorn");
  m_economy->RegisterLevelPlay(Item("acorn"));
  // Counting starts from the corrected 0. Had -4 been kept, one more repeat would give -3.
  EXPECT_EQ(State().numRepeatLevels, 1);
}

TEST_F(EconomyTest, TheAuthoredRecordGivesTheFirstLevelsAndSkins) {
  // The asset root is shared by the whole process, so it is remembered here and put back straight
  // after the load, before any check can fail.
  const auto previous = engine::Resources::AssetRoot();
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  auto authored = EconomyManager::Load(*m_inventory, &m_save);
  engine::Resources::SetAssetRoot(previous);
  EXPECT_EQ(authored->InitialLevels().front(), "bonsai");
  EXPECT_EQ(authored->InitialLevels().size(), 5u);
  // The fixture's own skin list is compared with the authored one, so changing either alone fails
  // here.
  EXPECT_EQ(authored->InitialSkins(), InitialSkins());
  EXPECT_EQ(authored->InitialSkinCount(), 4);
  EXPECT_EQ(authored->GetInfoString(), "e:5.30.1.1.1");
  EXPECT_EQ(authored->CostPrizeMachine(), 30);
  EXPECT_FLOAT_EQ(authored->GetSecondsPerEnergyRestore(), 1800.0f);
}

}  // namespace
}  // namespace economy_test
