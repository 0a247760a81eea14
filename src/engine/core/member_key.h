// A stable identity for a member-function pointer, so that "the same method on the same object" can
// be compared when subscriptions are removed.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename M>
const void* MemberFunctionKey(M method) {
  static std::vector<std::pair<M, std::unique_ptr<char>>> keys;
  for (auto& k : keys)
    if (k.first == method) return k.second.get();
  keys.emplace_back(method, std::make_unique<char>());
  return keys.back().second.get();
}

}  // namespace engine
