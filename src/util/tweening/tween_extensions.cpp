// The shortcuts as value tweens on the engine's tween engine, keyed by the scene object so that
// pause, resume and cancel by object reach them and they end with the object.
#include "util/tweening/tween_extensions.h"

#include <algorithm>

#include "engine/core/easing.h"
#include "engine/core/transform.h"

namespace Qel {

namespace {

using engine::Transform;
using engine::TweenHandle;
using engine::Vec3;

// Starts timed changes to a scene object's transform, colour or alpha and hands back the tween's
// handle. Whole-vector moves and scales go straight to the engine; single axes go through OneAxis,
// or RotateWorldAxis for angles, which write one component per step. The steps hold the plain
// object pointer and so depend on the tween ending with its object. BounceOffset and ScaleWobble
// only compute a shape from a progress, and LTWobble plays the latter over time.
constexpr float BOUNCE_RISE = 0.2f;            // share of the progress spent rising
constexpr float WOBBLE_START = 1.3f;
constexpr float WOBBLE_MIN = 0.7f;
constexpr float WOBBLE_MAX = 1.5f;

// The running engine's tween engine (a quiet stand-in when none runs).
engine::TweenEngine& Tweener() { return engine::Tweens(); }

// Gives a reference, so the same helper reads the start value and writes the step's value. Any
// axis other than 0 or 1 means z.
float& AxisOf(Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The start angles are captured once, so that reading Euler angles back never changes the path.
TweenHandle RotateWorldAxis(engine::SceneObject* obj, int axis, float to, float time) {
  if (!obj) return {};
  const Vec3 start = obj->GetTransform().EulerAngles();
  // A second copy, because AxisOf needs a vector it may change while start stays const for the
  // capture.
  Vec3 from = start;
  // The angle runs as a plain number, not along the shortest turn: from 350 to 10 it goes back
  // through 340 degrees.
  return Tweener().Value(obj, AxisOf(from, axis), to, time, [obj, axis, start](float v) {
    Vec3 angles = start;
    // The other two angles are written back at their start values on each step, so two of these
    // tweens on different axes of one object would overwrite each other.
    AxisOf(angles, axis) = v;
    obj->GetTransform().SetEulerAngles(angles);
  });
}

using Vec3Get = Vec3 (Transform::*)() const;
using Vec3Set = void (Transform::*)(Vec3);

// One axis of a transform vector, the other axes read fresh every step.
TweenHandle OneAxis(engine::SceneObject* obj, int axis, float to, float time, Vec3Get get, Vec3Set set) {
  if (!obj) return {};
  // Read once, at the call; only the tweened axis of this copy is used, as the start value.
  Vec3 start = (obj->GetTransform().*get)();
  return Tweener().Value(obj, AxisOf(start, axis), to, time, [obj, axis, get, set](float v) {
    Transform& t = obj->GetTransform();
    // Reading the whole vector again lets an x tween and a y tween overlap on one object without
    // undoing each other.
    Vec3 now = (t.*get)();
    AxisOf(now, axis) = v;
    (t.*set)(now);
  });
}

}  // namespace

TweenHandle TweenExtensions::LTMoveLocal(engine::SceneObject* obj, Vec3 to, float time) {
  return obj ? Tweener().MoveLocal(obj, to, time) : TweenHandle{};
}
TweenHandle TweenExtensions::LTMoveLocalX(engine::SceneObject* obj, float to, float time) {
  // Getter and setter must name the same property in the same space, since OneAxis writes back the
  // vector it has just read.
  return OneAxis(obj, 0, to, time, &Transform::LocalPosition, &Transform::SetLocalPosition);
}
TweenHandle TweenExtensions::LTMoveLocalY(engine::SceneObject* obj, float to, float time) {
  return OneAxis(obj, 1, to, time, &Transform::LocalPosition, &Transform::SetLocalPosition);
}
TweenHandle TweenExtensions::LTMoveLocalZ(engine::SceneObject* obj, float to, float time) {
  return OneAxis(obj, 2, to, time, &Transform::LocalPosition, &Transform::SetLocalPosition);
}

TweenHandle TweenExtensions::LTMove(engine::SceneObject* obj, Vec3 to, float time) {
  return obj ? Tweener().Move(obj, to, time) : TweenHandle{};
}
TweenHandle TweenExtensions::LTMoveX(engine::SceneObject* obj, float to, float time) {
  return OneAxis(obj, 0, to, time, &Transform::Position, &Transform::SetPosition);
}
TweenHandle TweenExtensions::LTMoveY(engine::SceneObject* obj, float to, float time) {
  return OneAxis(obj, 1, to, time, &Transform::Position, &Transform::SetPosition);
}
TweenHandle TweenExtensions::LTMoveZ(engine::SceneObject* obj, float to, float time) {
  return OneAxis(obj, 2, to, time, &Transform::Position, &Transform::SetPosition);
}

TweenHandle TweenExtensions::LTScale(engine::SceneObject* obj, Vec3 to, float time) {
  return obj ? Tweener().Scale(obj, to, time) : TweenHandle{};
}
TweenHandle TweenExtensions::LTScaleX(engine::SceneObject* obj, float to, float time) {
  return OneAxis(obj, 0, to, time, &Transform::LocalScale, &Transform::SetLocalScale);
}
TweenHandle TweenExtensions::LTScaleY(engine::SceneObject* obj, float to, float time) {
  return OneAxis(obj, 1, to, time, &Transform::LocalScale, &Transform::SetLocalScale);
}
TweenHandle TweenExtensions::LTScaleZ(engine::SceneObject* obj, float to, float time) {
  return OneAxis(obj, 2, to, time, &Transform::LocalScale, &Transform::SetLocalScale);
}

TweenHandle TweenExtensions::LTRotate(engine::SceneObject* obj, Vec3 toEulerDegrees, float time) {
  if (!obj) return {};
  const engine::Quat from = obj->GetTransform().Rotation();
  // As an orientation, 360 degrees equals 0, so full turns are lost here; LTRotateX to LTRotateZ
  // and LTRotateAround count them.
  const engine::Quat to = engine::Quat::Euler(toEulerDegrees);
  return Tweener().Start(obj, time, [obj, from, to](float f) {
    obj->GetTransform().SetRotation(engine::Quat::Slerp(from, to, f));
  });
}

TweenHandle TweenExtensions::LTRotateX(engine::SceneObject* obj, float to, float time) {
  return RotateWorldAxis(obj, 0, to, time);
}
TweenHandle TweenExtensions::LTRotateY(engine::SceneObject* obj, float to, float time) {
  return RotateWorldAxis(obj, 1, to, time);
}
TweenHandle TweenExtensions::LTRotateZ(engine::SceneObject* obj, float to, float time) {
  return RotateWorldAxis(obj, 2, to, time);
}

TweenHandle TweenExtensions::LTRotateLocal(engine::SceneObject* obj, Vec3 toEulerDegrees, float time) {
  return obj ? Tweener().RotateLocal(obj, toEulerDegrees, time) : TweenHandle{};
}

TweenHandle TweenExtensions::LTRotateAround(engine::SceneObject* obj, Vec3 axis, float degrees, float time) {
  if (!obj) return {};
  const engine::Quat start = obj->GetTransform().Rotation();
  return Tweener().Start(obj, time, [obj, start, axis, degrees](float f) {
    // The turn stands left of the start rotation, which makes the axis a world axis. It is rebuilt
    // from start on each step, so rounding does not add up, and 720 degrees at f 0.25 is a turn of
    // 180.
    obj->GetTransform().SetRotation(engine::Quat::AngleAxis(degrees * f, axis) * start);
  });
}

TweenHandle TweenExtensions::LTRotateLocalAround(engine::SceneObject* obj, Vec3 axis, float degrees, float time) {
  if (!obj) return {};
  const engine::Quat start = obj->GetTransform().LocalRotation();
  return Tweener().Start(obj, time, [obj, start, axis, degrees](float f) {
    // Here the turn stands on the right, so the axis is taken in the object's own frame; swapping
    // the factors would change its meaning.
    obj->GetTransform().SetLocalRotation(start * engine::Quat::AngleAxis(degrees * f, axis));
  });
}

TweenHandle TweenExtensions::LTColor(engine::SceneObject* obj, ColorGetter get, ColorSetter set, engine::Rgba to,
                                     float time) {
  // Calling an empty std::function throws, so the accessors are tested before get() is used.
  if (!obj || !get || !set) return {};
  // The getter is called once for the start colour and is not kept for the steps.
  return Tweener().Value(obj, get(), to, time, std::move(set));
}

TweenHandle TweenExtensions::LTColor(engine::SceneObject* obj, ColorSetter set, engine::Rgba from, engine::Rgba to,
                                     float time) {
  if (!obj || !set) return {};
  return Tweener().Value(obj, from, to, time, std::move(set));
}

TweenHandle TweenExtensions::LTAlpha(engine::SceneObject* obj, ColorGetter get, ColorSetter set, float to, float time) {
  if (!obj || !get || !set) return {};
  // Must come before the moves below, which leave get unusable.
  const float from = get().a;
  return LTAlpha(obj, std::move(get), std::move(set), from, to, time);
}

TweenHandle TweenExtensions::LTAlpha(engine::SceneObject* obj, ColorGetter get, ColorSetter set, float from, float to,
                                     float time) {
  if (!obj || !get || !set) return {};
  // Both accessors live in the step function, so whatever they refer to must last as long as the
  // tween.
  return Tweener().Value(obj, from, to, time, [get = std::move(get), set = std::move(set)](float a) {
    engine::Rgba c = get();
    c.a = a;
    set(c);
  });
}

void TweenExtensions::LTPause(engine::SceneObject* obj) { Tweener().Pause(obj); }
void TweenExtensions::LTResume(engine::SceneObject* obj) { Tweener().Resume(obj); }
int TweenExtensions::LTCancel(engine::SceneObject* obj, bool callOnComplete) {
  return Tweener().Kill(obj, callOnComplete);
}

float TweenExtensions::BounceOffset(float height, float progress) {
  // The factor 5 is 1 ÷ BOUNCE_RISE and stretches 0..0.2 to 0..1, so progress 0.1 is halfway
  // through the rise. Change it together with the constant.
  if (progress < BOUNCE_RISE) return engine::Easing::Evaluate(engine::Ease::OutExpo, 0.0f, height, progress * 5.0f);
  // The factor 1.25 is 1 ÷ (1 − BOUNCE_RISE): progress 0.6 gives 0.4 × 1.25 = 0.5 of the fall.
  return engine::Easing::Evaluate(engine::Ease::OutBounce, height, 0.0f, (progress - BOUNCE_RISE) * 1.25f);
}

engine::Vec2 TweenExtensions::ScaleWobble(engine::Vec2 baseScale, float progress) {
  float e = engine::Easing::Evaluate(engine::Ease::OutElastic, WOBBLE_START, 1.0f, progress, 1.0f);
  // The elastic curve swings past its end, and the lower limit also keeps the divisor below away
  // from zero.
  e = std::clamp(e, WOBBLE_MIN, WOBBLE_MAX);
  // Dividing one side and multiplying the other keeps the area: (1, 1) with e 1.3 becomes about
  // (0.77, 1.3).
  return {baseScale.x / e, baseScale.y * e};
}

TweenHandle TweenExtensions::ScaleWobbleSimple(engine::SceneObject* obj, float overshoot) {
  if (!obj) return {};
  // The spring returns to the scale found at the call, so the object should be at its resting
  // scale when this starts.
  const Vec3 rest = obj->GetTransform().LocalScale();
  // A resting scale of 2 jumps to 2.4 and springs back to 2, on z as well as x and y.
  TweenHandle h = Tweener().Value(obj, rest * WOBBLE_SIMPLE_SCALE, rest, WOBBLE_SIMPLE_TIME,
                                         [obj](Vec3 s) { obj->GetTransform().SetLocalScale(s); });
  h.SetEase(engine::Ease::OutElastic).SetOvershoot(overshoot);
  return h;
}

TweenHandle TweenExtensions::LTWobble(engine::SceneObject* obj, float duration) {
  if (!obj) return {};
  return Tweener().Value(obj, 0.0f, 1.0f, duration, [obj](float progress) {
    // The last step writes exactly 1 instead of relying on where the curve ends. The base is (1,
    // 1), so the object's earlier x and y scale is replaced, not multiplied.
    const engine::Vec2 s = progress >= 1.0f ? engine::Vec2{1.0f, 1.0f} : ScaleWobble({1.0f, 1.0f}, progress);
    Transform& t = obj->GetTransform();
    // z is read afresh and written back, so the wobble leaves it as it is.
    t.SetLocalScale({s.x, s.y, t.LocalScale().z});
  });
}

}  // namespace Qel
