// The upper end is made inclusive by drawing up to max + 1.
#include "util/random/random_range_int.h"

#include <limits>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace Qel {

int RandomRangeInt::GetValue() const {
  // The largest int cannot be made exclusive; there the range loses its top value.
  int maxExclusive = max < std::numeric_limits<int>::max() ? max + 1 : max;
  return engine::Random::Range(min, maxExclusive);
}

int RandomRangeInt::GetValue(float prog) const {
  return static_cast<int>(static_cast<float>(min) +
                          static_cast<float>(max - min) * engine::Clamp01(prog));
}

}  // namespace Qel
