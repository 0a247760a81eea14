// A directional camera nudge: a short push along a direction, shaped by the params' curve, that
// the camera adds to its position while it lasts. Plain state advanced by its owner.
#pragma once

#include <optional>

#include "engine/core/math.h"
#include "util/camera/camera_nudge_params.h"

namespace Qel {

class CameraNudge {
 public:
  // Restarts the nudge along `dir` (normalised; shorter than 0.00001 gives no direction). Null
  // params are ignored. The nudge keeps its own copy of the params.
  void StartNudge(engine::Vec3 dir, const CameraNudgeParams* params, float magModifier = 1.0f);
  // Advances by `dt` seconds; at the period the nudge ends with a zero offset.
  void UpdateNudge(float dt);

  engine::Vec3 Offset() const { return m_offset; }
  bool IsNudging() const { return m_params.has_value(); }

 private:
  void Clear();

  std::optional<CameraNudgeParams> m_params;
  engine::Vec3 m_direction;
  float m_magModifier = 1.0f;
  float m_timer = 0.0f;  // seconds since the start
  engine::Vec3 m_offset; // world units
};

}  // namespace Qel
