// A short zoom punch towards a point: it starts zoomed in by ZOOM_AMOUNT and eases back to no zoom
// over ZOOM_TIME, counted down by the scaled frame time. The camera multiplies its size by CamSizeMult.
#pragma once

#include "engine/core/math.h"

namespace Qel {

class CameraZoomNudge {
 public:
  static constexpr float ZOOM_AMOUNT = 1.2f;  // zoom factor at the start of a nudge
  static constexpr float ZOOM_TIME = 0.6f;    // seconds

  // Zooms in towards `target` (world units) and restarts the timer.
  void StartNudge(engine::Vec3 target);
  // Counts the timer down by the frame time; the zoom follows it back to 1, reached at 0.
  void UpdateNudge();

  engine::Vec3 Target() const { return m_target; }
  float Zoom() const { return m_zoom; }
  // 1 at the start of a nudge, 0 when none runs.
  float Progress() const { return m_timer / ZOOM_TIME; }
  float CamSizeMult() const { return 1.0f / m_zoom; }

 private:
  engine::Vec3 m_target;
  float m_timer = 0.0f;  // seconds left
  float m_zoom = 1.0f;
};

}  // namespace Qel
