// Widening intervals, plain and with random starts.
#include "util/random/expanding_interval.h"
#include "util/random/expanding_interval_random.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/random.h"

namespace {

using Qel::ExpandingInterval;
using Qel::ExpandingIntervalRandom;

// The start of interval n is the sum of the n widths before it, each width being the previous one
// times the exponent.
TEST(ExpandingIntervalTest, StartsOfIntervals) {
  struct Case {
    int n;
    float initial, exponent, start;
  };
  // With initial 1 and exponent 2, three widths 1 + 2 + 4 put the start at 7. Exponent 1 keeps the
  // widths equal, 2 + 2 + 2 = 6, and needs its own row because the closed form of the sum would
  // divide by zero there. No widths precede interval 0, so it starts at 0.
  const Case cases[] = {
      {3, 2.0f, 1.0f, 6.0f}, {3, 1.0f, 2.0f, 7.0f}, {0, 1.7f, 1.05f, 0.0f}, {1, 1.7f, 1.05f, 1.7f},
      {2, 1.7f, 1.05f, 1.7f + 1.785f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ExpandingInterval::GetExpandingInterval(c.n, c.initial, c.exponent), c.start, 1e-4f) << c.n;
    EXPECT_NEAR(ExpandingInterval(c.initial, c.exponent).GetIntervalStart(c.n), c.start, 1e-4f) << c.n;
  }
}

TEST(ExpandingIntervalTest, ExponentBelowOneIsRefused) {
  for (float exponent : {0.5f, 0.0f, -2.0f}) {
    // EXPECT_THROW cannot show the message, so the exception is caught by hand to compare its text
    // as well as its type.
    try {
      ExpandingInterval::GetExpandingInterval(3, 1.0f, exponent);
      ADD_FAILURE() << "no error for " << exponent;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "GetExpandingInterval exponent must be >= 1");
    }
    EXPECT_THROW(ExpandingInterval::GetExpandingIntervalInverse(3.0f, 1.0f, exponent), std::invalid_argument);
  }
}

TEST(ExpandingIntervalTest, InverseGivesTheIntervalNumber) {
  for (float exponent : {1.0f, 1.05f, 2.0f}) {
    ExpandingInterval interval(1.7f, exponent);
    for (int n = 0; n < 12; ++n) EXPECT_NEAR(interval.GetIntervalNumber(interval.GetIntervalStart(n)), n, 1e-3f);
    // The number in between is fractional but not linear: with exponent 2 the starts are 25.5 and
    // 52.7, and their midpoint 39.1 maps to about 4.58. Only the bounds 4 and 5 are therefore
    // checked.
    float midway = (interval.GetIntervalStart(4) + interval.GetIntervalStart(5)) / 2.0f;
    EXPECT_GT(interval.GetIntervalNumber(midway), 4.0f);
    EXPECT_LT(interval.GetIntervalNumber(midway), 5.0f);
  }
}

TEST(ExpandingIntervalRandomTest, SameStartEveryTimeAndGlobalUntouched) {
  engine::Random::InitState(10);
  const engine::Random::State before = engine::Random::GetState();
  ExpandingIntervalRandom schedule(1.7f, 1.05f, 0.5f, 123456);
  // Exact equality of two calls in a row shows that a start depends on n and the seed, not on how
  // many queries came before.
  for (int n = 0; n < 30; ++n) EXPECT_EQ(schedule.GetIntervalStart(n), schedule.GetIntervalStart(n));
  EXPECT_EQ(engine::Random::GetState(), before);
  ExpandingIntervalRandom again(1.7f, 1.05f, 0.5f, 123456);
  for (int n = 0; n < 30; ++n) EXPECT_EQ(again.GetIntervalStart(n), schedule.GetIntervalStart(n));
}

// The third argument is the largest share of its own width by which a start may move; the plain
// schedule gives the unmoved positions to measure against.
TEST(ExpandingIntervalRandomTest, StartsMoveForwardByAShareOfTheirWidth) {
  ExpandingInterval plain(1.7f, 1.05f);
  ExpandingIntervalRandom schedule(1.7f, 1.05f, 0.5f, 99);
  ExpandingIntervalRandom fixed(1.7f, 1.05f, 0.0f, 99);
  for (int n = 0; n < 40; ++n) {
    float s = plain.GetIntervalStart(n);
    float width = plain.GetIntervalStart(n + 1) - s;
    float moved = schedule.GetIntervalStart(n);
    // Intervals 0 and 1 keep their plain starts. For n = 2 the plain start is 3.485 and the width
    // about 1.874, so the moved start may lie anywhere up to about 4.422.
    if (n <= 1) {
      EXPECT_EQ(moved, s) << n;
    }
    EXPECT_GE(moved, s) << n;
    EXPECT_LE(moved, s + 0.5f * width + 1e-5f) << n;
    EXPECT_EQ(fixed.GetIntervalStart(n), s) << n;
    // The width is measured between moved starts, so it can differ from the plain width.
    EXPECT_FLOAT_EQ(schedule.GetIntervalWidth(n), schedule.GetIntervalStart(n + 1) - moved);
  }
}

TEST(ExpandingIntervalRandomTest, IntervalNumberContainsThePosition) {
  ExpandingIntervalRandom schedule(1.7f, 1.05f, 0.5f, 4242);
  // Intervals are half-open: a position equal to a start belongs to the interval that begins
  // there. The sweep can begin at 0 because the first start is not moved.
  for (float x = 0.0f; x < 200.0f; x += 0.37f) {
    int a = schedule.GetIntervalNumber(x);
    EXPECT_LE(schedule.GetIntervalStart(a), x) << x;
    EXPECT_GT(schedule.GetIntervalStart(a + 1), x) << x;
  }
}

TEST(ExpandingIntervalRandomTest, NegativeSeedIsReplacedByARandomOne) {
  engine::Random::InitState(3);
  ExpandingIntervalRandom schedule(1.0f, 1.5f, 0.5f, -1);
  // The replacement seed is random, so its sign is all that can be expected of it.
  EXPECT_GE(schedule.Seed(), 0);
}

}  // namespace
