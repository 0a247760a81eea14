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

  void Init(Player* parent);
  void UpdatePointer();
  void ResetShowTimer() { m_showTimer = SHOW_DELAY; }
  void Hide();
  float ShowTimer() const { return m_showTimer; }
  bool IsShowing() const;

  // The vector from the camera to the target, scaled down so that it ends on the first edge of
  // `view` (centred on the camera) it crosses, horizontally first; `clamped` says whether it had to be.
  static engine::Vec2 ClampToView(engine::Vec2 camera, engine::Vec2 toTarget, engine::Rect view, bool& clamped);

 private:
  Player* m_parent = nullptr;
  engine::SpriteRenderer* m_sprite = nullptr;
  engine::Rgba m_color{0.5f, 1.0f, 4.0f, 1.0f};
  float m_showTimer = SHOW_DELAY;
};
