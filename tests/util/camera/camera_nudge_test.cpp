// Camera nudges: the directional push shaped by its curve, and the zoom punch easing back to 1.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/animation_curve.h"
#include "engine/core/engine.h"
#include "util/camera/camera_nudge.h"
#include "util/camera/camera_zoom_nudge.h"

namespace {

using engine::Vec3;
using Qel::CameraNudge;
using Qel::CameraNudgeParams;
using Qel::CameraZoomNudge;

// Drives the two camera nudges by hand and compares their output with worked values. The push
// takes its time step as an argument and its shape from these parameters, while the zoom takes
// none and needs an engine frame before each update. The curve here is a triangle: its tangents
// match the slopes between the keys, so it runs straight from 0 up to 1 at half the period and
// back to 0.
CameraNudgeParams Params() {
  CameraNudgeParams p;
  p.m_magnitude = 2.0f;
  p.m_period = 1.0f;
  p.m_curve = engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f, 2.0f, 2.0f), engine::Keyframe(0.5f, 1.0f, 2.0f, -2.0f),
                                      engine::Keyframe(1.0f, 0.0f, -2.0f, -2.0f)});
  return p;
}

TEST(CameraNudgeTest, PushesAlongTheNormalisedDirectionByCurveMagnitudeAndModifierThenClears) {
  const CameraNudgeParams params = Params();
  CameraNudge nudge;
  nudge.StartNudge({3.0f, 4.0f, 0.0f}, &params, 1.5f);
  struct Step {
    float dt;
    Vec3 expected;  // direction (0.6, 0.8) × curve × 2 × 1.5
  };
  // At 0.25 s the curve gives 0.5, so the push is 0.5 × 2 × 1.5 = 1.5 long, or (0.9, 1.2) along
  // the direction. The fourth step completes the period and ends the nudge.
  const Step steps[] = {{0.25f, {0.9f, 1.2f, 0.0f}}, {0.25f, {1.8f, 2.4f, 0.0f}}, {0.25f, {0.9f, 1.2f, 0.0f}},
                        {0.25f, {0.0f, 0.0f, 0.0f}}};
  for (const Step& s : steps) {
    nudge.UpdateNudge(s.dt);
    EXPECT_NEAR(nudge.Offset().x, s.expected.x, 1e-4f);
    EXPECT_NEAR(nudge.Offset().y, s.expected.y, 1e-4f);
  }
  EXPECT_FALSE(nudge.IsNudging());
}

TEST(CameraNudgeTest, MissingParamsAreIgnoredAndATinyDirectionPushesNowhere) {
  const CameraNudgeParams params = Params();
  CameraNudge nudge;
  // Without a modifier the push has its plain magnitude, 2 at the curve's peak.
  nudge.StartNudge({1.0f, 0.0f, 0.0f}, &params);
  nudge.UpdateNudge(0.5f);
  nudge.StartNudge({0.0f, 1.0f, 0.0f}, nullptr);  // the running nudge goes on
  EXPECT_TRUE(nudge.IsNudging());
  EXPECT_NEAR(nudge.Offset().x, 2.0f, 1e-4f);

  // Unlike missing parameters, a tiny direction does replace the running nudge: the new one runs
  // its time with a zero offset.
  nudge.StartNudge({0.000001f, 0.0f, 0.0f}, &params);
  nudge.UpdateNudge(0.5f);
  EXPECT_TRUE(nudge.IsNudging());
  EXPECT_EQ(nudge.Offset(), Vec3());
}

TEST(CameraNudgeTest, ParamsReadFromJson) {
  const auto params = nlohmann::json::parse(R"({"m_magnitude": 0.5, "m_period": 0.3,
      "m_curve": {"keys": [{"time": 0, "value": 1}]}})").get<CameraNudgeParams>();
  EXPECT_EQ(params.m_magnitude, 0.5f);
  EXPECT_EQ(params.m_period, 0.3f);
  // A curve with a single key has that key's value at any time.
  EXPECT_EQ(params.m_curve.Evaluate(0.7f), 1.0f);
}

TEST(CameraZoomNudgeTest, StartsZoomedInAndEasesBackToOneOverItsTime) {
  engine::Engine e;
  CameraZoomNudge zoom;
  EXPECT_EQ(zoom.CamSizeMult(), 1.0f);
  zoom.StartNudge({4.0f, 5.0f, 0.0f});
  EXPECT_EQ(zoom.Target(), Vec3(4.0f, 5.0f, 0.0f));
  EXPECT_FLOAT_EQ(zoom.Progress(), 1.0f);
  EXPECT_FLOAT_EQ(zoom.CamSizeMult(), 1.0f / CameraZoomNudge::ZOOM_AMOUNT);
  for (int i = 0; i < 18; ++i) {  // 0.3 s: half of ZOOM_TIME
    e.Frame();
    zoom.UpdateNudge();
  }
  EXPECT_NEAR(zoom.Progress(), 0.5f, 1e-4f);
  EXPECT_NEAR(zoom.Zoom(), 1.1f, 1e-4f);
  // 18 + 19 = 37 frames, one more than the 0.6 s needs, so rounding in the frame times cannot
  // leave the zoom just short of its end. That permits the exact comparisons below.
  for (int i = 0; i < 19; ++i) {
    e.Frame();
    zoom.UpdateNudge();
  }
  EXPECT_EQ(zoom.Zoom(), 1.0f);
  EXPECT_EQ(zoom.CamSizeMult(), 1.0f);
  EXPECT_EQ(zoom.Progress(), 0.0f);
}

}  // namespace
