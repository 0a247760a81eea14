// The slow-motion control: mods multiplied by context, the engine's time scale and fixed step set
// from the product and the bases, and slow-motion effects that end on their own or on a bad value.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/animation_curve.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "app/slow_mo_control.h"
#include "app/slow_mo_props_asset.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using engine::Time;
using Qel::SlowMoControl;

// Drives a SlowMoControl beside a real engine and reads most results from the static engine::Time
// values. SetUp puts the bases into Time and then calls Init; after that each fixture Frame runs
// an engine frame and lets the control write mods, running effect and bases, multiplied, back to
// Time. A change made in a test therefore reaches Time only with the next Frame. Mods hold until
// released or reset, while an effect started with DoSloMo ends by itself. The GetSlomo and asset
// tests check curve data alone and run no frame.
constexpr float BASE_SCALE = 0.8f;
// Both bases differ from 1 and 1/60, so a control that wrote the bare product to Time would fail.
// A factor of 0.2 gives a scale of 0.16 and a step of 0.004.
constexpr float BASE_STEP = 1.0f / 50.0f;

class SlowMoControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::SetTimeScale(BASE_SCALE);
    Time::SetFixedDeltaTime(BASE_STEP);
    // Init is given no bases, so they must already stand in Time when it runs.
    m_control.Init();
  }
  // One engine frame, then the control's update, as the time manager does it.
  void Frame() {
    m_engine.Frame();
    m_control.UpdateTimeScale();
  }
  // Key times are fractions of the duration, not seconds: with a duration of 0.1, a key at time 1
  // is reached after 0.1 s.
  static SlowMoControl::SlowMoCurve Curve(float duration, AnimationCurve curve) {
    SlowMoControl::SlowMoCurve c;
    c.m_duration = duration;
    c.m_curve = std::move(curve);
    return c;
  }

  engine::Engine m_engine;
  SlowMoControl m_control;
};

TEST_F(SlowMoControlTest, PausingDuringThePrizeMachinesSlowSequenceStopsTimeAndUnwindsStepByStep) {
  struct Step {
    const char* what;
    void (*apply)(SlowMoControl&);
    float factor;  // of the bases
  };
  // Each step builds on the state the last one left. The product goes 0.2, then 0.2 * 0 = 0, then
  // 0.2 * 1 = 0.2, then 1, since the pause entry still held is 1.
  const Step steps[] = {
      {"slow sequence", [](SlowMoControl& c) { c.SetTimeScaleMod("prizeMachine", 0.2f); }, 0.2f},
      {"paused", [](SlowMoControl& c) { c.SetTimeScaleMod("pause", 0.0f); }, 0.0f},
      {"unpaused", [](SlowMoControl& c) { c.SetTimeScaleMod("pause", 1.0f); }, 0.2f},
      {"machine released", [](SlowMoControl& c) { c.ReleaseTimeScaleMod("prizeMachine"); }, 1.0f},
  };
  for (const Step& s : steps) {
    s.apply(m_control);
    Frame();
    EXPECT_FLOAT_EQ(Time::TimeScale(), s.factor * BASE_SCALE) << s.what;
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), s.factor * BASE_STEP) << s.what;
  }
}

TEST_F(SlowMoControlTest, WhilePausedScaledTimeStandsStillAndNoPhysicsStepsRun) {
  m_control.SetTimeScaleMod("pause", 0.0f);
  Frame();
  // The Frame above ran its engine part at the base scale and only then set the scale to zero, so
  // the mark has to be taken after it.
  const double before = Time::GetTime();
  for (int i = 0; i < 10; ++i) {
    Frame();
    EXPECT_EQ(m_engine.LastFixedSteps(), 0);
  }
  EXPECT_EQ(Time::GetTime(), before);
  m_control.ReleaseTimeScaleMod("pause");
  int steps = 0;
  // The first of these frames still runs at scale zero; the other three give 3 * 0.8 / 60 = 0.04 s
  // of scaled time, enough for steps of 0.016 s.
  for (int i = 0; i < 4; ++i) {
    Frame();
    steps += m_engine.LastFixedSteps();
  }
  EXPECT_GT(Time::GetTime(), before);
  EXPECT_GT(steps, 0);
}

TEST_F(SlowMoControlTest, TheSameContextTwiceKeepsOneModWithTheLaterValue) {
  m_control.SetTimeScaleMod("pause", 0.0f);
  m_control.SetTimeScaleMod("slow", 0.5f);
  m_control.SetTimeScaleMod("pause", 1.0f);
  ASSERT_EQ(m_control.TimeScaleMods().size(), 2u);
  // The second "pause" overwrote the entry in its old place. A mod of 1 stays in the list; it just
  // no longer changes the product.
  EXPECT_EQ(m_control.TimeScaleMods()[0].context, "pause");
  EXPECT_EQ(m_control.TimeScaleMods()[0].mod, 1.0f);
  EXPECT_FLOAT_EQ(m_control.GetCumulativeMod(), 0.5f);
}

TEST_F(SlowMoControlTest, CumulativeModIsTheProductAndTheScaleIsFlooredAtZero) {
  EXPECT_EQ(m_control.GetCumulativeMod(), 1.0f);
  m_control.SetTimeScaleMod("a", 0.5f);
  m_control.SetTimeScaleMod("b", 0.5f);
  EXPECT_FLOAT_EQ(m_control.GetCumulativeMod(), 0.25f);
  // The product becomes 0.25 * -2 = -0.5, and the floor turns that into zero for both the scale
  // and the step.
  m_control.SetTimeScaleMod("c", -2.0f);
  Frame();
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.0f);
  // The reset empties the product at once, but Time keeps its zero until the next Frame.
  m_control.ResetTimeScale();
  EXPECT_EQ(m_control.GetCumulativeMod(), 1.0f);
  Frame();
  EXPECT_FLOAT_EQ(Time::TimeScale(), BASE_SCALE);
}

TEST_F(SlowMoControlTest, AnEffectScalesTimeWithTheModsAndEndsAfterItsDurationWithFactorOne) {
  const SlowMoControl::SlowMoCurve quarter = Curve(0.1f, AnimationCurve::Constant(0.0f, 1.0f, 0.25f));
  m_control.SetTimeScaleMod("prizeMachine", 0.2f);
  m_control.DoSloMo(&quarter);
  int slowFrames = 0;
  for (int i = 0; i < 20; ++i) {
    Frame();
    // With the effect the scale is 0.04, with the mod alone 0.16, so this counts just the frames
    // the effect was acting on.
    if (Time::TimeScale() < 0.2f * BASE_SCALE) {
      EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f * 0.2f * BASE_SCALE);
      ++slowFrames;
    }
  }
  EXPECT_GE(slowFrames, 5);  // 0.1 s of frames of 1/60 s, on unscaled time
  EXPECT_LE(slowFrames, 6);
  EXPECT_FALSE(m_control.CurrentEffect().has_value());
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.2f * BASE_SCALE);
}

TEST_F(SlowMoControlTest, ACurveGivingABadFactorMidwayEndsTheEffectAtOnceWithFactorOneThatFrame) {
  struct Case {
    const char* name;
    float bad;
  };
  // NaN needs its own case because it compares false with everything, so a plain "below zero"
  // check would let it through.
  const Case cases[] = {{"minus one", -1.0f}, {"not a number", std::numeric_limits<float>::quiet_NaN()}};
  for (const Case& c : cases) {
    // Half speed for the first half of a one-second effect, then the bad value.
    const SlowMoControl::SlowMoCurve curve =
        Curve(1.0f, AnimationCurve({Keyframe(0.0f, 0.5f), Keyframe(0.5f, 0.5f), Keyframe(0.5f, c.bad)}));
    m_control.DoSloMo(&curve);
    int frame = 0;
    // Stops at the first frame whose scale leaves 0.4. The bad key sits at half of one second, so
    // about frame 30; the cap of 60 keeps a failing control from looping forever.
    while (frame < 60) {
      Frame();
      ++frame;
      if (std::fabs(Time::TimeScale() - 0.5f * BASE_SCALE) > 1e-4f) break;
    }
    EXPECT_NEAR(frame, 30, 1) << c.name;
    EXPECT_FLOAT_EQ(Time::TimeScale(), BASE_SCALE) << c.name;
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), BASE_STEP) << c.name;
    EXPECT_FALSE(m_control.CurrentEffect().has_value()) << c.name;
  }
}

TEST_F(SlowMoControlTest, DoSloMoStartsFromTheBeginningAndAMissingCurveChangesNothing) {
  SlowMoControl::SlowMoCurve half = Curve(1.0f, AnimationCurve::Constant(0.0f, 1.0f, 0.5f));
  half.m_life = 0.9f;  // left over from an earlier run
  m_control.DoSloMo(&half);
  ASSERT_TRUE(m_control.CurrentEffect().has_value());
  EXPECT_EQ(m_control.CurrentEffect()->m_life, 0.0f);

  engine::LogCapture capture;
  // A null effect is only logged; the one already running is neither stopped nor restarted.
  m_control.DoSloMo(nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Missing slomo param!"));
  ASSERT_TRUE(m_control.CurrentEffect().has_value());
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f * BASE_SCALE);  // still running well past the old 0.1 s left
}

// GetSlomo adds the time to m_life first and evaluates at m_life / m_duration: 0.125 / 0.5 = 0.25,
// then 0.25 / 0.5 = 0.5. Reaching the duration exactly already counts as used up.
TEST_F(SlowMoControlTest, GetSlomoAddsTheTimeAndGivesMinusOneOnceTheDurationIsUsed) {
  SlowMoControl::SlowMoCurve ramp = Curve(0.5f, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(ramp.GetSlomo(0.125f), 0.25f);
  EXPECT_FLOAT_EQ(ramp.GetSlomo(0.125f), 0.5f);
  EXPECT_EQ(ramp.GetSlomo(0.25f), -1.0f);
  EXPECT_FLOAT_EQ(ramp.m_life, 0.5f);
}

TEST(SlowMoPropsAssetTest, ReadsItsCurveKeepingTheDefaultDurationWhenMissing) {
  const auto full = nlohmann::json::parse(R"({"m_props": {"m_duration": 0.4,
      "m_curve": {"keys": [{"time": 0, "value": 0.2}, {"time": 1, "value": 1}]}}})")
                        .get<Qel::SlowMoPropsAsset>();
  EXPECT_FLOAT_EQ(full.Props().m_duration, 0.4f);
  EXPECT_FLOAT_EQ(full.Props().m_curve.Evaluate(0.0f), 0.2f);
  EXPECT_FLOAT_EQ(full.Props().m_curve.Evaluate(1.0f), 1.0f);

  // An empty props object is accepted: the duration falls back to 0.1 and the curve has no keys.
  const auto bare = nlohmann::json::parse(R"({"m_props": {}})").get<Qel::SlowMoPropsAsset>();
  EXPECT_FLOAT_EQ(bare.Props().m_duration, 0.1f);
  EXPECT_EQ(bare.Props().m_curve.Length(), 0);
}

}  // namespace
