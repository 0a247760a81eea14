// Tween shortcuts on scene objects over the engine's tween engine (move, scale, rotate, colour,
// alpha, pause/resume/cancel by object) and the bounce and wobble shapes of pop-in effects.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"

namespace Qel {

// Every starter returns the engine's handle so the caller can add an ease, a delay or a completion;
// a null object starts nothing and gives an empty handle. Times are seconds, angles degrees.
class TweenExtensions {
 public:
  using ColorGetter = std::function<engine::Rgba()>;
  using ColorSetter = std::function<void(engine::Rgba)>;

  // Local position (or one axis of it; the other axes are left to whatever else moves them).
  static engine::TweenHandle LTMoveLocal(engine::SceneObject* obj, engine::Vec3 to, float time);
  static engine::TweenHandle LTMoveLocalX(engine::SceneObject* obj, float to, float time);
  static engine::TweenHandle LTMoveLocalY(engine::SceneObject* obj, float to, float time);
  static engine::TweenHandle LTMoveLocalZ(engine::SceneObject* obj, float to, float time);
  // World position (or one axis of it).
  static engine::TweenHandle LTMove(engine::SceneObject* obj, engine::Vec3 to, float time);
  static engine::TweenHandle LTMoveX(engine::SceneObject* obj, float to, float time);
  static engine::TweenHandle LTMoveY(engine::SceneObject* obj, float to, float time);
  static engine::TweenHandle LTMoveZ(engine::SceneObject* obj, float to, float time);
  // Local scale (or one axis of it).
  static engine::TweenHandle LTScale(engine::SceneObject* obj, engine::Vec3 to, float time);
  static engine::TweenHandle LTScaleX(engine::SceneObject* obj, float to, float time);
  static engine::TweenHandle LTScaleY(engine::SceneObject* obj, float to, float time);
  static engine::TweenHandle LTScaleZ(engine::SceneObject* obj, float to, float time);

  // World rotation to the given Euler angles, along the shortest turn.
  static engine::TweenHandle LTRotate(engine::SceneObject* obj, engine::Vec3 toEulerDegrees, float time);
  // One world Euler angle from its current value (0..360) to `to`, counted out: 0 to 720 turns twice.
  static engine::TweenHandle LTRotateX(engine::SceneObject* obj, float to, float time);
  static engine::TweenHandle LTRotateY(engine::SceneObject* obj, float to, float time);
  static engine::TweenHandle LTRotateZ(engine::SceneObject* obj, float to, float time);
  // Local rotation to the given Euler angles, along the shortest turn.
  static engine::TweenHandle LTRotateLocal(engine::SceneObject* obj, engine::Vec3 toEulerDegrees, float time);
  // Turns the object about its own pivot by `degrees` (any amount) about a world axis ...
  static engine::TweenHandle LTRotateAround(engine::SceneObject* obj, engine::Vec3 axis, float degrees, float time);
  // ... or about an axis of its own local frame.
  static engine::TweenHandle LTRotateLocalAround(engine::SceneObject* obj, engine::Vec3 axis, float degrees, float time);

  // Colour through accessors, for whatever holds the colour (a renderer, an image): from the
  // current colour to `to`, or from `from` to `to`.
  static engine::TweenHandle LTColor(engine::SceneObject* obj, ColorGetter get, ColorSetter set, engine::Rgba to,
                                     float time);
  static engine::TweenHandle LTColor(engine::SceneObject* obj, ColorSetter set, engine::Rgba from, engine::Rgba to,
                                     float time);
  // Alpha only; the colour is read every step so that a colour tween running alongside is kept.
  static engine::TweenHandle LTAlpha(engine::SceneObject* obj, ColorGetter get, ColorSetter set, float to, float time);
  static engine::TweenHandle LTAlpha(engine::SceneObject* obj, ColorGetter get, ColorSetter set, float from, float to,
                                     float time);

  // Every tween started on the object.
  static void LTPause(engine::SceneObject* obj);
  static void LTResume(engine::SceneObject* obj);
  // Ends them, calling their completions on request; gives how many ended.
  static int LTCancel(engine::SceneObject* obj, bool callOnComplete = false);

  // A hop of `height`: a fast ease-out-expo rise over the first fifth of the progress, then an
  // ease-out-bounce fall back to 0.
  static float BounceOffset(float height, float progress);
  // A squash that trades width for height: e runs ease-out-elastic from 1.3 to 1 (clamped to
  // 0.7..1.5) and the result is (baseScale.x ÷ e, baseScale.y × e).
  static engine::Vec2 ScaleWobble(engine::Vec2 baseScale, float progress);
  // Pops the local scale to 1.2 × its current value and springs it back over 0.5 s (ease-out-elastic).
  static engine::TweenHandle ScaleWobbleSimple(engine::SceneObject* obj, float overshoot);
  // Wobbles the local scale (x, y) through ScaleWobble of (1, 1) over `duration`, ending at (1, 1).
  static engine::TweenHandle LTWobble(engine::SceneObject* obj, float duration);

  static constexpr float WOBBLE_SIMPLE_SCALE = 1.2f;  // pop factor of ScaleWobbleSimple
  static constexpr float WOBBLE_SIMPLE_TIME = 0.5f;   // seconds
};

}  // namespace Qel
