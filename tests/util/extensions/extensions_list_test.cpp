// The array and list helpers: in-place reorderings, removal, picks and the empty cases.
#include "util/extensions/extensions_array.h"
#include "util/extensions/extensions_list.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/random.h"

namespace {

using Qel::ExtensionsArray;
using Qel::ExtensionsList;

// Checks the array and list helpers for reordering in place, removal, random picks, index tests
// and shuffling. Empty containers and sizes outside the real length get cases of their own, since
// the helpers answer them with a default value and do not fail. Tests that draw random numbers
// seed their generator first.
TEST(ExtensionsListTest, ShiftDownIndicesRotatesLeftByOne) {
  struct Case {
    std::vector<std::string> in, out;
  };
  const Case cases[] = {{{"a", "b", "c"}, {"b", "c", "a"}}, {{"a", "b"}, {"b", "a"}}, {{"a"}, {"a"}}, {{}, {}}};
  // Copied on purpose: the table is const and the helper changes its argument.
  for (Case c : cases) {
    ExtensionsList::ShiftDownIndices(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(ExtensionsListTest, ShiftToFrontIfSwapsMatchesForward) {
  struct Case {
    std::vector<int> in, out;
  };
  // Matches keep their order, the others may not. In {1, 3, 2, 5, 4} the 2 swaps with the 1,
  // giving {2, 3, 1, 5, 4}, then the 4 swaps with the 3, giving {2, 4, 1, 5, 3}.
  const Case cases[] = {{{1, 2, 3, 4}, {2, 4, 3, 1}},
                        {{2, 4, 6}, {2, 4, 6}},
                        {{1, 3, 5}, {1, 3, 5}},
                        {{1, 3, 2, 5, 4}, {2, 4, 1, 5, 3}},
                        {{}, {}}};
  for (Case c : cases) {
    ExtensionsList::ShiftToFrontIf(c.in, [](int n) { return n % 2 == 0; });
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(ExtensionsListTest, SwapAndPopMovesTheLastIntoTheGap) {
  std::vector<std::string> v{"a", "b", "c", "d"};
  // The last element, "d", fills the gap left by "b", so nothing else moves but the order is lost.
  ExtensionsList::SwapAndPop(v, 1);
  EXPECT_EQ(v, (std::vector<std::string>{"a", "d", "c"}));
  // Index 2 is now the last one, so there is nothing to move and the element is just dropped.
  ExtensionsList::SwapAndPop(v, 2);
  EXPECT_EQ(v, (std::vector<std::string>{"a", "d"}));
}

TEST(ExtensionsListTest, EmptyContainersGiveTheDefault) {
  int value = 3;
  std::vector<int*> pointers;
  EXPECT_EQ(ExtensionsList::PickRandom(pointers), nullptr);
  EXPECT_EQ(ExtensionsList::FirstElement(pointers), nullptr);
  // An empty list of ints gives 0, which a caller cannot tell from a stored 0.
  EXPECT_EQ(ExtensionsList::FirstElement(std::vector<int>{}), 0);
  pointers.push_back(&value);
  EXPECT_EQ(ExtensionsList::FirstElement(pointers), &value);
  EXPECT_EQ(ExtensionsList::PickRandom(pointers), &value);

  const std::array<int, 3> numbers{7, 8, 9};
  // A size of zero or less counts as empty even though the array has elements.
  EXPECT_EQ(ExtensionsArray::PickRandom(numbers, 0), 0);
  EXPECT_EQ(ExtensionsArray::PickRandom(numbers, -2), 0);
  EXPECT_EQ(ExtensionsArray::PickRandom(std::vector<int>{}, 3), 0);
}

TEST(ExtensionsListTest, PickRandomWithASizeStaysInThatFront) {
  engine::Random::InitState(5);
  const int numbers[] = {7, 8, 9, 10};
  std::set<int> seen, all;
  for (int i = 0; i < 300; ++i) {
    // The size limits the pick to the first two elements. Below, 99 is cut back to the real length
    // of 4, so no index runs past the end.
    seen.insert(ExtensionsArray::PickRandom(numbers, 2));
    all.insert(ExtensionsArray::PickRandom(numbers, 99));
  }
  // With 300 draws, missing one of the values by chance is practically impossible.
  EXPECT_EQ(seen, (std::set<int>{7, 8}));
  EXPECT_EQ(all, (std::set<int>{7, 8, 9, 10}));
}

TEST(ExtensionsListTest, IndicesEndsAndFilling) {
  std::vector<int> v(4);
  ExtensionsArray::FillWithIntegerSequence(v);
  EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(ExtensionsList::LastElement(v), 3);
  ExtensionsList::LastElement(v) = 30;  // a reference into the list
  EXPECT_EQ(v[3], 30);
  EXPECT_EQ(ExtensionsList::LastIndex(v), 3);
  // An empty list has last index -1, so a loop counting down from it to 0 does not run.
  EXPECT_EQ(ExtensionsArray::LastIndex(std::vector<int>{}), -1);
  struct Case {
    int i;
    bool inRange;
  };
  const Case cases[] = {{-1, false}, {0, true}, {3, true}, {4, false}};
  for (const Case& c : cases) EXPECT_EQ(ExtensionsList::InRange(v, c.i), c.inRange) << c.i;
  // The swap works through a span, so it changes the vector itself.
  ExtensionsArray::Swap(std::span<int>(v), 0, 3);
  EXPECT_EQ(v, (std::vector<int>{30, 1, 2, 0}));

  // The pointer form must test for null before it looks at the size.
  const std::vector<int>* missing = nullptr;
  const std::vector<int> empty;
  EXPECT_FALSE(ExtensionsArray::NotNullOrEmpty(missing));
  EXPECT_FALSE(ExtensionsArray::NotNullOrEmpty(&empty));
  EXPECT_TRUE(ExtensionsArray::NotNullOrEmpty(&v));
  EXPECT_TRUE(ExtensionsArray::NotNullOrEmpty(v));
}

TEST(ExtensionsListTest, ShuffleKeepsTheElements) {
  engine::Random::InitState(12);
  std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
  ExtensionsList::Shuffle(v);
  // Compared as multisets, so the new order does not matter but a lost or doubled element shows.
  EXPECT_EQ(std::multiset<int>(v.begin(), v.end()), (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  Qel::RandomState state(4);
  std::array<int, 5> a{1, 2, 3, 4, 5};
  // Draws from the given state and shuffles only the first two elements, so 3, 4 and 5 must stay
  // in place.
  ExtensionsArray::Shuffle(a, state, 2);
  EXPECT_EQ((std::array<int, 3>{a[2], a[3], a[4]}), (std::array<int, 3>{3, 4, 5}));
}

}  // namespace
