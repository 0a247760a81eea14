// A float range authored in assets ({"min": 3, "max": 7}) or made in code: a uniform draw from the
// global generator, draws skewed towards either end, or a point chosen by progress.
#pragma once

#include <nlohmann/json.hpp>

namespace Qel {

class RandomRange {
 public:
  RandomRange() = default;
  RandomRange(float min_, float max_) : min(min_), max(max_) {}

  float Min() const { return min; }
  float Max() const { return max; }

  float GetValue() const;                  // min..max, both ends included
  float GetValueSkewedTowardsMin() const;  // min + v² × (max − min)
  float GetValueSkewedTowardsMax() const;  // min + (1 − v²) × (max − min)
  float GetValue(float prog) const;        // min + (max − min) × prog, prog clamped to 0..1

  float min = 0.0f;
  float max = 0.0f;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(RandomRange, min, max)

}  // namespace Qel
