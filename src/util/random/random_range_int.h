// An int range with both ends included, authored in assets ({"min": 2, "max": 4}) or made in code.
#pragma once

#include <nlohmann/json.hpp>

namespace Qel {

class RandomRangeInt {
 public:
  RandomRangeInt() = default;
  RandomRangeInt(int min_, int max_) : min(min_), max(max_) {}

  int Min() const { return min; }
  int Max() const { return max; }

  int GetValue() const;            // min … max, max included; min when max < min
  int GetValue(float prog) const;  // min + (max − min) × prog with prog clamped to 0..1, truncated

  int min = 0;
  int max = 0;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RandomRangeInt, min, max)

}  // namespace Qel
