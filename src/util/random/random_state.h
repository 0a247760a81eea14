// A private stream of the engine's generator: it keeps its own generator state and swaps it in only
// for the one draw it makes, so a player's fixed quote order (and the like) is repeatable whatever
// else draws in between, and the global generator is left exactly where it was.
#pragma once

#include <cstdint>

#include "engine/core/random.h"

namespace Qel {

class RandomState {
 public:
  RandomState() : RandomState(0) {}
  explicit RandomState(int32_t seed) { Init(seed); }

  // Reseeds this stream; the global generator is untouched afterwards.
  void Init(int32_t seed);

  int Range(int minInclusive, int maxExclusive);  // minInclusive when maxExclusive <= minInclusive
  float Range(float min, float max);              // both ends included
  float Value();                                  // 0..1, both ends included

 private:
  engine::Random::State m_state;
};

}  // namespace Qel
