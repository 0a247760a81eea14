// The arrow at the edge of the view that points to the next unlit blob once it has stayed
// off-screen for a while.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/geom/rect.h"

namespace engine {
class SpriteRenderer;
}
class Player;

class NextBlobPointer : public engine::Behaviour {
 public:
  static constexpr float SHOW_DELAY = -10.0f;
  static constexpr float VIEW_INSET = 0.5f;     // world units kept clear at the view's edges
  static constexpr float TIMER_SPEED = 2.0f;    // show-timer units per second
  static constexpr float PULSE_SPEED = 6.0f;    // radians per second of the brightness pulse
  static constexpr float PULSE_BRIGHTNESS = 3.0f;

  void Init(Player* parent);
  void UpdatePointer();
  void ResetShowTimer() { m_showTimer = SHOW_DELAY; }
  void Hide();
  float ShowTimer() const { return m_showTimer; }
  bool IsShowing() const;
  engine::SpriteRenderer* Sprite() const { return m_sprite; }
  engine::Rgba BaseColor() const { return m_color; }

  // The vector from the camera to the target, scaled down so that it ends on the first edge of
  // `view` (centred on the camera) it crosses, horizontally first; `clamped` says whether it had to be.
  static engine::Vec2 ClampToView(engine::Vec2 camera, engine::Vec2 toTarget, engine::Rect view, bool& clamped);

 private:
  Player* m_parent = nullptr;
  engine::SpriteRenderer* m_sprite = nullptr;
  engine::Rgba m_color{0.5f, 1.0f, 4.0f, 1.0f};
  float m_showTimer = SHOW_DELAY;
};
