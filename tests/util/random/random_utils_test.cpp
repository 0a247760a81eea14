// Repeatable index sequences, shuffles and picks over any indexable container.
#include "util/random/random_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <span>
#include <vector>

#include "engine/core/random.h"

namespace {

using engine::Random;
using Qel::RandomUtils;

// Collects the indices for one run of length positions. Block 1 of length 5 covers positions 5 to
// 9, and block -1 covers -5 to -1.
std::vector<int> Block(int block, int length, int seed, bool changeEachWrap) {
  std::vector<int> out;
  for (int i = 0; i < length; ++i)
    out.push_back(RandomUtils::DeterministicSequenceGetIndex(block * length + i, length, seed, changeEachWrap));
  return out;
}

// Takes a copy because it sorts. The vector passes only if it holds each of 0 to size - 1 exactly
// once; a repeat or a gap breaks the match.
bool IsPermutation(std::vector<int> v) {
  std::vector<int> ids(v.size());
  std::iota(ids.begin(), ids.end(), 0);
  std::sort(v.begin(), v.end());
  return v == ids;
}

TEST(DeterministicSequenceTest, EveryBlockIsAPermutation) {
  struct Case {
    int length, seed;
    bool changeEachWrap;
  };
  // Negative blocks matter because the remainder of a negative position is negative or zero in
  // C++: -1 % 5 is -1, which is no valid index until it is wrapped.
  const Case cases[] = {{1, 0, false}, {5, 3, false}, {8, 3, true}, {13, -20, true}, {40, 2024, false}};
  for (const Case& c : cases)
    for (int block : {-2, -1, 0, 1, 5})
      EXPECT_TRUE(IsPermutation(Block(block, c.length, c.seed, c.changeEachWrap)))
          << "length " << c.length << " block " << block;
}

TEST(DeterministicSequenceTest, SameArgumentsSameAnswerAndGlobalUntouched) {
  Random::InitState(31);
  const Random::State before = Random::GetState();
  std::vector<int> first = Block(2, 10, 7, true);
  EXPECT_EQ(Random::GetState(), before);
  Random::InitState(99);  // a different global state changes nothing
  EXPECT_EQ(Block(2, 10, 7, true), first);
}

TEST(DeterministicSequenceTest, BlocksRepeatUnlessTheyChangeEachWrap) {
  std::vector<int> fixed0 = Block(0, 12, 5, false);
  for (int block = 1; block < 4; ++block) EXPECT_EQ(Block(block, 12, 5, false), fixed0);

  std::set<std::vector<int>> changing;
  for (int block = 0; block < 4; ++block) changing.insert(Block(block, 12, 5, true));
  // Shuffles of different blocks may coincide by chance, so the test asks for more than one
  // distinct order, not four.
  EXPECT_GT(changing.size(), 1u);
}

TEST(DeterministicSequenceTest, LengthBelowOneGivesZero) {
  // A length of zero has to be caught before any remainder is taken, since dividing by zero is
  // undefined.
  EXPECT_EQ(RandomUtils::DeterministicSequenceGetIndex(4, 0, 1, true), 0);
}

TEST(ShuffleTest, SectionFromTheFrontIsShuffledAndTheRestStays) {
  Random::InitState(4);
  std::vector<int> v(20);
  std::iota(v.begin(), v.end(), 0);
  RandomUtils::Shuffle(v, 6);
  // The front six must still hold 0 to 5 in some order, which shows that nothing was swapped in
  // from beyond the section.
  EXPECT_TRUE(IsPermutation(std::vector<int>(v.begin(), v.begin() + 6)));
  for (int i = 6; i < 20; ++i) EXPECT_EQ(v[static_cast<size_t>(i)], i);
}

TEST(ShuffleTest, SectionOfZeroOrLessOrTooLongShufflesTheWhole) {
  for (int section : {0, -3, 50}) {
    Random::InitState(6);
    std::array<int, 30> a{};
    std::iota(a.begin(), a.end(), 0);
    RandomUtils::Shuffle(a, section);
    EXPECT_TRUE(IsPermutation(std::vector<int>(a.begin(), a.end())));
    // The values are below 100, so this sum encodes the last three elements uniquely; in their
    // original order it would be 272829. A different sum proves that the shuffle reached the tail,
    // which the permutation check alone cannot show.
    EXPECT_NE(a[29] + a[28] * 100 + a[27] * 10000, 29 + 2800 + 270000) << "section " << section;
  }
}

TEST(ShuffleTest, RandomStateFormShufflesAsTheGlobalFormFromTheSameSeed) {
  std::vector<int> global(15), own(15);
  std::iota(global.begin(), global.end(), 0);
  std::iota(own.begin(), own.end(), 0);
  Random::InitState(123);
  RandomUtils::Shuffle(global);
  // The global generator is moved elsewhere first, so the second shuffle can match only by drawing
  // from its own state.
  Random::InitState(1);
  const Random::State before = Random::GetState();
  Qel::RandomState state(123);
  RandomUtils::Shuffle(std::span<int>(own), state);
  // Equal results require both forms to make the same draws in the same order, so a change to one
  // shuffle loop must be made in the other.
  EXPECT_EQ(own, global);
  EXPECT_EQ(Random::GetState(), before);
}

TEST(PickRandomTest, EmptyGivesTheDefaultAndDrawsNothing) {
  Random::InitState(2);
  const Random::State before = Random::GetState();
  // The default is the element type's zero value: a null pointer here and 0 for ints.
  EXPECT_EQ(RandomUtils::PickRandom(std::vector<const char*>{}), nullptr);
  EXPECT_EQ(RandomUtils::PickRandom(std::vector<int>{}), 0);
  Qel::RandomState state(3);
  EXPECT_EQ(RandomUtils::PickRandom(std::vector<int>{}, state), 0);
  EXPECT_EQ(Random::GetState(), before);
}

TEST(PickRandomTest, PicksEveryElementInTime) {
  const int items[] = {10, 20, 30, 40};
  Qel::RandomState state(5);
  std::set<int> global, own;
  for (int i = 0; i < 500; ++i) {
    // With four items and 500 draws, missing one is practically impossible, and a wrong index
    // would show up as a foreign value or a missing end.
    global.insert(RandomUtils::PickRandom(items));
    own.insert(RandomUtils::PickRandom(items, state));
  }
  EXPECT_EQ(global, (std::set<int>{10, 20, 30, 40}));
  EXPECT_EQ(own, global);
}

// A value of exactly 1 multiplied by a count would give an index one past the end, so the upper
// bound here is strict.
TEST(ValueBelowOneTest, StaysBelowOne) {
  Random::InitState(77);
  for (int i = 0; i < 20000; ++i) {
    float u = RandomUtils::ValueBelowOne();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
}

}  // namespace
