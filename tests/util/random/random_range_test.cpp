// Authored random ranges: draws, skews, progress and their asset form.
#include "util/random/random_range.h"
#include "util/random/random_range_int.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"

namespace {

using Qel::RandomRange;
using Qel::RandomRangeInt;

TEST(RandomRangeIntTest, DrawsIncludeBothEnds) {
  engine::Random::InitState(21);
  RandomRangeInt range(2, 4);
  std::set<int> seen;
  // A set drops repeats, so after 300 draws it shows exactly which values can occur, including any
  // outside the range.
  for (int i = 0; i < 300; ++i) seen.insert(range.GetValue());
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

TEST(RandomRangeIntTest, ProgressIsClampedAndTruncated) {
  struct Case {
    int min, max;
    float prog;
    int value;
  };
  // Progress 0.99 over 2 to 4 gives 3.98, cut to 3, so the maximum is reached only at full
  // progress. Progress 0.3 over -4 to 0 gives -2.8, which becomes -2: the sum is cut towards zero,
  // not rounded down to -3.
  const Case cases[] = {{2, 4, 0.99f, 3}, {2, 4, 1.0f, 4}, {2, 4, -1.0f, 2}, {2, 4, 7.0f, 4}, {-4, 0, 0.5f, -2},
                        {-4, 0, 0.3f, -2}, {5, 5, 0.5f, 5}};
  for (const Case& c : cases) EXPECT_EQ(RandomRangeInt(c.min, c.max).GetValue(c.prog), c.value) << c.prog;
}

TEST(RandomRangeTest, ProgressIsClamped) {
  struct Case {
    float prog, value;
  };
  // Halfway is 3 + 0.5 × 4 = 5; progress outside 0 to 1 gives the nearer end instead of
  // extrapolating.
  const Case cases[] = {{0.0f, 3.0f}, {0.5f, 5.0f}, {1.0f, 7.0f}, {-2.0f, 3.0f}, {3.0f, 7.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RandomRange(3.0f, 7.0f).GetValue(c.prog), c.value) << c.prog;
}

TEST(RandomRangeTest, DrawsStayInRangeAndSkewTowardsTheirEnd) {
  engine::Random::InitState(8);
  RandomRange range(3.0f, 7.0f);
  const int n = 20000;
  double uniform = 0, towardsMin = 0, towardsMax = 0;
  for (int i = 0; i < n; ++i) {
    float values[] = {range.GetValue(), range.GetValueSkewedTowardsMin(), range.GetValueSkewedTowardsMax()};
    for (float v : values) {
      ASSERT_GE(v, 3.0f);
      ASSERT_LE(v, 7.0f);
    }
    uniform += values[0];
    towardsMin += values[1];
    towardsMax += values[2];
  }
  // Means of min + u·w, min + u²·w and min + (1 − u²)·w: 5, 3 + 4/3 and 3 + 8/3.
  EXPECT_NEAR(uniform / n, 5.0, 0.05);
  // The mean of u² is 1/3, which over a width of 4 adds 4/3. The tolerance of 0.05 is about six
  // standard errors for 20000 draws, wide enough for chance but far narrower than the gaps between
  // the three means.
  EXPECT_NEAR(towardsMin / n, 3.0 + 4.0 / 3.0, 0.05);
  EXPECT_NEAR(towardsMax / n, 3.0 + 8.0 / 3.0, 0.05);
}

TEST(RandomRangeTest, ReadFromAssetJson) {
  auto range = nlohmann::json::parse(R"({"min": 30, "max": 70})").get<RandomRange>();
  EXPECT_EQ(range.Min(), 30.0f);
  EXPECT_EQ(range.Max(), 70.0f);
  // A field missing from the asset takes its default of 0 and does not make the read fail.
  auto partial = nlohmann::json::parse(R"({"max": 4})").get<RandomRangeInt>();
  EXPECT_EQ(partial.Min(), 0);
  EXPECT_EQ(partial.Max(), 4);
}

}  // namespace
