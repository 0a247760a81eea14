// The text table and the integer wrap.
#include "util/extensions/extensions_int.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "util/random/random_utils.h"

namespace Qel {

const std::string& ExtensionsInt::ToStringCached(int n) {
  // Node-based, so references handed out survive later insertions.
  static std::unordered_map<int, std::string> s_texts;
  auto it = s_texts.find(n);
  if (it == s_texts.end()) it = s_texts.emplace(n, std::to_string(n)).first;
  return it->second;
}

int ExtensionsInt::Wrap(int n, int min, int max) {
  if (min > max) std::swap(min, max);
  if (min == max) return min;
  // The stepping loops of the float form, done in one go (and in 64 bits, so wide ranges fit).
  int64_t range = static_cast<int64_t>(max) - min;
  int64_t offset = (static_cast<int64_t>(n) - min) % range;
  if (offset < 0) offset += range;
  return static_cast<int>(min + offset);
}

bool ExtensionsInt::PercentChance(int n) { return RandomUtils::ValueBelowOne() < static_cast<float>(n) / 100.0f; }

}  // namespace Qel
