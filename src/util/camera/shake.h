// A random 2D shake, plain state advanced by its owner: every period the offset heads for a new
// point, turned 90–270° from the last so that it swings across the centre, fading over the time.
#pragma once

#include "engine/core/math.h"

namespace Qel {

class Shake {
 public:
  // How the magnitude falls over the shake's time.
  enum class ShakeFade : int { LINEAR = 0, COS = 1, NONE = 2 };
  // How the offset travels from one point to the next within a period.
  enum class ShakeMovement : int { LINEAR = 0, COS = 1, STEPPED = 2 };

  // Restarts the shake with these settings: magnitude in world units, period and time in seconds.
  // A shake already running keeps its current direction and travel.
  void StartShake(float magnitude, float period, float time, ShakeFade fade = ShakeFade::LINEAR,
                  ShakeMovement movement = ShakeMovement::COS);
  // Advances by `dt` seconds; once the shake's time has passed it stops with a zero offset.
  void UpdateShake(float dt);

  engine::Vec2 Offset() const { return m_offset; }
  bool IsShaking() const { return m_shaking; }

 private:
  void StartCycle();
  float FadeFactor() const;
  float Travel(float t) const;

  float m_magnitude = 0.0f;  // world units
  float m_period = 0.0f;     // seconds per point
  float m_time = 0.0f;       // seconds in all
  ShakeFade m_fade = ShakeFade::LINEAR;
  ShakeMovement m_movement = ShakeMovement::COS;
  float m_totalTimer = 0.0f;  // seconds since the start
  float m_cycleTimer = 0.0f;  // seconds into the current period
  float m_targetAngle = 0.0f; // degrees
  engine::Vec2 m_prevOffset;
  engine::Vec2 m_targetOffset;
  engine::Vec2 m_offset;
  bool m_shaking = false;
};

}  // namespace Qel
