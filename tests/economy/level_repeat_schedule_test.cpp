// The repeat schedule of the level choice and the new-level chance that the screens show.
#include "economy/level_repeat_schedule.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace {

// Pins down a schedule that mixes new levels with repeats: a static estimate gives the chance of a
// new level, and a seeded object says whether one is due from a play count and a repeat count. The
// estimate is checked against fixed percentages, while interval widths are read from the object
// and checked by how they relate to its other answers.
constexpr float INITIAL = 1.7f;
constexpr float EXPONENT = 1.05f;
constexpr float RANDOM_SHARE = 0.5f;

TEST(LevelRepeatScheduleTest, NewLevelChanceByLevelsStarted) {
  struct Case {
    int levelsStarted;
    int percent;
  };
  const Case cases[] = {{0, 100}, {5, 100}, {10, 75}, {30, 61}, {100, 40}};
  for (const Case& c : cases)
    EXPECT_EQ(LevelRepeatSchedule::EstimatePercentageChanceOfNewLevel(c.levelsStarted, INITIAL, EXPONENT), c.percent)
        << c.levelsStarted;
}

TEST(LevelRepeatScheduleTest, TheChanceNeverRisesAsPlaysGoOn) {
  int previous = 100;
  for (int n = 0; n < 400; ++n) {
    int chance = LevelRepeatSchedule::EstimatePercentageChanceOfNewLevel(n, INITIAL, EXPONENT);
    EXPECT_LE(chance, previous) << n;
    previous = chance;
  }
}

TEST(LevelRepeatScheduleTest, EarlyPlaysAlwaysWantANewLevel) {
  LevelRepeatSchedule schedule(INITIAL, EXPONENT, RANDOM_SHARE, 4242);
  for (int n = 0; n < LevelRepeatSchedule::ALWAYS_NEW_BELOW_PLAYS; ++n) EXPECT_TRUE(schedule.WantsNewLevel(n, 50)) << n;
}

TEST(LevelRepeatScheduleTest, RepeatsFillTheIntervalBeforeTheNextNewLevel) {
  LevelRepeatSchedule schedule(INITIAL, EXPONENT, RANDOM_SHARE, 4242);
  for (int n : {6, 20, 60, 150}) {
    // The width counts the new level too: with a width of 5, a repeat count of 3 must give false
    // and 4 must give true. Asking the schedule for its width keeps the check independent of what
    // the seed yields.
    const int width = schedule.IntervalWidthAt(n);
    ASSERT_GE(width, 1) << n;
    EXPECT_FALSE(schedule.WantsNewLevel(n, width - 2)) << n;
    EXPECT_TRUE(schedule.WantsNewLevel(n, width - 1)) << n;
  }
  // The intervals widen: later in a player's history more repeats come between new levels.
  EXPECT_GT(schedule.IntervalWidthAt(150), schedule.IntervalWidthAt(6));
}

TEST(LevelRepeatScheduleTest, TheSameSeedGivesTheSameScheduleAndLeavesTheGeneratorAlone) {
  engine::Random::InitState(77);
  // Taken before both constructors, so random draws there or in the width queries would show in
  // the final comparison.
  const engine::Random::State before = engine::Random::GetState();
  LevelRepeatSchedule a(INITIAL, EXPONENT, RANDOM_SHARE, 99);
  LevelRepeatSchedule b(INITIAL, EXPONENT, RANDOM_SHARE, 99);
  for (int n = 0; n < 200; n += 7) EXPECT_EQ(a.IntervalWidthAt(n), b.IntervalWidthAt(n)) << n;
  EXPECT_EQ(engine::Random::GetState(), before);
}

}  // namespace
