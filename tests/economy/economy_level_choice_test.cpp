// The economy's choice of the level to offer: unfinished and initial levels, new levels early and on
// the repeat schedule, the second zone after three levels of the first, no immediate repeats, small
// levels first for new players, the fall-back; plus the tracking of plays, the new-day test, the
// new-level chance and the per-player unlock order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "economy/level_repeat_schedule.h"
#include "economy_test_fixture.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace economy_test {
namespace {

// Runs the economy's level choice under fixed random states and checks the outcome against the
// fixture's level table. One long simulation goes through the whole cycle of choosing,
// registering, owning and completing, while the shorter tests set ownership and play counts
// directly and sample the choice through Choices. Ownership is the shared state behind these
// rules: it separates new levels from repeats, opens further zones and decides whether
// RegisterLevelPlay counts a repeat, so a play is registered before its level is owned. The last
// tests cover the separate per-player unlock order.
constexpr int RUNS = 40;  // random states tried for each choice

int CountUnownedWinnable(const Inventory& inventory) {
  return static_cast<int>(std::count_if(Levels().begin(), Levels().end(),
                                        [&](const FixtureLevel& l) { return !inventory.IsUnlocked(l.id); }));
}

// The ids chosen over RUNS different random states.
std::multiset<std::string> Choices(EconomyManager& economy, int numLevelsPlayed, int numRepeats) {
  std::multiset<std::string> ids;
  for (int run = 0; run < RUNS; ++run) {
    // Seeds 1000 to 1039 give the same sample on each test run. Nothing is registered or owned
    // between draws, so they share one ownership and play history.
    engine::Random::InitState(1000 + run);
    const Qel::CatalogItemDefinition* level = economy.SelectLevelToPlayRandomInternal(numLevelsPlayed, numRepeats);
    // A null choice is kept as an empty id, so the result has RUNS entries and a count equal to
    // RUNS means that one level won each draw.
    ids.insert(level ? level->Id : "");
  }
  return ids;
}

TEST_F(EconomyTest, ASimulatedRunOfPlaysFollowsTheLevelRules) {
  engine::Random::InitState(2024);
  // Built from the economy's own constants and this player's seed, so it can tell independently
  // when the economy should find a new level due.
  const LevelRepeatSchedule schedule(EconomyManager::LEVELSELECT_INITIAL_INTERVAL, EconomyManager::LEVELSELECT_EXPONENT,
                                     EconomyManager::LEVELSELECT_RANDOM_RANGE, EconomyManager::UserSeed(m_userId));
  engine::LogCapture capture;
  std::vector<std::string> played;
  int repeatsWhileNewOnesWereLeft = 0;
  for (int play = 0; play < 300; ++play) {
    const int started = play;
    // This count, and the ownership test below, must be read before RegisterLevelPlay and Own
    // change them.
    const int repeatsBefore = State().numRepeatLevels;
    const bool newOnesLeft = CountUnownedWinnable(*m_inventory) > 0;
    const Qel::CatalogItemDefinition* level = m_economy->SelectLevelToPlayRandom();
    ASSERT_NE(level, nullptr) << play;
    const bool repeat = m_inventory->IsUnlocked(level->Id);
    if (started < LevelRepeatSchedule::ALWAYS_NEW_BELOW_PLAYS) {
      EXPECT_FALSE(repeat) << "play " << play;
    }
    if (repeat && newOnesLeft) {
      ++repeatsWhileNewOnesWereLeft;
      // The check goes one way: a repeat while new levels are left requires that none was due, but
      // a new level ahead of schedule is accepted.
      EXPECT_FALSE(schedule.WantsNewLevel(started, repeatsBefore))
          << "a repeat when a new level was due, play " << play;
    }
    if (!played.empty()) {
      EXPECT_NE(level->Id, played.back()) << "immediate repeat at play " << play;
    }

    m_stats->AdjustStat(StatDefines::TOTAL_LEVELS_STARTED, 1.0f);
    // Registering comes before Own because a new level must still be unowned here to reset
    // numRepeatLevels to 0. Owned first, it would be counted as a repeat.
    m_economy->RegisterLevelPlay(level);
    EXPECT_EQ(State().numRepeatLevels, repeat ? repeatsBefore + 1 : 0) << play;
    Own(level->Id);
    m_economy->OnLevelComplete();
    played.push_back(level->Id);
  }
  EXPECT_EQ(played[0], "bonsai") << "the initial level comes first";
  EXPECT_EQ(ZoneOf(played[1]), "forest");
  EXPECT_EQ(ZoneOf(played[2]), "forest");
  EXPECT_NE(ZoneOf(played[3]), "forest") << "a second zone opens after three levels of the first";
  EXPECT_TRUE(IsSmallLevel(played[1]) && IsSmallLevel(played[2])) << "small levels first for a new player";
  EXPECT_GT(repeatsWhileNewOnesWereLeft, 5) << "repeats come between new levels";
  EXPECT_EQ(CountUnownedWinnable(*m_inventory), 0) << "every level is reached in the end";
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

TEST_F(EconomyTest, NewLevelsEarlyAndOnTheScheduleRepeatsInBetween) {
  Own("bonsai");
  Own("acorn");
  struct Case {
    int numLevelsPlayed;
    int numRepeats;
    bool expectNew;
  };
  // At 40 plays, no repeats so far leads to a repeat, while 20 in a row make a new level due; at
  // 150 plays a single repeat is not yet enough.
  const Case cases[] = {{0, 0, true}, {5, 0, true}, {40, 0, false}, {40, 20, true}, {150, 1, false}};
  for (const Case& c : cases)
    for (const std::string& id : Choices(*m_economy, c.numLevelsPlayed, c.numRepeats)) {
      EXPECT_EQ(ZoneOf(id), "forest") << "one zone under way: " << id;
      EXPECT_EQ(!m_inventory->IsUnlocked(id), c.expectNew) << id << " after " << c.numLevelsPlayed << " plays";
    }
}

TEST_F(EconomyTest, ASecondZoneOpensAfterThreeLevelsOfTheFirst) {
  struct Case {
    std::vector<std::string> owned;
    bool secondZone;
  };
  const Case cases[] = {{{"bonsai"}, false}, {{"bonsai", "acorn"}, false}, {{"bonsai", "acorn", "fern"}, true}};
  for (const Case& c : cases) {
    m_inventory->GetOwnedItems().ClearAllOwned();
    for (const std::string& id : c.owned) Own(id);
    std::set<std::string> zones;
    for (const std::string& id : Choices(*m_economy, 3, 0)) {
      EXPECT_FALSE(m_inventory->IsUnlocked(id)) << id;
      zones.insert(ZoneOf(id));
    }
    // With three forest levels owned, moss, willow and birch are still unowned, yet no choice
    // falls on them; with one or two owned, forest is still offered.
    EXPECT_EQ(zones.count("forest") == 0, c.secondZone) << c.owned.size() << " owned";
    if (c.secondZone) {
      EXPECT_EQ(zones.size(), 2u) << "ocean and space both open";
    }
  }
}

TEST_F(EconomyTest, TheLevelJustPlayedIsNotOfferedWhileAnotherCandidateExists) {
  Own("bonsai");
  m_economy->RegisterLevelPlay(Item("bonsai"));
  // These counts ask for a repeat and bonsai is the one owned level, so it is offered in all 40
  // draws although it was just played.
  EXPECT_EQ(Choices(*m_economy, 40, 0).count("bonsai"), static_cast<size_t>(RUNS)) << "the only repeat there is";

  Own("acorn");
  m_economy->RegisterLevelPlay(Item("acorn"));
  EXPECT_EQ(Choices(*m_economy, 40, 0).count("bonsai"), static_cast<size_t>(RUNS));
}

TEST_F(EconomyTest, SmallLevelsComeFirstWhileFewerThanEightWereStarted) {
  Own("bonsai");  // forest's unowned levels: acorn and moss (small), fern and willow (medium), birch
  for (int played : {1, 7})
    for (const std::string& id : Choices(*m_economy, played, 99))
      EXPECT_TRUE(IsSmallLevel(id)) << id << " at " << played;
  // The limit lies between 7 and 8 starts. The 99 repeats make a new level due, and one larger
  // level among the draws is enough, since small ones may still be chosen.
  const auto later = Choices(*m_economy, 8, 99);
  EXPECT_TRUE(std::any_of(later.begin(), later.end(), [](const std::string& id) { return !IsSmallLevel(id); }));
}

TEST_F(EconomyTest, WithNoCandidateARandomOwnedLevelIsPlayed) {
  struct Case {
    bool ownEverything;
    bool errorLogged;
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    m_inventory->GetOwnedItems().ClearAllOwned();
    Own("dusty");  // its zone is not on the map
    if (c.ownEverything)
      for (const FixtureLevel& l : Levels()) Own(l.id);
    engine::LogCapture capture;
    // These counts ask for a repeat. In the first case the one owned level is off the map, so
    // nothing qualifies and the fall-back returns dusty with an error, although unowned levels
    // exist. With the table's levels owned too, a level is found without that error.
    const Qel::CatalogItemDefinition* level = m_economy->SelectLevelToPlayRandomInternal(40, 0);
    ASSERT_NE(level, nullptr);
    if (!c.ownEverything) {
      EXPECT_EQ(level->Id, "dusty");
    }
    EXPECT_EQ(capture.Contains(engine::LogLevel::Error,
                               "No valid items for selection! Should only happen if all items are unlocked. If not, "
                               "should work this out."),
              c.errorLogged);
  }
}

TEST_F(EconomyTest, AnUnfinishedNewLevelAndTheInitialLevelsComeFirst) {
  nlohmann::json economy = EconomyFixture();
  economy["m_initialLevels"] = {"moss", "nosuchlevel", "coral"};
  Start(economy);
  EXPECT_EQ(m_economy->SelectLevelToPlayRandom()->Id, "moss");
  Own("moss");
  EXPECT_EQ(m_economy->SelectLevelToPlayRandom()->Id, "coral");
  // Registered but not owned makes star an unfinished level, which outranks coral, the initial
  // level still waiting. Owning star hands the turn back to coral.
  m_economy->RegisterLevelPlay(Item("star"));  // started, not completed
  EXPECT_EQ(m_economy->SelectLevelToPlayRandom()->Id, "star");
  Own("star");
  EXPECT_EQ(m_economy->SelectLevelToPlayRandom()->Id, "coral");
}

TEST_F(EconomyTest, RepeatsInARowAreCountedAndTheRecentPlaysKeepFive) {
  Own("bonsai");
  m_economy->RegisterLevelPlay(Item("bonsai"));
  m_economy->RegisterLevelPlay(Item("bonsai"));
  EXPECT_EQ(State().numRepeatLevels, 2);
  m_economy->RegisterLevelPlay(Item("acorn"));
  EXPECT_EQ(State().numRepeatLevels, 0);
  for (const char* id : {"moss", "fern", "willow", "birch"}) m_economy->RegisterLevelPlay(Item(id));
  // Seven plays were registered and the list keeps the last five, oldest first, so both bonsai
  // entries have dropped out.
  EXPECT_EQ(State().lastLevels, (std::vector<std::string>{"acorn", "moss", "fern", "willow", "birch"}));
  EXPECT_EQ(State().lastLevelPlayed, "birch");
}

TEST_F(EconomyTest, ANewDayStartsAtMidnightAfterTheLastCompletion) {
  m_clock.Set(engine::DateTime::FromParts(2026, 3, 14, 9, 0, 0));
  m_economy->OnLevelComplete();
  EXPECT_FALSE(m_economy->IsNewDay());
  EXPECT_FALSE(m_economy->IsNewDay(engine::DateTime::FromParts(2026, 3, 14, 23, 59, 59)));
  // The calendar date decides, not a span of 24 hours: only about fifteen hours separate 9:00 from
  // this time.
  EXPECT_TRUE(m_economy->IsNewDay(engine::DateTime::FromParts(2026, 3, 15, 0, 0, 1)));
  m_clock.Set(engine::DateTime::FromParts(2026, 3, 15, 0, 0, 1));
  EXPECT_TRUE(m_economy->IsNewDay());
}

TEST_F(EconomyTest, TheNewLevelChanceFollowsTheLevelsStarted) {
  struct Case {
    int started;
    int percent;
  };
  for (const Case& c : {Case{0, 100}, Case{3, 100}, Case{10, 75}, Case{30, 61}, Case{100, 40}}) {
    SetLevelsStarted(c.started);
    EXPECT_EQ(m_economy->EstimatePercentageChanceOfNewLevel(), c.percent) << c.started;
  }
}

// ---- Unlock order

int CountSize(const std::vector<const Qel::CatalogItemDefinition*>& order, int size) {
  return static_cast<int>(std::count_if(order.begin(), order.end(), [&](const Qel::CatalogItemDefinition* e) {
    return Qel::InventoryCatalogCustomData::GetCustomData<Qel::InventoryCatalogCustomData::Level>(e)->size ==
           static_cast<Qel::SizeCategory>(size);
  }));
}

TEST_F(EconomyTest, TheUnlockOrderStartsWithTheFirstLevelAndIsTheSameForAPlayer) {
  engine::Random::InitState(5);
  const engine::Random::State before = engine::Random::GetState();
  const auto& order = m_economy->GetUnlockableLevelsInOrder();
  ASSERT_EQ(order.size(), Levels().size() + 1) << "every level but the hand-picked tutorial";
  EXPECT_EQ(order.front()->Id, "bonsai");
  EXPECT_EQ(m_economy->GetLevelUnlockOrder(Item("bonsai")), 0);
  EXPECT_EQ(m_economy->GetLevelUnlockOrder(Item("tutorial")), -1);
  EXPECT_EQ(m_economy->CalcUnlockOrder(0, EconomyManager::UserSeed(m_userId)), order);
  // Working out the order must leave the global random state as it was; otherwise a mere look at
  // the order would shift later level draws.
  EXPECT_EQ(engine::Random::GetState(), before);
  Restart();
  EXPECT_EQ(m_economy->GetUnlockableLevelsInOrder(), m_economy->CalcUnlockOrder(0, EconomyManager::UserSeed(m_userId)));
}

TEST_F(EconomyTest, ASizeTestPutsItsSizeFirst) {
  for (int test : {1, 2, 3}) {
    const auto order = m_economy->CalcUnlockOrder(test, 77);
    const int size = test - 1;
    const int tested = CountSize(order, size);
    EXPECT_EQ(order.front()->Id, "bonsai");
    // bonsai (small) took the first place; the level it displaced went to bonsai's old place.
    const int from = size == 0 ? 0 : 1;
    // The bound is the number of levels of that size. If there were four medium ones, places 1 to
    // 3 would be checked, because the fourth is the one bonsai displaced.
    for (int i = from; i < tested; ++i)
      EXPECT_EQ(
          static_cast<int>(
              Qel::InventoryCatalogCustomData::GetCustomData<Qel::InventoryCatalogCustomData::Level>(order[i])->size),
          size)
          << "test " << test << " place " << i;
  }
}

}  // namespace
}  // namespace economy_test
