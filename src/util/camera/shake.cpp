// Shake cycles and fades.
#include "util/camera/shake.h"

#include <cmath>

#include "engine/core/random.h"

namespace Qel {

namespace {
float HalfCos(float t) { return (1.0f - std::cos(engine::PI * t)) / 2.0f; }
engine::Vec2 Direction(float degrees) {
  const float r = degrees * engine::DEG2RAD;
  return {std::cos(r), std::sin(r)};
}
}  // namespace

void Shake::StartShake(float magnitude, float period, float time, ShakeFade fade, ShakeMovement movement) {
  m_totalTimer = 0.0f;
  m_magnitude = magnitude;
  m_period = period;
  m_time = time;
  m_fade = fade;
  m_movement = movement;
  // A running shake keeps its cycle; the new magnitude and fade take hold when StartCycle next
  // picks a point.
  if (m_shaking) return;
  m_shaking = true;
  m_targetAngle += engine::Random::Range(0.0f, 360.0f);
  StartCycle();
}

void Shake::StartCycle() {
  m_cycleTimer = 0.0f;
  // The new leg begins where the last one left off.
  m_prevOffset = m_offset;
  m_targetAngle += engine::Random::Range(90.0f, 270.0f);
  // The fade is sampled once per cycle: under LINEAR with a time of 1 s, a cycle begun at 0.25 s
  // swings to 0.75 of the magnitude.
  m_targetOffset = Direction(m_targetAngle) * (m_magnitude * FadeFactor());
}

float Shake::FadeFactor() const {
  // A time of 0 returns here, before the division.
  if (m_fade == ShakeFade::NONE || m_time <= 0.0f) return 1.0f;
  const float f = engine::Clamp01(m_totalTimer / m_time);
  return 1.0f - (m_fade == ShakeFade::COS ? HalfCos(f) : f);
}

float Shake::Travel(float t) const {
  switch (m_movement) {
    case ShakeMovement::LINEAR: return t;
    case ShakeMovement::COS: return HalfCos(t);
    case ShakeMovement::STEPPED: return 1.0f;
  }
  return t;
}

void Shake::UpdateShake(float dt) {
  if (!m_shaking) return;
  // Checked before the timer advances, so the last offset lasts until the next call, which
  // recentres it.
  if (m_totalTimer >= m_time) {
    m_shaking = false;
    m_offset = {};
    return;
  }
  m_totalTimer += dt;
  m_cycleTimer += dt;
  if (m_cycleTimer >= m_period) StartCycle();
  // A period of 0 goes straight to each new point.
  const float t = m_period > 0.0f ? engine::Clamp01(m_cycleTimer / m_period) : 1.0f;
  m_offset = engine::Vec2::Lerp(m_prevOffset, m_targetOffset, Travel(t));
}

}  // namespace Qel
