// Wave progress through the stepped-progress staircase, and the sums over all waves.
#include "util/tweening/periodic_movement.h"

#include <algorithm>
#include <cmath>

namespace Qel {

// Samples looping motion from the given time alone, keeping no state between calls. The movement's
// GetOffset asks each wave for its offset and adds it to the position or rotation sum; the wave
// shapes that offset from GetFinalProg. With the default wave, time 2 is half a period, which
// gives progress 0.5 and an offset of +3 on x.
float PeriodicMovement::Wave::GetFinalProg(float time, float periodOffset) const {
  if (m_period == 0.0f) return 0.0f;
  return AnimationUtils::GetSteppedProgress(time / m_period + m_periodOffset + periodOffset, m_steps, m_stepTransition,
                                            m_ease, m_optionsFlags, m_easeOvershoot);
}

engine::Vec2 PeriodicMovement::Wave::GetOffset(float time, float periodOffset) const {
  const float prog = GetFinalProg(time, periodOffset);
  if (m_coordinates == Coordinates::CARTESIAN) return m_offset * prog;
  // For m_offset (2, 360), progress 0.25 is 90 degrees and gives about (0, 2). Progress 0 still
  // gives (2, 0), not a zero offset.
  const float radians = prog * m_offset.y * engine::DEG2RAD;
  return engine::Vec2{std::cos(radians), std::sin(radians)} * m_offset.x;
}

float PeriodicMovement::Wave::GetPolarRot(float time, float periodOffset) const {
  return m_coordinates == Coordinates::POLAR ? GetFinalProg(time, periodOffset) * m_offset.y : 0.0f;
}

PeriodicMovement::MovementOffset PeriodicMovement::GetOffset(float time, float periodOffset) const {
  MovementOffset sum;
  for (const Wave& wave : m_waves) {
    engine::Vec2& into = wave.m_applyTo == Wave::ApplyTo::POSITION ? sum.position : sum.rotation;
    into += wave.GetOffset(time, periodOffset);
  }
  return sum;
}

bool PeriodicMovement::HasCircularMovement() const {
  // Tests the coordinates alone, so a polar wave applied to rotation counts too.
  return std::any_of(m_waves.begin(), m_waves.end(),
                     [](const Wave& w) { return w.m_coordinates == Wave::Coordinates::POLAR; });
}

bool PeriodicMovement::HasPositionalMovement() const {
  return std::any_of(m_waves.begin(), m_waves.end(),
                     [](const Wave& w) { return w.m_applyTo == Wave::ApplyTo::POSITION; });
}

const PeriodicMovement::Wave* PeriodicMovement::GetMovement(int index) const {
  if (index < 0 || index >= static_cast<int>(m_waves.size())) return nullptr;
  // Points into m_waves, so it is valid only until that vector changes.
  return &m_waves[index];
}

}  // namespace Qel
