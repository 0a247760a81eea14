// Tweens: easing end points, delays and callbacks, kill by target, unscaled tweens under a zero time
// scale, and tweens dying with their scene object.
#include <gtest/gtest.h>

#include "engine/core/easing.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace {

using engine::Ease;
using engine::Engine;
using engine::SceneObject;
using engine::Time;

TEST(EasingTest, EveryCurveStartsAtStartAndEndsAtEnd) {
  // Walks the enum by number, which relies on the curves being contiguous from Linear to
  // InOutElastic. A curve added outside that range would not be tested.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutElastic); ++i) {
    Ease ease = static_cast<Ease>(i);
    // A start of 2 and an end of 5, instead of 0 and 1, also expose a curve that ignores its start
    // value or scales by the end value alone.
    EXPECT_NEAR(engine::Easing::Evaluate(ease, 2.0f, 5.0f, 0.0f), 2.0f, 1e-4f) << i;
    EXPECT_NEAR(engine::Easing::Evaluate(ease, 2.0f, 5.0f, 1.0f), 5.0f, 1e-4f) << i;
  }
}

TEST(EasingTest, KnownMidpointsAndOvershoot) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The values follow from the formulas: in-quad at 0.5 is 0.5 squared, or 0.25, and out-expo is 1
  // - 2^-5, or 0.96875.
  const Case cases[] = {{Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},
                        {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutCubic, 0.5f, 0.5f},
                        {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutBounce, 0.5f, 0.765625f},
                        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::OutExpo, 0.5f, 0.96875f}};
  for (const Case& c : cases) EXPECT_NEAR(engine::Easing::Evaluate(c.ease, 0, 1, c.t), c.expected, 1e-4f);
  // Back curves dip below the start; a larger overshoot dips further.
  float classic = engine::Easing::Evaluate(Ease::InBack, 0, 1, 0.3f, 1.0f);
  float more = engine::Easing::Evaluate(Ease::InBack, 0, 1, 0.3f, 2.0f);
  EXPECT_LT(classic, 0.0f);
  EXPECT_LT(more, classic);
}

TEST(TweenTest, ValueTweenEasesThroughItsSetterAfterItsDelayAndCompletesOnce) {
  Engine e;
  // Lies outside the tween's 0 to 10 range, so a setter call during the delay would show, even one
  // that passes the start value.
  float value = -1.0f;
  int completions = 0;
  SceneObject* o = SceneObject::Create("o");
  e.GetTweens().Value(o, 0.0f, 10.0f, 0.5f, [&](float v) { value = v; })
      .SetDelay(0.25f)
      .SetEase(Ease::InQuad)
      .OnComplete([&] { ++completions; });
  e.RunFrames(14);  // within the delay
  EXPECT_EQ(value, -1.0f);
  // Thirty frames make 0.5 s. Less the 0.25 s delay, that is half of the tween's duration, and 0.5
  // squared times 10 gives 2.5.
  e.RunFrames(16);  // half the tween: in-quad gives a quarter of the way
  EXPECT_NEAR(value, 2.5f, 0.05f);
  // One second has now passed, well beyond the end at 0.75 s, so a second completion or a tween
  // left running would be seen.
  e.RunFrames(30);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(e.GetTweens().RunningCount(), 0);
}

TEST(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  Engine e;
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  float va = 0.0f, vb = 0.0f;
  bool aCompleted = false;
  e.GetTweens().Value(a, 0.0f, 1.0f, 1.0f, [&](float v) { va = v; }).OnComplete([&] { aCompleted = true; });
  // A second tween on the same target, so that Kill has to find both and return 2.
  e.GetTweens().Value(a, 0.0f, 1.0f, 1.0f, [&](float v) { va = v; });
  e.GetTweens().Value(b, 0.0f, 1.0f, 1.0f, [&](float v) { vb = v; });
  e.RunFrames(6);
  EXPECT_EQ(e.GetTweens().Kill(a), 2);
  float frozen = va;
  e.RunFrames(6);
  EXPECT_EQ(va, frozen);
  // Killing is not completing: the callback of a killed tween does not run.
  EXPECT_FALSE(aCompleted);
  EXPECT_GT(vb, frozen);
  EXPECT_TRUE(e.GetTweens().IsTweening(b));
  EXPECT_FALSE(e.GetTweens().IsTweening(a));
}

TEST(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  float scaled = 0.0f, unscaled = 0.0f;
  e.GetTweens().Value(o, 0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; });
  e.GetTweens().Value(o, 0.0f, 1.0f, 0.5f, [&](float v) { unscaled = v; }).SetIgnoreTimeScale();
  // The scale drops to zero before the first frame, so the scaled tween gets no time at all and
  // its value can be compared exactly.
  Time::SetTimeScale(0.0f);
  e.RunFrames(40);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST(TweenTest, ATweenDiesWithItsSceneObjectAndAStaleHandleDoesNothing) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  int steps = 0;
  engine::TweenHandle h = e.GetTweens().Start(o, 1.0f, [&](float) { ++steps; });
  e.Frame();
  engine::Destroy(o);
  e.RunFrames(3);
  // The one step comes from the frame before Destroy. The frame that carries out the destruction
  // must not step the tween either.
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(h.IsRunning());
  // The record is reused by the next tween; the old handle must not reach it.
  bool completed = false;
  // The null target ties this call to no scene object. The cast gives the null pointer a definite
  // type for the overload.
  e.GetTweens().DelayedCall(static_cast<const void*>(nullptr), 0.1f, [&] { completed = true; });
  // Were the old handle to match on the reused record alone, this would kill the new call and
  // completed would stay false.
  h.Kill();
  e.RunFrames(10);
  EXPECT_TRUE(completed);
}

TEST(TweenTest, TransformShortcutsReachTheirTargets) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  // Out-back runs past its target before settling, so the exact comparison below shows that the
  // last step lands on the end value. The three tweens share one target but drive different
  // properties, so none may replace another.
  e.GetTweens().MoveLocal(o, {3, 4, 0}, 0.2f).SetEase(Ease::OutBack);
  e.GetTweens().Scale(o, {2, 2, 2}, 0.2f);
  e.GetTweens().RotateLocal(o, {0, 0, 90}, 0.2f);
  e.RunFrames(15);
  EXPECT_EQ(o->GetTransform().LocalPosition(), (engine::Vec3{3, 4, 0}));
  EXPECT_EQ(o->GetTransform().LocalScale(), (engine::Vec3{2, 2, 2}));
  EXPECT_NEAR(o->GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);
}

}  // namespace
