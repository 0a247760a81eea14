// Widening intervals whose starts are pushed forward by a fixed random share of their width, so a
// schedule looks irregular but is the same every time for the same seed.
#pragma once

#include <cstdint>

#include "util/random/expanding_interval.h"

namespace Qel {

// Intervals 0 and 1 start exactly where the plain ones do. Every query seeds the global generator
// with n + seed under a saved state, so it never moves the global generator.
class ExpandingIntervalRandom {
 public:
  ExpandingIntervalRandom() = default;
  // A negative seed is replaced by a random one (the global generator's value × 2³¹, truncated).
  ExpandingIntervalRandom(float initialInterval, float exponent, float fractionRandomRange, int32_t seed);

  float GetIntervalStart(int n) const;
  float GetIntervalWidth(int n) const { return GetIntervalStart(n + 1) - GetIntervalStart(n); }
  // The interval that contains x.
  int GetIntervalNumber(float x) const;

  const ExpandingInterval& Interval() const { return m_interval; }
  float FractionRandom() const { return m_fractionRandom; }
  int32_t Seed() const { return m_seed; }

 private:
  ExpandingInterval m_interval;
  float m_fractionRandom = 0.0f;  // 0..1: how much of its width an interval's start may move
  int32_t m_seed = 0;
};

}  // namespace Qel
