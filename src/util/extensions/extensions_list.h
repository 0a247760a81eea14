// Helpers on growable lists (std::vector): the array helpers plus constant-time removal that does
// not keep the order (the UI root's element list) and two in-place reorderings.
#pragma once

#include <algorithm>
#include <ranges>
#include <utility>
#include <vector>

#include "util/extensions/extensions_array.h"

namespace Qel {

// Everything the array helpers do (InRange, LastElement, LastIndex, PickRandom, Shuffle, Swap …)
// is inherited; what only a list needs is added here.
class ExtensionsList : public ExtensionsArray {
 public:
  // Element 0, or the default value (nullptr, 0, empty) when empty.
  template <IndexableRange C>
  static std::ranges::range_value_t<C> FirstElement(const C& items) {
    if (std::ranges::empty(items)) return {};
    return *std::ranges::begin(items);
  }
  // Swaps the element with the last one and drops the last: constant time, order not kept.
  template <typename T, typename A>
  static void SwapAndPop(std::vector<T, A>& items, int index) {
    using std::swap;
    swap(items[static_cast<size_t>(index)], items.back());
    items.pop_back();
  }
  // Rotates left by one: the first element goes to the end. Fewer than two elements: unchanged.
  template <IndexableRange C>
  static void ShiftDownIndices(C&& items) {
    if (std::ranges::size(items) < 2) return;
    // std::rotate rather than std::ranges::rotate, which clang 14 cannot build over libstdc++ 12.
    const auto first = std::ranges::begin(items);
    std::rotate(first, std::ranges::next(first), std::ranges::end(items));
  }
  // Walks the list once, swapping each element that passes the test into the next front place.
  // The matching elements end up first in their old order; the others follow in whatever order
  // the swaps leave ([1, 2, 3, 4] with "is even" gives [2, 4, 3, 1]).
  template <IndexableRange C, typename Pred>
  static void ShiftToFrontIf(C&& items, Pred applyIfTrue) {
    auto first = std::ranges::begin(items);
    int n = static_cast<int>(std::ranges::size(items));
    int k = 0;
    for (int i = 0; i < n; ++i) {
      if (applyIfTrue(first[i])) {
        using std::swap;
        swap(first[k], first[i]);
        ++k;
      }
    }
  }
};

}  // namespace Qel
