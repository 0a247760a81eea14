// Helpers on fixed-size sequences (std::array, std::span, plain arrays, and vectors used as arrays).
// All work in place and allocate nothing; the random ones draw from the engine's global generator
// or from a RandomState.
#pragma once

#include <algorithm>
#include <ranges>
#include <utility>

#include "engine/core/random.h"
#include "util/random/random_state.h"
#include "util/random/random_utils.h"

namespace Qel {

class ExtensionsArray {
 public:
  template <IndexableRange C>
  static bool InRange(const C& items, int i) {
    return i >= 0 && i < static_cast<int>(std::ranges::size(items));
  }
  // The array exists and has an element.
  template <IndexableRange C>
  static bool NotNullOrEmpty(const C* items) {
    return items != nullptr && std::ranges::size(*items) > 0;
  }
  template <IndexableRange C>
  static bool NotNullOrEmpty(const C& items) {
    return std::ranges::size(items) > 0;
  }
  // Element i := i.
  template <IndexableRange C>
  static void FillWithIntegerSequence(C&& ints) {
    auto first = std::ranges::begin(ints);
    int n = static_cast<int>(std::ranges::size(ints));
    for (int i = 0; i < n; ++i) first[i] = i;
  }
  // The container must not be empty.
  template <IndexableRange C>
  static decltype(auto) LastElement(C&& items) {
    return std::ranges::begin(items)[static_cast<int>(std::ranges::size(items)) - 1];
  }
  template <IndexableRange C>
  static int LastIndex(const C& items) {
    return static_cast<int>(std::ranges::size(items)) - 1;
  }
  // A random element, or the default value when empty.
  template <IndexableRange C>
  static std::ranges::range_value_t<C> PickRandom(const C& items) {
    return RandomUtils::PickRandom(items);
  }
  template <IndexableRange C>
  static std::ranges::range_value_t<C> PickRandom(const C& items, RandomState& random) {
    return RandomUtils::PickRandom(items, random);
  }
  // One of the first min(size, length) elements; the default value when that is below 1.
  template <IndexableRange C>
  static std::ranges::range_value_t<C> PickRandom(const C& items, int size) {
    int n = std::min(size, static_cast<int>(std::ranges::size(items)));
    if (n < 1) return {};
    return std::ranges::begin(items)[engine::Random::Range(0, n)];
  }
  template <IndexableRange C>
  static void Shuffle(C&& items, int sectionSizeFromFront = 0) {
    RandomUtils::Shuffle(items, sectionSizeFromFront);
  }
  template <IndexableRange C>
  static void Shuffle(C&& items, RandomState& random, int sectionSizeFromFront = 0) {
    RandomUtils::Shuffle(items, random, sectionSizeFromFront);
  }
  template <IndexableRange C>
  static void Swap(C&& items, int index0, int index1) {
    auto first = std::ranges::begin(items);
    using std::swap;
    swap(first[index0], first[index1]);
  }
};

}  // namespace Qel
