// One range used both ways: an input brought to 0..1 within it, and 0..1 mapped back onto it.
// The bounds must differ.
#pragma once

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace Qel {

class RangeMapper {
 public:
  RangeMapper() = default;
  RangeMapper(float lower, float upper) : m_lower(lower), m_upper(upper) {}

  float InputLower() const { return m_lower; }
  float InputUpper() const { return m_upper; }

  // (min(x, upper) − lower), floored at 0, ÷ (upper − lower).
  float GetNormalisedInput(float x) const {
    return std::max(std::min(x, m_upper) - m_lower, 0.0f) / (m_upper - m_lower);
  }
  // lower + t × (upper − lower), t clamped to 0..1.
  float GetMappedOutput(float t) const { return m_lower + engine::Clamp01(t) * (m_upper - m_lower); }

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(RangeMapper, m_lower, m_upper)

 private:
  float m_lower = 0.0f;
  float m_upper = 1.0f;
};

}  // namespace Qel
