// One draw of the global generator per random value.
#include "util/random/random_range.h"

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace Qel {

float RandomRange::GetValue() const { return engine::Random::Range(min, max); }

float RandomRange::GetValueSkewedTowardsMin() const {
  float v = engine::Random::Value();
  // With v = 0.5, a range of 3 to 7 gives 3 + 0.25 × 4 = 4, below the midpoint 5.
  return min + v * v * (max - min);
}

float RandomRange::GetValueSkewedTowardsMax() const {
  float v = engine::Random::Value();
  // The same v gives 3 + 0.75 × 4 = 6.
  return min + (1.0f - v * v) * (max - min);
}

float RandomRange::GetValue(float prog) const { return min + (max - min) * engine::Clamp01(prog); }

}  // namespace Qel
