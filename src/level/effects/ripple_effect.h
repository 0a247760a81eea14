// The expanding ring an appeared, unlit blob sends out to draw the eye: a pooled entity with a line
// renderer that grows from radius 0 to MAX_SIZE over RIPPLE_SECONDS, fading in over its first few
// units and out over its last, and hidden whenever it lies wholly off-screen.
#pragma once

#include <array>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/tween.h"
#include "util/entities/entity_base.h"

namespace engine {
class LineRenderer;
}

// What a ripple needs to know of the camera: where it looks (x, y of its position, world units) and
// how far from that point a screen corner lies on the plane z = 0 (world units).
struct RippleView {
  engine::Vec2 position;
  float cornerDistance = 0.0f;
};

class RippleEffect : public Qel::Entities::EntityBase {
 public:
  static constexpr int NUM_LINE_SEGMENTS = 360;
  static constexpr float MAX_SIZE = 100.0f;         // world units, the final radius
  static constexpr float RIPPLE_SECONDS = 7.9f;     // seconds from radius 0 to MAX_SIZE
  static constexpr float LINE_WIDTH = 1.2f;         // world units
  static constexpr float MAX_ALPHA = 0.25f;         // material colour (a, a, a, a) at full strength
  static constexpr float FADE_START = 1.0f;         // world units from either end: still hidden below
  static constexpr float FADE_END = 5.0f;           // world units from either end: full strength from here

  RippleEffect();

  // The line the ring is drawn with; set by the template's builder (else found on the object).
  void SetLine(engine::LineRenderer* line) { m_line = line; }
  engine::LineRenderer* Line() const { return m_line; }

  // Draws the ring at `radius` (world units) as the main camera sees it.
  void DrawRipple(float radius);
  // Draws the ring at `radius` as seen from `view`; none (no camera) draws it wherever it is.
  void DrawRipple(float radius, const std::optional<RippleView>& view);

  // The material alpha at `radius`, or none where the ring is hidden by its fade (within FADE_START
  // of either end of 0..MAX_SIZE).
  static std::optional<float> AlphaAtRadius(float radius);

  void OnAllocate() override;
  void Initialize() override;
  void OnDespawn() override;

 private:
  void Hide();

  engine::LineRenderer* m_line = nullptr;
  std::array<engine::Vec3, NUM_LINE_SEGMENTS + 1> m_points;  // the ring, in the ripple's own space
  engine::TweenHandle m_tween;
};

// The view of engine::Camera::Main(): its position and the distance to a screen corner at depth 0
// (half the visible height × √(aspect² + 1)). None when there is no camera. The game camera takes
// this over when it arrives.
std::optional<RippleView> MainCameraRippleView();
