// The game's own generator: seeding by phrase (its UTF-16 code units as the key), by int and by
// the clock, and the ranges it draws.
#include "util/random/mt_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Qel::MTRandom;
using Qel::UMT::MersenneTwister;

// Reads raw twister outputs, bypassing the range functions. The generator is taken by reference
// and moves on by n outputs, so a second call continues the sequence.
std::vector<uint32_t> Outputs(MTRandom& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.Twister().NextUInt32());
  return out;
}

TEST(MTRandomTest, SamePhraseDrawsTheSameSequence) {
  MTRandom a(std::string_view("dreamy-meadow"));
  MTRandom b(std::string_view("dreamy-meadow"));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  MTRandom c(std::string_view("dreamy-meadow2"));
  // The phrase gets a new generator because a and b have already moved on; both sides of the
  // comparison must start at their first output.
  MTRandom d(std::string_view("dreamy-meadow"));
  EXPECT_NE(Outputs(c, 8), Outputs(d, 8));
}

TEST(MTRandomTest, PhraseKeyIsItsUtf16CodeUnits) {
  struct Case {
    const char* utf8;
    std::vector<uint32_t> key;
  };
  // The accented letter takes two bytes in UTF-8 but is the single unit 0xE9. The emoji is
  // U+1F600: less 0x10000 that leaves 0xF600, whose upper and lower ten bits give 0xD83D and
  // 0xDE00. The malformed byte becomes the replacement character, and its literal is split so that
  // the following b is not read as another hex digit.
  const Case cases[] = {
      {"zone", {'z', 'o', 'n', 'e'}},
      {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},  // one emoji, a surrogate pair
      {"a\xFF" "b", {'a', 0xFFFD, 'b'}},        // a malformed byte
  };
  for (const Case& c : cases) {
    MTRandom r{std::string_view(c.utf8)};
    // The span only borrows the key, which lives in the case table for the whole loop.
    MersenneTwister expected{std::span<const uint32_t>(c.key)};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(r.Twister().NextUInt32(), expected.NextUInt32()) << c.utf8;
  }
  MTRandom wide(std::u16string_view(u"zone"));
  MTRandom narrow(std::string_view("zone"));
  EXPECT_EQ(Outputs(wide, 5), Outputs(narrow, 5));
}

TEST(MTRandomTest, IntSeedIsTheTwistersIntSeeding) {
  MTRandom r(5489);
  EXPECT_EQ(r.Twister().NextUInt32(), 3499211612u);
  // Reseeding must discard the progress made so far and begin the sequence again.
  r.SetSeed(5489);
  EXPECT_EQ(r.Twister().NextUInt32(), 3499211612u);
}

TEST(MTRandomTest, RangeOfEqualBoundsIsThatBound) {
  MTRandom r(3);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(r.Range(5, 5), 5);
  // The top is inclusive by default, so a plain max + 1 would overflow at the largest int.
  EXPECT_EQ(r.Range(2147483647, 2147483647), 2147483647);
}

TEST(MTRandomTest, IntRangesIncludeOrExcludeTheirTop) {
  MTRandom r(11);
  std::set<int> inclusive, exclusive;
  for (int i = 0; i < 2000; ++i) {
    inclusive.insert(r.Range(1, 3));
    exclusive.insert(r.Range(1, 3, false));
  }
  EXPECT_EQ(inclusive, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(exclusive, (std::set<int>{1, 2}));
  // Without its top, a range of equal bounds is empty and throws, unlike the inclusive form, which
  // returns the bound.
  EXPECT_THROW(r.Range(5, 5, false), std::out_of_range);
  int top = r.Range(2147483640, 2147483647);
  // No int can exceed the upper bound, so the lower bound is the one worth checking; an overflow
  // in the width could land below it.
  EXPECT_GE(top, 2147483640);
}

TEST(MTRandomTest, ValueReachesOneOnlyWhenAskedTo) {
  MTRandom r(12);
  for (int i = 0; i < 5000; ++i) {
    float below = r.value(false);
    ASSERT_GE(below, 0.0f);
    ASSERT_LT(below, 1.0f);
    float upTo = r.value(true);
    ASSERT_GE(upTo, 0.0f);
    ASSERT_LE(upTo, 1.0f);
    float f = r.Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
}

TEST(MTRandomTest, PointInACircleLiesOnTheUnitCircleAllRound) {
  MTRandom r(13);
  bool quadrant[4] = {};
  for (int i = 0; i < 400; ++i) {
    engine::Vec2 p = r.PointInACircle();
    // Despite the method's name, the point must lie on the circle's edge and not merely within it.
    ASSERT_NEAR(p.Length(), 1.0f, 1e-5f);
    // A negative x adds 1 and a negative y adds 2, so (-0.6, 0.8) marks quadrant 1 and (-0.6,
    // -0.8) marks quadrant 3.
    quadrant[(p.x >= 0 ? 0 : 1) + (p.y >= 0 ? 0 : 2)] = true;
  }
  EXPECT_TRUE(quadrant[0] && quadrant[1] && quadrant[2] && quadrant[3]);
}

// The two are built back to back, so the test fails if such a short gap gives both the same seed.
TEST(MTRandomTest, UnseededGeneratorsDiffer) {
  MTRandom a;
  MTRandom b;
  EXPECT_NE(Outputs(a, 4), Outputs(b, 4));
}

}  // namespace
