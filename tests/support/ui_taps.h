// Touches on the game's own UI in harness tests: where the UI camera shows an element, and a
// finger's tap (down one frame, up the next) at a screen point.
#pragma once

#include "lifecycle/game_qel.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/rect_transform.h"
#include "support/game_harness.h"
#include "ui/qel_ui.h"

// The screen pixel at the middle of `object`'s rectangle.
inline engine::Vec2 ScreenPointOf(const engine::SceneObject* object) {
  engine::Vec3 corners[4];
  object->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
  const engine::Camera* camera = Qel::GameQel::QelUI()->ScreenCanvas()->GetCamera();
  const engine::Vec3 s = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
  return {s.x, s.y};
}

inline void TapAt(GameHarness& harness, engine::Vec2 screen, int framesAfter = 1) {
  engine::Input::PointerDown(0, screen, engine::TouchSource::Finger);
  harness.RunFrames(1);
  engine::Input::PointerUp(0, screen);
  harness.RunFrames(framesAfter);
}
