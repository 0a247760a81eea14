// xorshift128 seeded through a 32-bit linear congruential mix, so nearby seeds diverge at once.
#include "engine/core/random.h"

#include <chrono>

namespace engine {

namespace {
// Keeps one static four-word state that every draw advances through NextUInt, on which the float
// and integer ranges are built. The clock seeds it at startup, and InitState replaces that with a
// repeatable sequence. Saving GetState before seeded rolls and passing it to SetState afterwards
// lets the shared sequence continue undisturbed.
Random::State SeedState(uint32_t seed) {
  Random::State s;
  s.s0 = seed;
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  if ((s.s0 | s.s1 | s.s2 | s.s3) == 0u) s.s3 = 1u;
  return s;
}
}  // namespace

Random::State Random::s_state =
    SeedState(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

void Random::InitState(int32_t seed) { s_state = SeedState(static_cast<uint32_t>(seed)); }
Random::State Random::GetState() { return s_state; }
void Random::SetState(const State& state) { s_state = state; }

uint32_t Random::NextUInt() {
  uint32_t t = s_state.s0 ^ (s_state.s0 << 11);
  s_state.s0 = s_state.s1;
  s_state.s1 = s_state.s2;
  s_state.s2 = s_state.s3;
  s_state.s3 = s_state.s3 ^ (s_state.s3 >> 19) ^ t ^ (t >> 8);
  return s_state.s3;
}

float Random::Value() {
  // 24 bits over [0, 2^24 - 1] so that 1 is reachable.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The subtraction is done in 64 bits because a wide range overflows int. Range(3, 7) has span 4,
  // so a draw of 10 gives 3 + 10 % 4 = 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(NextUInt() % span));
}

}  // namespace engine
