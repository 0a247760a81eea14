// Each start is drawn under its own seed (n + seed), so the answer for n never changes.
#include "util/random/expanding_interval_random.h"

#include <cmath>
#include <limits>

#include "engine/core/random.h"
#include "util/random/random_state_save.h"

namespace Qel {

namespace {

// Truncated towards zero; values beyond the int range stop at its ends and NaN gives 0.
int SaturatingToInt(float v) {
  if (std::isnan(v)) return 0;
  // 2³¹ is exactly representable; anything at or past it would not fit.
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

ExpandingIntervalRandom::ExpandingIntervalRandom(float initialInterval, float exponent, float fractionRandomRange,
                                                 int32_t seed)
    : m_interval(initialInterval, exponent), m_fractionRandom(fractionRandomRange), m_seed(seed) {
  if (m_seed < 0) {
    // A value of exactly 1 would give 2³¹, one past the largest int; it stays at the largest.
    double drawn = static_cast<double>(engine::Random::Value()) * 2147483648.0;
    m_seed = drawn >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(drawn);
  }
}

float ExpandingIntervalRandom::GetIntervalStart(int n) const {
  float s = m_interval.GetIntervalStart(n);
  float t = m_interval.GetIntervalStart(n + 1);
  // n + seed wraps like the 32-bit sum it always was.
  RandomStateSave save(static_cast<int32_t>(static_cast<uint32_t>(n) + static_cast<uint32_t>(m_seed)));
  if (n > 1) s += (t - s) * engine::Random::Value() * m_fractionRandom;
  save.RestorePrevious();
  return s;
}

int ExpandingIntervalRandom::GetIntervalNumber(float x) const {
  int a = SaturatingToInt(m_interval.GetIntervalNumber(x));
  return x < GetIntervalStart(a) ? a - 1 : a;
}

}  // namespace Qel
