// A seeded roll on the engine's global generator that can be put back: made with a seed, it keeps the
// generator's state from before and seeds it; RestorePrevious hands the old state back, so a seeded
// layout or prize roll never disturbs anyone else drawing from the global generator.
#pragma once

#include <cstdint>

#include "engine/core/random.h"

namespace Qel {

class RandomStateSave {
 public:
  explicit RandomStateSave(int32_t seed) : m_prevState(engine::Random::GetState()) {
    engine::Random::InitState(seed);
  }

  // Puts back the state saved at construction. Not done by the destructor on purpose: callers
  // restore at the point they choose, as the economy's rolls do.
  void RestorePrevious() const { engine::Random::SetState(m_prevState); }

 private:
  engine::Random::State m_prevState;
};

}  // namespace Qel
