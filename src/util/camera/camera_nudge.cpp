// The nudge timer and offset.
#include "util/camera/camera_nudge.h"

namespace Qel {

namespace {
constexpr float MIN_DIRECTION_LENGTH = 0.00001f;  // world units; shorter directions count as none
}

void CameraNudge::StartNudge(engine::Vec3 dir, const CameraNudgeParams* params, float magModifier) {
  if (!params) return;
  const float length = dir.Length();
  // A near-zero direction would blow up in the division, so it becomes zero and the nudge runs its
  // period without moving.
  m_direction = length < MIN_DIRECTION_LENGTH ? engine::Vec3{} : dir / length;
  m_params = *params;
  m_magModifier = magModifier;
  m_timer = 0.0f;
}

void CameraNudge::UpdateNudge(float dt) {
  if (!m_params) return;
  m_timer += dt;
  // Testing the end first also keeps a period of 0 from reaching the division below, provided dt
  // isn't negative.
  if (m_timer >= m_params->m_period) {
    Clear();
    return;
  }
  const float shape = m_params->m_curve.Evaluate(m_timer / m_params->m_period);
  m_offset = m_direction * (shape * m_params->m_magnitude * m_magModifier);
}

void CameraNudge::Clear() {
  m_params.reset();
  m_offset = {};
}

}  // namespace Qel
