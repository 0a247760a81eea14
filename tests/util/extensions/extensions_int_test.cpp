// The int helpers: cached texts, the integer wrap, bit tests and chances.
#include "util/extensions/extensions_int.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace {

using I = Qel::ExtensionsInt;

// Pins down the int helpers: texts that keep their address once cached, a half-open wrap over the
// full int range, flag tests, chances, and blends that drop the fraction. The text test compares
// addresses, so it has to hold the returned references and not copies.
TEST(ExtensionsIntTest, ToStringCachedHandsBackTheStoredText) {
  const std::string& first = I::ToStringCached(-5);
  EXPECT_EQ(first, "-5");
  const std::string& second = I::ToStringCached(-5);
  EXPECT_EQ(&first, &second);
  for (int n = 0; n < 1000; ++n) I::ToStringCached(n);  // growth keeps earlier texts in place
  EXPECT_EQ(&I::ToStringCached(-5), &first);
  EXPECT_EQ(I::ToStringCached(2147483647), "2147483647");
}

TEST(ExtensionsIntTest, WrapIsHalfOpen) {
  struct Case {
    int n, min, max, wrapped;
  };
  // -9 in 0..4 gains three ranges of 4 and becomes 3. The last row spans 4294967295 values, more
  // than an int can hold, so the width needs a wider type.
  const Case cases[] = {{-1, 0, 4, 3}, {4, 0, 4, 0}, {9, 0, 4, 1},  {-9, 0, 4, 3}, {5, 3, 0, 2},
                        {7, 2, 2, 2},  {2, 0, 4, 2}, {-2147483647 - 1, 0, 3, 1}, {2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(I::Wrap(c.n, c.min, c.max), c.wrapped) << c.n << " in " << c.min << ".." << c.max;
}

TEST(ExtensionsIntTest, HasBitsNeedsEveryFlagBit) {
  struct Case {
    int n, flag;
    bool has;
  };
  // All bits of the flag must be present: 6 & 3 is 2, not 3, so that fails. A flag of 0 asks for
  // nothing and passes.
  const Case cases[] = {{6, 2, true}, {6, 3, false}, {6, 6, true}, {6, 0, true}, {0, 1, false}, {-1, 0x7fffffff, true}};
  for (const Case& c : cases) EXPECT_EQ(I::HasBits(c.n, c.flag), c.has) << c.n << " & " << c.flag;
}

TEST(ExtensionsIntTest, PercentChanceAtTheEndsIsCertain) {
  engine::Random::InitState(19);
  int hits = 0;
  for (int i = 0; i < 20000; ++i) {
    ASSERT_FALSE(I::PercentChance(0));
    ASSERT_TRUE(I::PercentChance(100));
    hits += I::PercentChance(30) ? 1 : 0;
  }
  // The expected spread is about 0.003, so the tolerance is roughly six times that.
  EXPECT_NEAR(hits / 20000.0, 0.30, 0.02);
}

TEST(ExtensionsIntTest, LerpTruncatesTowardsZero) {
  struct Case {
    int n, target;
    float prog;
    int value;
  };
  // -5.5 becomes -5, not -6. Progress is not clamped: 10 + 10 * 1.5 = 25.
  const Case cases[] = {{0, 10, 0.55f, 5}, {0, -10, 0.55f, -5}, {10, 20, 1.5f, 25}, {3, 3, 0.9f, 3}};
  for (const Case& c : cases) EXPECT_EQ(I::Lerp(c.n, c.target, c.prog), c.value) << c.prog;
}

TEST(ExtensionsIntTest, ClampsAbsAndMap) {
  EXPECT_EQ(I::Clamp(5, 10, 0), 0);  // upper bound first
  EXPECT_EQ(I::Clamp(-5, 0, 10), 0);
  EXPECT_EQ(I::ClampToCeiling(7, 5), 5);
  EXPECT_EQ(I::ClampToFloor(-7, -5), -5);
  EXPECT_EQ(I::Abs(-4), 4);
  // The smallest int has no positive counterpart, so the result stops at the largest int.
  EXPECT_EQ(I::Abs(-2147483647 - 1), 2147483647);
  EXPECT_FLOAT_EQ(I::Map(15, 0, 10, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(I::Map(5, 0, 10, 0, 1), 0.5f);
  // The curve receives t = 0.5 and returns 8 * 0.25 = 2.
  EXPECT_FLOAT_EQ(I::Map(5, 0, 10, 0, 8, [](float s, float e, float t) { return s + (e - s) * t * t; }), 2.0f);
}

}  // namespace
