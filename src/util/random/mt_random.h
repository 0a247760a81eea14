// A generator of its own, independent of the engine's global one: a Mersenne Twister seeded by a
// number, by a phrase (the zone layouts use the zone's id, so a zone always looks the same) or,
// unseeded, by the clock (the threads' wobble).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "util/random/mersenne_twister.h"

namespace Qel {

class MTRandom {
 public:
  // Shapes of the normal-ish draws; kept for the library's authored settings, no draw uses them.
  enum class Normalization { STDNORMAL = 0, POWERLAW = 1 };

  // Seeded from the clock (mixed with a per-process count, so two made in the same tick differ).
  MTRandom();
  explicit MTRandom(int32_t seed) { SetSeed(seed); }
  explicit MTRandom(std::string_view phrase) { SetSeed(phrase); }
  explicit MTRandom(std::u16string_view phrase) { SetSeed(phrase); }

  void SetSeed(int32_t seed);
  // The key is the phrase's UTF-16 code units in order, one per element. UTF-8 text is converted
  // first (a malformed byte counts as U+FFFD).
  void SetSeed(std::string_view phrase);
  void SetSeed(std::u16string_view phrase);

  // 0..1; 1 only when includeOne.
  float value(bool includeOne = true);
  // min … max, both included: Next(min, max + 1).
  int Range(int min, int max);
  // Next(min, max + 1) when includeMax, else Next(min, max), which throws std::out_of_range when
  // max is not above min.
  int Range(int min, int max, bool includeMax);
  // min..max, both included.
  float Range(float min, float max);

  // A point on the unit circle at a random angle.
  engine::Vec2 PointInACircle();

  UMT::MersenneTwister& Twister() { return _rand; }

 private:
  UMT::MersenneTwister _rand;
};

}  // namespace Qel
