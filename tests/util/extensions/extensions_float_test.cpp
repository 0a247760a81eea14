// The numeric conventions of the float and double helpers, case by case.
#include "util/extensions/extensions_double.h"
#include "util/extensions/extensions_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/easing.h"
#include "engine/core/random.h"

namespace {

using F = Qel::ExtensionsFloat;

// Pins down the numeric rules of the float helpers, with a short check of the double ones. Most
// tests walk a table of inputs and expected results, chosen at the edges: halves, reversed or
// equal bounds, NaN, infinity and values too large for an int. The chance and random tests seed
// the shared generator first, so their draws repeat from run to run.
TEST(ExtensionsFloatTest, RoundToClosestIntRoundsHalvesAwayFromZero) {
  struct Case {
    float v;
    int rounded;
  };
  // 2.5 to 3 rules out rounding halves to even, and -2.5 to -3 rules out floor(v + 0.5), which
  // would give -2.
  const Case cases[] = {{2.5f, 3}, {-2.5f, -3}, {0.49f, 0}, {-0.5f, -1}, {0.0f, 0}, {1.4f, 1}, {-1.6f, -2}, {7.0f, 7}};
  for (const Case& c : cases) EXPECT_EQ(F::RoundToClosestInt(c.v), c.rounded) << c.v;
}

TEST(ExtensionsFloatTest, ToIntTruncatesTowardsZeroAndSaturates) {
  struct Case {
    float v;
    int i;
  };
  // A plain cast of the last three inputs would be undefined, so the helper must catch them: too
  // large or too small stops at the int limits, and NaN becomes 0.
  const Case cases[] = {{2.9f, 2}, {-2.9f, -2}, {0.0f, 0}, {1e20f, 2147483647}, {-1e20f, -2147483647 - 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(F::ToInt(c.v), c.i) << c.v;
}

TEST(ExtensionsFloatTest, WrapIsHalfOpen) {
  struct Case {
    float v, min, max, wrapped;
  };
  // The lower bound belongs to the range and the upper does not, so 3 in 0..3 becomes 0. Reversed
  // bounds are put in order: 5 in 3..0 is 5 - 3 = 2. Equal bounds return that bound.
  const Case cases[] = {
      {-0.5f, 0, 3, 2.5f}, {3, 0, 3, 0},     {5, 3, 0, 2},      {7, 2, 2, 2},    {0, 0, 3, 0},
      {2.9f, 0, 3, 2.9f},  {-7, 0, 3, 2},    {370, 0, 360, 10}, {-190, -180, 180, 170},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(F::Wrap(c.v, c.min, c.max), c.wrapped) << c.v << " in " << c.min << ".." << c.max;
}

TEST(ExtensionsFloatTest, WrapOfFarOrEndlessValuesStillEnds) {
  // Stepping by the range would never finish here, since 1e30f - 1 is still 1e30f. The result must
  // also stay strictly below 1 after rounding.
  for (float v : {1e9f, -1e9f, 1e30f, 123456.789f}) {
    float w = F::Wrap(v, 0.0f, 1.0f);
    EXPECT_GE(w, 0.0f) << v;
    EXPECT_LT(w, 1.0f) << v;
  }
  // Infinity has no place in the range and gives the lower bound, while NaN passes through.
  EXPECT_EQ(F::Wrap(std::numeric_limits<float>::infinity(), 1.0f, 2.0f), 1.0f);
  EXPECT_TRUE(std::isnan(F::Wrap(std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f)));
}

TEST(ExtensionsFloatTest, ClampTestsTheUpperBoundFirst) {
  struct Case {
    float v, min, max, clamped;
  };
  // The order of the tests only shows with reversed bounds. With min 10 and max 0, 5 is above 0
  // and gives 0; -5 is not, but lies below 10 and gives 10.
  const Case cases[] = {{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {5, 10, 0, 0}, {-5, 10, 0, 10}};
  for (const Case& c : cases) EXPECT_EQ(F::Clamp(c.v, c.min, c.max), c.clamped) << c.v;
  EXPECT_EQ(F::ClampToCeiling(4, 3), 3);
  EXPECT_EQ(F::ClampToCeiling(2, 3), 2);
  EXPECT_EQ(F::ClampToFloor(2, 3), 3);
  EXPECT_EQ(F::ClampToFloor(4, 3), 4);
}

TEST(ExtensionsFloatTest, MapClampsUnlessUnbounded) {
  struct Case {
    float v, inMin, inMax, outMin, outMax, mapped, unbounded;
  };
  // The output range may run downwards: 12 lies 0.2 of the way through 10..20, so 100..0 gives 80.
  // Values outside the input range separate the two functions: 15 in 0..10 is held at 1 or runs on
  // to 1.5.
  const Case cases[] = {
      {15, 0, 10, 0, 1, 1, 1.5f},  {2, 0, 10, 10, 0, 8, 8},      {-5, 0, 10, 0, 1, 0, -0.5f},
      {5, 0, 10, 2, 4, 3, 3},      {12, 10, 20, 100, 0, 80, 80},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(F::Map(c.v, c.inMin, c.inMax, c.outMin, c.outMax), c.mapped) << c.v;
    EXPECT_FLOAT_EQ(F::MapUnbounded(c.v, c.inMin, c.inMax, c.outMin, c.outMax), c.unbounded) << c.v;
  }
  EXPECT_FLOAT_EQ(F::NormaliseFromRange(7.5f, 5, 10), 0.5f);
}

TEST(ExtensionsFloatTest, MapWithAnEasingCurveClampsThenEases) {
  auto inQuad = [](float s, float e, float t) { return engine::Easing::Evaluate(engine::Ease::InQuad, s, e, t); };
  // Halfway in, the curve gives 0.5 * 0.5 = 0.25 of the output.
  EXPECT_FLOAT_EQ(F::Map(5, 0, 10, 0, 100, inQuad), 25.0f);
  // Clamping must come before the easing: an unclamped 2 would be squared to 4 and give 400.
  EXPECT_FLOAT_EQ(F::Map(20, 0, 10, 0, 100, inQuad), 100.0f);
  EXPECT_FLOAT_EQ(F::Map(-3, 0, 10, 0, 100, inQuad), 0.0f);
}

TEST(ExtensionsFloatTest, SignOfZeroIsOne) {
  EXPECT_EQ(F::Sign(0.0f), 1.0f);
  // Negative zero compares equal to zero, so a test of the sign bit would fail here.
  EXPECT_EQ(F::Sign(-0.0f), 1.0f);
  EXPECT_EQ(F::Sign(3.0f), 1.0f);
  EXPECT_EQ(F::Sign(-0.1f), -1.0f);
}

TEST(ExtensionsFloatTest, DampToTargetKeepsItsRetentionPerSixtiethAndClamps) {
  struct Case {
    float smoothing, dt, value;
  };
  // The smoothing is the share of the distance left after 1/60 s. At 0.5, two sixtieths leave 0.25
  // of 10, hence 7.5. A negative time or a smoothing above 1 leaves the value where it was instead
  // of moving it away.
  const Case cases[] = {{0.5f, 1.0f / 60.0f, 5.0f}, {0.5f, 2.0f / 60.0f, 7.5f}, {0.5f, 0.0f, 0.0f},
                        {0.0f, 1.0f / 60.0f, 10.0f}, {0.5f, -1.0f / 60.0f, 0.0f}, {2.0f, 1.0f / 60.0f, 0.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(F::DampToTarget(0.0f, 10.0f, c.smoothing, c.dt), c.value, 1e-4f) << c.smoothing << " " << c.dt;
}

TEST(ExtensionsFloatTest, LerpsAndAngles) {
  EXPECT_FLOAT_EQ(F::Lerp(2, 4, 1.5f), 5.0f);  // not clamped
  EXPECT_NEAR(F::LerpHalfCos(2, 4, 0.0f), 2.0f, 1e-6f);
  EXPECT_NEAR(F::LerpHalfCos(2, 4, 0.5f), 3.0f, 1e-6f);
  EXPECT_NEAR(F::LerpHalfCos(2, 4, 1.0f), 4.0f, 1e-6f);
  // The blend factor is (1 - cos(pi * t)) / 2, which at 0.1 is about 0.0245.
  EXPECT_NEAR(F::LerpHalfCos(0, 1, 0.1f), 0.0245f, 1e-3f);  // slow off the mark
  EXPECT_NEAR(F::ToRadians(180.0f), engine::PI, 1e-6f);
  EXPECT_NEAR(F::ToDegrees(engine::PI / 2.0f), 90.0f, 1e-4f);
  struct Dir {
    float degrees, x, y;
  };
  const Dir dirs[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {-90, 0, -1}};
  for (const Dir& d : dirs) {
    engine::Vec2 v = F::DegreesToVector(d.degrees);
    EXPECT_NEAR(v.x, d.x, 1e-6f) << d.degrees;
    EXPECT_NEAR(v.y, d.y, 1e-6f) << d.degrees;
  }
  EXPECT_EQ(F::ToVector2(3), engine::Vec2(3, 3));
  EXPECT_FLOAT_EQ(F::ToPowerOf(2, 10), 1024.0f);
}

TEST(ExtensionsFloatTest, ChancesAtTheEndsAreCertain) {
  engine::Random::InitState(17);
  int hits = 0;
  for (int i = 0; i < 20000; ++i) {
    // Asserted on each round, because a wrong comparison at the ends could fail for only a few
    // draws.
    ASSERT_FALSE(F::FractionChance(0.0f));
    ASSERT_TRUE(F::FractionChance(1.0f));
    hits += F::FractionChance(0.25f) ? 1 : 0;
  }
  // The expected spread of this share is about 0.003, so 0.02 leaves ample room and still catches
  // a wrong probability.
  EXPECT_NEAR(hits / 20000.0, 0.25, 0.02);
}

TEST(ExtensionsFloatTest, RandomAmountsStayWithinTheirSpan) {
  engine::Random::InitState(18);
  for (int i = 0; i < 2000; ++i) {
    float up = F::PlusRandomAmount(10, 2);
    ASSERT_GE(up, 10.0f);
    ASSERT_LE(up, 12.0f);
    float around = F::PlusMinusRandomAmount(10, 2);
    ASSERT_GE(around, 8.0f);
    ASSERT_LE(around, 12.0f);
  }
}

TEST(ExtensionsDoubleTest, AbsAndClamps) {
  EXPECT_EQ(Qel::ExtensionsDouble::Abs(-2.5), 2.5);
  EXPECT_EQ(Qel::ExtensionsDouble::ClampToFloor(-1.0, 0.0), 0.0);
  EXPECT_EQ(Qel::ExtensionsDouble::ClampToFloor(3.0, 0.0), 3.0);
  // Reversed bounds follow the float rule: 5 is above the max of 0, so 0 comes back.
  EXPECT_EQ(Qel::ExtensionsDouble::Clamp(5.0, 10.0, 0.0), 0.0);
}

}  // namespace
