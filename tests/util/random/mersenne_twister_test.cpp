// The twister against the reference generator's published outputs and against the standard
// library's mt19937, plus the bounds of its derived draws.
#include "util/random/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Qel::UMT::MersenneTwister;

// The order matters as much as the values: each call must hand out the next output of the
// sequence.
TEST(MersenneTwisterTest, IntegerSeedGivesTheReferenceOutputs) {
  MersenneTwister mt(5489);
  EXPECT_EQ(mt.NextUInt32(), 3499211612u);
  EXPECT_EQ(mt.NextUInt32(), 581869302u);
  EXPECT_EQ(mt.NextUInt32(), 3890346734u);
}

// A default-constructed twister must behave as if seeded with 5489, hence the same first output as
// above.
TEST(MersenneTwisterTest, UnseededStartsLikeTheReference) {
  MersenneTwister mt;
  EXPECT_EQ(mt.NextUInt32(), 3499211612u);
}

TEST(MersenneTwisterTest, KeyArraySeedingGivesTheReferenceOutputs) {
  const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
  MersenneTwister mt(key);
  const uint32_t expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
  for (uint32_t e : expected) EXPECT_EQ(mt.NextUInt32(), e);
}

// The standard engine takes an unsigned seed, so the cast turns -1 into 4294967295, and the
// twister must read its signed seed the same way.
TEST(MersenneTwisterTest, MatchesTheStandardEngineOverManyTwists) {
  // Several seeds, negative ones taken as their 32 bits; 2000 outputs cross three regenerations.
  for (int32_t seed : {0, 1, 5489, 19650218, -1, -2147483647 - 1, 2147483647}) {
    MersenneTwister mt(seed);
    std::mt19937 reference(static_cast<uint32_t>(seed));
    // A fatal assertion stops at the first mismatch, since one wrong output would usually be
    // followed by a flood of others.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(mt.NextUInt32(), reference()) << "seed " << seed << " output " << i;
  }
}

TEST(MersenneTwisterTest, EmptyKeySeedsAsASingleZero) {
  // Braces are needed here: with parentheses the line would declare a function instead of an
  // object.
  MersenneTwister empty{std::span<const uint32_t>()};
  const uint32_t zero[] = {0u};
  MersenneTwister single(zero);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(empty.NextUInt32(), single.NextUInt32());
}

TEST(MersenneTwisterTest, NextDoubleUsesFiftyThreeBitsOfTwoOutputs) {
  const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
  MersenneTwister below(key);
  // The first two outputs for this key are 1067595299 and 955945823. Shifted right by 5 and 6 bits
  // they give 33362353 and 14936653, and (33362353 × 2^26 + 14936653) / 2^53 is the expected
  // value. The next raw output must then be the third of the sequence.
  EXPECT_DOUBLE_EQ(below.NextDouble(), 0.24856890158782508);
  EXPECT_EQ(below.NextUInt32(), 477289528u) << "two outputs used";
  MersenneTwister inclusive(key);
  EXPECT_DOUBLE_EQ(inclusive.NextDouble(true), 0.2485689015878251);
  MersenneTwister exclusive(key);
  EXPECT_DOUBLE_EQ(exclusive.NextDouble(false), 0.24856890158782508);
}

TEST(MersenneTwisterTest, NextBelowZeroOrOneIsZeroWithoutADraw) {
  for (int32_t max : {0, 1}) {
    MersenneTwister mt(42);
    EXPECT_EQ(mt.Next(max), 0);
    // A new twister with the same seed supplies its first output, which still matches only if Next
    // consumed nothing.
    EXPECT_EQ(mt.NextUInt32(), MersenneTwister(42).NextUInt32()) << "max " << max;
  }
}

TEST(MersenneTwisterTest, BadBoundsThrowOutOfRange) {
  MersenneTwister mt(7);
  EXPECT_THROW(mt.Next(-1), std::out_of_range);
  // The upper bound is exclusive, so equal bounds leave no value to return and count as an error.
  EXPECT_THROW(mt.Next(5, 5), std::out_of_range);
  EXPECT_THROW(mt.Next(5, 4), std::out_of_range);
}

TEST(MersenneTwisterTest, DrawsStayInTheirRanges) {
  MersenneTwister mt(99);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 5000; ++i) {
    // The possible results are -3 to 3. With 5000 draws over seven values both ends turn up, and
    // the fixed seed makes the outcome repeatable.
    int v = mt.Next(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    sawLow |= v == -3;
    sawHigh |= v == 3;
    ASSERT_LT(mt.Next(), 2147483647);
    double d = mt.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // The whole int range is drawn, not refused.
  int wide = mt.Next(-2147483647 - 1, 2147483647);
  // The span of these bounds is 4294967295, which does not fit in an int, so the width has to be
  // computed in a wider or unsigned type.
  EXPECT_LT(wide, 2147483647);
}

}  // namespace
