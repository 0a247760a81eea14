// Shuffling, picking and repeatable index sequences over the engine's global generator, each with a
// form that draws from a RandomState instead. Containers are anything indexable with a size:
// std::vector, std::array, std::span, plain arrays. Everything works in place.
#pragma once

#include <cstdint>
#include <iterator>
#include <ranges>
#include <utility>

#include "engine/core/random.h"
#include "util/random/random_state.h"

namespace Qel {

template <typename C>
concept IndexableRange = std::ranges::random_access_range<C> && std::ranges::sized_range<C>;

class RandomUtils {
 public:
  // The element at `index` of a shuffled 0 … length − 1, shuffled with `seed` (plus index ÷ length
  // when `changeEachWrap`, so every block of `length` indices gets its own order). The same
  // arguments always give the same answer and every block of `length` consecutive indices is a
  // permutation. Negative indices count blocks downwards (−1 is the last of block −1); a length
  // below 1 gives 0. The global generator is left where it was.
  static int DeterministicSequenceGetIndex(int index, int length, int32_t seed, bool changeEachWrap);

  // For i = 0 … s − 1 swaps element i with a random one of i … s − 1, s being the section size, or
  // the whole length when the size is 0 or less (or more than the length). Elements after the
  // section stay put.
  template <IndexableRange C>
  static void Shuffle(C&& items, int sectionSizeFromFront = 0) {
    ShuffleWith(items, sectionSizeFromFront, [](int lo, int hi) { return engine::Random::Range(lo, hi); });
  }
  template <IndexableRange C>
  static void Shuffle(C&& items, RandomState& random, int sectionSizeFromFront = 0) {
    ShuffleWith(items, sectionSizeFromFront, [&random](int lo, int hi) { return random.Range(lo, hi); });
  }

  // A random element, or the default value (nullptr, 0, empty) for an empty container; an empty
  // container draws nothing.
  template <IndexableRange C>
  static std::ranges::range_value_t<C> PickRandom(const C& items) {
    int n = static_cast<int>(std::ranges::size(items));
    if (n == 0) return {};
    return std::ranges::begin(items)[engine::Random::Range(0, n)];
  }
  template <IndexableRange C>
  static std::ranges::range_value_t<C> PickRandom(const C& items, RandomState& random) {
    int n = static_cast<int>(std::ranges::size(items));
    if (n == 0) return {};
    return std::ranges::begin(items)[random.Range(0, n)];
  }

  // A value in [0, 1) from the global generator, for chances: a chance of 1 always comes true and
  // a chance of 0 never does. Uses one draw, as engine::Random::Value() does.
  static float ValueBelowOne() { return static_cast<float>(engine::Random::NextUInt() >> 8) / 16777216.0f; }

 private:
  template <typename C, typename Draw>
  static void ShuffleWith(C& items, int sectionSizeFromFront, Draw draw) {
    int n = static_cast<int>(std::ranges::size(items));
    int s = (sectionSizeFromFront <= 0 || sectionSizeFromFront > n) ? n : sectionSizeFromFront;
    auto first = std::ranges::begin(items);
    for (int i = 0; i < s; ++i) {
      int r = draw(i, s);
      using std::swap;
      swap(first[i], first[r]);
    }
  }
};

}  // namespace Qel
