// The random shake: travel within a period by movement kind, fading of each new point by fade kind,
// successive points swinging across the centre, restarts and the end of a shake.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "util/camera/shake.h"

namespace {

using Qel::Shake;
using Fade = Qel::Shake::ShakeFade;
using Movement = Qel::Shake::ShakeMovement;

// Seeds the global generator for the test and puts it back afterwards.
class ShakeTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = engine::Random::GetState(); }
  void TearDown() override { engine::Random::SetState(m_saved); }
  engine::Random::State m_saved;
};

TEST_F(ShakeTest, WithinAPeriodTheOffsetTravelsTowardsTheNextPointByItsMovementKind) {
  // The first period starts at the centre; a quarter of the way in, linear is a quarter along,
  // the half cosine (1 − cos(π/4)) ÷ 2 and stepped already there.
  struct Case {
    Movement movement;
    float along;
  };
  const Case cases[] = {{Movement::LINEAR, 0.25f}, {Movement::COS, 0.1464466f}, {Movement::STEPPED, 1.0f}};
  for (const Case& c : cases) {
    engine::Random::InitState(7);
    Shake shake;
    shake.StartShake(2.0f, 0.4f, 10.0f, Fade::NONE, c.movement);
    shake.UpdateShake(0.1f);
    EXPECT_NEAR(shake.Offset().Length(), 2.0f * c.along, 1e-4f) << static_cast<int>(c.movement);
  }
}

TEST_F(ShakeTest, EachNewPointIsScaledByTheFadeOfTheTimeSoFar) {
  // A new point is picked when the first period of 0.1 s is over: 0.1 of a 1 s shake has passed.
  struct Case {
    Fade fade;
    float factor;
  };
  const Case cases[] = {{Fade::NONE, 1.0f}, {Fade::LINEAR, 0.9f}, {Fade::COS, 0.9755283f}};
  for (const Case& c : cases) {
    engine::Random::InitState(11);
    Shake shake;
    shake.StartShake(3.0f, 0.1f, 1.0f, c.fade, Movement::STEPPED);
    shake.UpdateShake(0.1f);
    EXPECT_NEAR(shake.Offset().Length(), 3.0f * c.factor, 1e-4f) << static_cast<int>(c.fade);
  }
}

TEST_F(ShakeTest, SuccessivePointsSwingAcrossTheCentre) {
  engine::Random::InitState(3);
  Shake shake;
  shake.StartShake(1.0f, 0.1f, 5.0f, Fade::NONE, Movement::STEPPED);
  shake.UpdateShake(0.05f);
  engine::Vec2 previous = shake.Offset();
  for (int cycle = 0; cycle < 40; ++cycle) {
    shake.UpdateShake(0.05f);
    shake.UpdateShake(0.05f);  // the second update of each pair starts a new period
    const engine::Vec2 point = shake.Offset();
    EXPECT_NEAR(point.Length(), 1.0f, 1e-4f);
    EXPECT_LE(engine::Vec2::Dot(point, previous), 1e-4f) << cycle;  // turned 90–270°
    previous = point;
  }
}

TEST_F(ShakeTest, StopsWithAZeroOffsetOnceItsTimeHasPassedAndARestartExtendsIt) {
  engine::Random::InitState(5);
  Shake shake;
  EXPECT_FALSE(shake.IsShaking());
  shake.UpdateShake(0.1f);  // idle: nothing happens
  EXPECT_EQ(shake.Offset(), engine::Vec2());

  shake.StartShake(1.0f, 0.3f, 0.5f);
  for (int i = 0; i < 3; ++i) shake.UpdateShake(0.125f);
  shake.StartShake(1.0f, 0.3f, 0.5f);  // restarted at 0.375 s: another 0.5 s from here
  for (int i = 0; i < 3; ++i) shake.UpdateShake(0.125f);
  EXPECT_TRUE(shake.IsShaking());
  EXPECT_GT(shake.Offset().Length(), 0.0f);
  shake.UpdateShake(0.125f);  // reaches its time
  EXPECT_TRUE(shake.IsShaking());
  shake.UpdateShake(0.125f);
  EXPECT_FALSE(shake.IsShaking());
  EXPECT_EQ(shake.Offset(), engine::Vec2());
}

}  // namespace
