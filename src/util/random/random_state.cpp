// Every draw swaps our state in, draws once, keeps the advanced state and swaps the global one back.
#include "util/random/random_state.h"

namespace Qel {

void RandomState::Init(int32_t seed) {
  engine::Random::State prev = engine::Random::GetState();
  engine::Random::InitState(seed);
  m_state = engine::Random::GetState();
  engine::Random::SetState(prev);
}

namespace {
template <typename Draw>
auto DrawWith(engine::Random::State& own, Draw draw) {
  engine::Random::State prev = engine::Random::GetState();
  engine::Random::SetState(own);
  auto result = draw();
  own = engine::Random::GetState();
  engine::Random::SetState(prev);
  return result;
}
}  // namespace

int RandomState::Range(int minInclusive, int maxExclusive) {
  return DrawWith(m_state, [&] { return engine::Random::Range(minInclusive, maxExclusive); });
}

float RandomState::Range(float min, float max) {
  return DrawWith(m_state, [&] { return engine::Random::Range(min, max); });
}

float RandomState::Value() {
  return DrawWith(m_state, [] { return engine::Random::Value(); });
}

}  // namespace Qel
