// The zoom timer.
#include "util/camera/camera_zoom_nudge.h"

#include "engine/core/time.h"

namespace Qel {

void CameraZoomNudge::StartNudge(engine::Vec3 target) {
  m_target = target;
  m_timer = ZOOM_TIME;
  m_zoom = ZOOM_AMOUNT;
}

void CameraZoomNudge::UpdateNudge() {
  if (m_timer <= 0.0f) return;
  m_timer -= engine::Time::DeltaTime();
  if (m_timer <= 0.0f) {
    // Stops at exactly 0 so Progress never turns negative.
    m_timer = 0.0f;
    m_zoom = 1.0f;
    return;
  }
  // With 0.3 s left Progress is 0.5 and the zoom 1 + 0.2 × 0.5 = 1.1.
  m_zoom = 1.0f + (ZOOM_AMOUNT - 1.0f) * Progress();
}

}  // namespace Qel
