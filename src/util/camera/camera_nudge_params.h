// How far and how long a camera nudge pushes, and its shape over the push (progress 0..1 to a
// fraction of the magnitude, usually rising from 0 and falling back to 0).
#pragma once

#include "engine/core/animation_curve.h"
#include "engine/core/json_record.h"

namespace Qel {

struct CameraNudgeParams {
  float m_magnitude = 0.0f;  // world units at curve value 1
  float m_period = 0.0f;     // seconds
  engine::AnimationCurve m_curve;

  ENGINE_JSON_RECORD(CameraNudgeParams, m_magnitude, m_period, m_curve)
};

}  // namespace Qel
