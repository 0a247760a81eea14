// The engine's one global pseudo-random generator (xorshift128), with a state that can be read and
// written whole so that seeded rolls can put it back afterwards.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  struct State {
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    bool operator==(const State&) const = default;
  };

  // Same seed, same sequence.
  static void InitState(int32_t seed);
  static State GetState();
  static void SetState(const State& state);

  static float Value();                         // 0..1, both ends included
  static float Range(float min, float max);     // min..max, both ends included
  static int Range(int minInclusive, int maxExclusive);  // min when max <= min
  static uint32_t NextUInt();

 private:
  static State s_state;
};

}  // namespace engine
