// Tween shortcuts through a real engine: targets reached after their duration, one-axis forms
// leaving the other axes alone, rotations, colour through accessors, pause/resume/cancel by object,
// and the bounce and wobble shapes.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "util/tweening/tween_extensions.h"

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using Qel::TweenExtensions;

// Runs the tween shortcuts in a real engine and reads the transforms back after a counted number
// of frames. The expected values rest on 60 frames a second: a tween of 0.5 s is halfway after 15
// frames and done after 30. An Engine is made before any object, and SceneObject::Create is not
// told which one to use. The shortcuts return handles or act on the tweens of a given object, and
// the bounce and wobble shapes are also checked as plain functions of progress.
constexpr int FRAMES_PER_SECOND = 60;

// Compares axis by axis, so a failure shows which one is off; the label tells which case or moment
// it was.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(TweenExtensionsTest, LTMoveLocalReachesItsTargetAfterItsDurationAndCompletesOnce) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  o->GetTransform().SetLocalPosition({1.0f, 1.0f, 1.0f});
  int completions = 0;
  engine::TweenHandle h = TweenExtensions::LTMoveLocal(o, {3.0f, 5.0f, 1.0f}, 0.5f);
  // Attached after the start but before the first frame, so the completion can't be missed.
  h.OnComplete([&] { ++completions; });
  e.RunFrames(15);
  // Linear by default: halfway from (1, 1, 1) to (3, 5, 1) is (2, 3, 1).
  ExpectNear(o->GetTransform().LocalPosition(), {2.0f, 3.0f, 1.0f}, 1e-3f, "halfway");
  e.RunFrames(15);
  ExpectNear(o->GetTransform().LocalPosition(), {3.0f, 5.0f, 1.0f}, 1e-5f, "arrived");
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(h.IsRunning());
}

TEST(TweenExtensionsTest, OneAxisFormsMoveOnlyTheirAxis) {
  using Starter = engine::TweenHandle (*)(SceneObject*, float, float);
  using Reader = Vec3 (*)(SceneObject*);
  // Lambdas without captures, so they convert to the plain function pointers of the table.
  const Reader localPos = [](SceneObject* o) { return o->GetTransform().LocalPosition(); };
  const Reader worldPos = [](SceneObject* o) { return o->GetTransform().Position(); };
  const Reader scale = [](SceneObject* o) { return o->GetTransform().LocalScale(); };
  struct Case {
    const char* name;
    Starter start;
    Reader read;
    Vec3 expected;  // from (1, 1, 1) towards 4 on one axis
  };
  const Case cases[] = {
      {"LTMoveLocalX", &TweenExtensions::LTMoveLocalX, localPos, {4, 1, 1}},
      {"LTMoveLocalY", &TweenExtensions::LTMoveLocalY, localPos, {1, 4, 1}},
      {"LTMoveLocalZ", &TweenExtensions::LTMoveLocalZ, localPos, {1, 1, 4}},
      {"LTMoveX", &TweenExtensions::LTMoveX, worldPos, {4, 1, 1}},
      {"LTMoveY", &TweenExtensions::LTMoveY, worldPos, {1, 4, 1}},
      {"LTMoveZ", &TweenExtensions::LTMoveZ, worldPos, {1, 1, 4}},
      {"LTScaleX", &TweenExtensions::LTScaleX, scale, {4, 1, 1}},
      {"LTScaleY", &TweenExtensions::LTScaleY, scale, {1, 4, 1}},
      {"LTScaleZ", &TweenExtensions::LTScaleZ, scale, {1, 1, 4}},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so no object or tween is carried over from the one before.
    Engine e;
    SceneObject* o = SceneObject::Create("o");
    o->GetTransform().SetLocalPosition({1, 1, 1});
    o->GetTransform().SetLocalScale({1, 1, 1});
    c.start(o, 4.0f, 0.25f);
    // Twice the 0.25 s of the tween, so the value must also stay put once it has ended.
    e.RunFrames(FRAMES_PER_SECOND / 2);
    ExpectNear(c.read(o), c.expected, 1e-4f, c.name);
  }
}

TEST(TweenExtensionsTest, AnAxisTweenLeavesTheOtherAxesToWhateverElseMovesThem) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  TweenExtensions::LTMoveLocalX(o, 2.0f, 1.0f);
  e.RunFrames(30);
  // Moves y in mid-tween and keeps x as it is. A tween that wrote back the whole position it
  // started with would return y to 0.
  o->GetTransform().SetLocalPosition({o->GetTransform().LocalPosition().x, 7.0f, 0.0f});
  e.RunFrames(30);
  ExpectNear(o->GetTransform().LocalPosition(), {2.0f, 7.0f, 0.0f}, 1e-4f, "after");
}

TEST(TweenExtensionsTest, LTMoveAndLTScaleWorkInTheirOwnSpaces) {
  Engine e;
  SceneObject* parent = SceneObject::Create("parent");
  parent->GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
  SceneObject* child = SceneObject::Create("child", parent);
  // The target is in world space: the parent stands at x = 10, so world 12 is local 2. The scale
  // below is local and the parent has no part in it.
  TweenExtensions::LTMove(child, {12.0f, 3.0f, 0.0f}, 0.5f);
  TweenExtensions::LTScale(child, {2.0f, 2.0f, 1.0f}, 0.5f);
  e.RunFrames(30);
  ExpectNear(child->GetTransform().LocalPosition(), {2.0f, 3.0f, 0.0f}, 1e-4f, "local after a world move");
  ExpectNear(child->GetTransform().LocalScale(), {2.0f, 2.0f, 1.0f}, 1e-5f, "scale");
}

TEST(TweenExtensionsTest, RotationsReachTheirAngles) {
  using Starter = void (*)(SceneObject*);
  struct Case {
    const char* name;
    Vec3 startEuler;
    Starter start;
    Vec3 expectedEuler;
  };
  // LTRotate, LTRotateLocal and the single-angle forms take the angle to end at, so LTRotateZ from
  // 10 to 100 ends at 100. The Around forms take the angle to add: 30 plus 60 is 90, and 45 plus
  // 90 is 135.
  const Case cases[] = {
      {"LTRotate", {0, 0, 0}, [](SceneObject* o) { TweenExtensions::LTRotate(o, {0, 0, 90}, 0.5f); }, {0, 0, 90}},
      {"LTRotateLocal", {0, 0, 0}, [](SceneObject* o) { TweenExtensions::LTRotateLocal(o, {0, 0, 45}, 0.5f); }, {0, 0, 45}},
      {"LTRotateZ", {0, 0, 10}, [](SceneObject* o) { TweenExtensions::LTRotateZ(o, 100, 0.5f); }, {0, 0, 100}},
      {"LTRotateX keeps z", {0, 0, 30}, [](SceneObject* o) { TweenExtensions::LTRotateX(o, 20, 0.5f); }, {20, 0, 30}},
      {"LTRotateAround", {0, 0, 30}, [](SceneObject* o) { TweenExtensions::LTRotateAround(o, {0, 0, 1}, 60, 0.5f); }, {0, 0, 90}},
      {"LTRotateLocalAround", {0, 0, 45}, [](SceneObject* o) { TweenExtensions::LTRotateLocalAround(o, {0, 0, 1}, 90, 0.5f); }, {0, 0, 135}},
  };
  for (const Case& c : cases) {
    Engine e;
    SceneObject* o = SceneObject::Create("o");
    o->GetTransform().SetLocalEulerAngles(c.startEuler);
    c.start(o);
    e.RunFrames(FRAMES_PER_SECOND / 2);
    // The object has no parent, so its world angles equal its local ones and one reader does for
    // both kinds.
    ExpectNear(o->GetTransform().EulerAngles(), c.expectedEuler, 1e-2f, c.name);
  }
}

TEST(TweenExtensionsTest, SingleAngleAndAroundFormsCountTheWholeAngleRatherThanTheShortestTurn) {
  // 0 to 270 degrees about z: two thirds of the way is 180, where a shortest turn would be at 300.
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  TweenExtensions::LTRotateZ(o, 270.0f, 0.75f);
  SceneObject* spun = SceneObject::Create("spun");
  // A full turn ends where it starts, so a shortest turn would not move at all. Two thirds of 360
  // is 240.
  TweenExtensions::LTRotateAround(spun, {0, 0, 1}, 360.0f, 0.75f);
  e.RunFrames(30);
  EXPECT_NEAR(o->GetTransform().EulerAngles().z, 180.0f, 1e-2f);
  EXPECT_NEAR(spun->GetTransform().EulerAngles().z, 240.0f, 1e-2f);
}

TEST(TweenExtensionsTest, ColourAndAlphaGoThroughTheirAccessors) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  engine::Rgba colour{1.0f, 0.0f, 0.0f, 1.0f};
  // Both lambdas refer to the local colour, which has to stay alive as long as the tweens run.
  auto get = [&] { return colour; };
  auto set = [&](engine::Rgba c) { colour = c; };
  TweenExtensions::LTColor(o, get, set, engine::Rgba{0.0f, 0.0f, 1.0f, 1.0f}, 0.5f);
  e.RunFrames(15);
  EXPECT_NEAR(colour.r, 0.5f, 1e-3f);
  EXPECT_NEAR(colour.b, 0.5f, 1e-3f);
  e.RunFrames(15);
  // Compared exactly: the last step has to land on the target itself, without rounding left over.
  EXPECT_EQ(colour, (engine::Rgba{0.0f, 0.0f, 1.0f, 1.0f}));

  // From a start colour to an end colour, whatever the current one.
  TweenExtensions::LTColor(o, set, engine::Rgba{0, 1, 0, 1}, engine::Rgba{0, 1, 0, 0}, 0.5f);
  e.RunFrames(30);
  EXPECT_EQ(colour, (engine::Rgba{0, 1, 0, 0}));

  // Alpha alone: a colour written meanwhile by someone else is kept.
  TweenExtensions::LTAlpha(o, get, set, 1.0f, 0.5f);
  e.RunFrames(15);
  // Written between two frames. The tween reads the colour through get and changes just its alpha,
  // so the new red survives to the end.
  colour.r = 0.7f;
  e.RunFrames(15);
  EXPECT_EQ(colour, (engine::Rgba{0.7f, 1, 0, 1}));
  // The form with a start ignores the current alpha of 1: halfway from 0.2 to 0.6 is 0.4.
  TweenExtensions::LTAlpha(o, get, set, 0.2f, 0.6f, 0.5f);
  e.RunFrames(15);
  EXPECT_NEAR(colour.a, 0.4f, 1e-3f);
}

TEST(TweenExtensionsTest, PauseResumeAndCancelReachEveryTweenOfTheObject) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  TweenExtensions::LTMoveLocalX(o, 1.0f, 1.0f);
  TweenExtensions::LTScaleY(o, 3.0f, 1.0f);
  e.RunFrames(30);
  TweenExtensions::LTPause(o);
  const Vec3 pos = o->GetTransform().LocalPosition();
  const Vec3 scale = o->GetTransform().LocalScale();
  // Half a second that must not count. The tweens are halfway through their 1 s, and the 30 frames
  // after the resume are just what they still need.
  e.RunFrames(30);
  EXPECT_EQ(o->GetTransform().LocalPosition(), pos);
  EXPECT_EQ(o->GetTransform().LocalScale(), scale);
  TweenExtensions::LTResume(o);
  e.RunFrames(30);
  EXPECT_NEAR(o->GetTransform().LocalPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(o->GetTransform().LocalScale().y, 3.0f, 1e-5f);
}

TEST(TweenExtensionsTest, LTCancelStopsTheTweensAndCallsTheirCompletionsOnlyWhenAsked) {
  for (bool callOnComplete : {true, false}) {
    Engine e;
    SceneObject* o = SceneObject::Create("o");
    int completions = 0;
    TweenExtensions::LTMoveLocal(o, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    TweenExtensions::LTScale(o, {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
    e.RunFrames(30);
    // Gives the number of tweens it stopped, here the move and the scale.
    EXPECT_EQ(TweenExtensions::LTCancel(o, callOnComplete), 2);
    const float x = o->GetTransform().LocalPosition().x;
    // Well past the end the tweens would have had, so a move or a late completion would show up
    // here.
    e.RunFrames(60);
    EXPECT_EQ(o->GetTransform().LocalPosition().x, x) << callOnComplete;
    // With the flag set each callback has run once, at the cancel, although no tween reached its
    // target.
    EXPECT_EQ(completions, callOnComplete ? 2 : 0) << callOnComplete;
  }
}

TEST(TweenExtensionsTest, ANullObjectStartsNothing) {
  Engine e;
  // A null object still yields a handle that can be asked; it just isn't running.
  EXPECT_FALSE(TweenExtensions::LTMoveLocal(nullptr, {1, 1, 1}, 1.0f).IsRunning());
  EXPECT_FALSE(TweenExtensions::LTRotateZ(nullptr, 90, 1.0f).IsRunning());
  EXPECT_FALSE(TweenExtensions::LTWobble(nullptr, 1.0f).IsRunning());
  // Shows that nothing was registered with the engine either, beyond what the handles say.
  EXPECT_EQ(e.GetTweens().RunningCount(), 0);
}

TEST(TweenExtensionsTest, BounceOffsetRisesFastThenBouncesBackToZero) {
  struct Case {
    float progress;
    float expected;  // for a height of 2
  };
  // The rise takes the first fifth and the bounce the rest. At 0.6 the fall is half over: the
  // bounce curve there is 0.765625, so 2 * (1 - 0.765625) = 0.46875 is left.
  const Case cases[] = {{0.0f, 0.0f}, {0.1f, 1.9375f}, {0.2f, 2.0f}, {0.6f, 0.46875f}, {1.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(TweenExtensions::BounceOffset(2.0f, c.progress), c.expected, 1e-5f) << c.progress;
}

TEST(TweenExtensionsTest, ScaleWobbleTradesWidthForHeight) {
  struct Case {
    Vec2 base;
    float progress;
    Vec2 expected;
  };
  // e = 1.3 at the start, 0.925 at a tenth (the first swing below 1), 1 at the end.
  const Case cases[] = {{{1, 1}, 0.0f, {1.0f / 1.3f, 1.3f}},
                        {{1, 1}, 0.1f, {1.0f / 0.925f, 0.925f}},
                        {{2, 4}, 0.1f, {2.0f / 0.925f, 4.0f * 0.925f}},
                        {{2, 4}, 1.0f, {2.0f, 4.0f}}};
  // Height is multiplied by e and width divided by it, so the area stays the same: (2, 4) at a
  // tenth becomes about (2.162, 3.7), still 8.
  for (const Case& c : cases) {
    const Vec2 s = TweenExtensions::ScaleWobble(c.base, c.progress);
    EXPECT_NEAR(s.x, c.expected.x, 1e-4f) << c.progress;
    EXPECT_NEAR(s.y, c.expected.y, 1e-4f) << c.progress;
  }
}

TEST(TweenExtensionsTest, LTWobbleFollowsScaleWobbleAndEndsAtOneKeepingDepth) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  // The 5s are not the base of the wobble: x and y swing around 1 and end there. Just the depth of
  // 3 is kept.
  o->GetTransform().SetLocalScale({5.0f, 5.0f, 3.0f});
  TweenExtensions::LTWobble(o, 1.0f);
  // Six frames of the 60 in one second, a progress of 0.1.
  e.RunFrames(6);
  const Vec2 expected = TweenExtensions::ScaleWobble({1, 1}, 0.1f);
  ExpectNear(o->GetTransform().LocalScale(), {expected.x, expected.y, 3.0f}, 1e-3f, "a tenth in");
  e.RunFrames(60);  // past the end
  EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(1.0f, 1.0f, 3.0f));
}

TEST(TweenExtensionsTest, ScaleWobbleSimplePopsAndSpringsBackToTheRestingScale) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  o->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
  TweenExtensions::ScaleWobbleSimple(o, 1.0f);
  // A single frame is enough to see the pop above the resting scale of 2.
  e.Frame();
  EXPECT_GT(o->GetTransform().LocalScale().x, 2.0f);
  // Starts above any scale expected here, so the first frame of the loop replaces it.
  float lowest = 10.0f;
  // 29 frames after the one above make half a second, by which time the scale must be exactly back
  // at rest.
  for (int i = 1; i < 30; ++i) {
    e.Frame();
    lowest = std::min(lowest, o->GetTransform().LocalScale().x);
  }
  EXPECT_LT(lowest, 2.0f);  // the spring swings past its rest
  EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(2.0f, 2.0f, 2.0f));
}

}  // namespace
