// The float helpers that are more than one expression.
#include "util/extensions/extensions_float.h"

#include <limits>
#include <utility>

#include "engine/core/random.h"
#include "util/random/random_utils.h"

namespace Qel {

int ExtensionsFloat::ToInt(float v) {
  if (std::isnan(v)) return 0;
  // 2³¹ is exactly representable; anything at or past it would not fit.
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

int ExtensionsFloat::RoundToClosestInt(float v) {
  if (v == 0.0f) return 0;
  return ToInt(v > 0.0f ? v + 0.5f : v - 0.5f);
}

float ExtensionsFloat::Wrap(float v, float min, float max) {
  if (min > max) std::swap(min, max);
  if (min == max) return min;
  if (std::isinf(v)) return min;  // no number of steps would bring it in
  float range = max - min;
  // Far outside, the stepping would take a long time (or, once the width is below v's precision,
  // for ever); jump close with fmod and let the steps settle the rest as they always did.
  if (std::fabs(v - min) > range * 64.0f) v = min + std::fmod(v - min, range);
  while (v < min) v += range;
  while (v >= max) v -= range;
  return v;
}

bool ExtensionsFloat::FractionChance(float v) { return RandomUtils::ValueBelowOne() < v; }

float ExtensionsFloat::PlusRandomAmount(float v, float range) { return v + engine::Random::Value() * range; }

float ExtensionsFloat::PlusMinusRandomAmount(float v, float range) {
  return v - range + engine::Random::Value() * 2.0f * range;
}

}  // namespace Qel
