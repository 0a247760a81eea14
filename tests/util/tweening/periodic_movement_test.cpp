// Periodic movements: the default wave's swing, polar waves, the position and rotation sums, and
// reading waves from assets with missing members keeping their defaults.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "util/tweening/periodic_movement.h"
#include "util/tweening/periodic_movement_asset.h"

namespace {

using Qel::EaseKind;
using Qel::PeriodicMovement;
using Qel::PeriodicMovementAsset;
using Wave = Qel::PeriodicMovement::Wave;
using Flags = Qel::AnimationUtils::SteppedProgressOptionFlags;

// Checks how a wave turns time into an offset, how a movement adds up its waves, and how both are
// read from JSON. A wave divides time by its period, shifts it by the period offset, shapes the
// progress by its flags and ease, and scales its offset by the result, or turns round a circle if
// it is polar. A movement keeps separate sums for position and rotation, and the asset passes its
// call on to the movement it holds.
TEST(PeriodicMovementTest, TheDefaultWaveSwingsSmoothlyFromMinusThreeToPlusThreeAndBackEveryFourSeconds) {
  const Wave wave;
  struct Case {
    float time;
    float x;
  };
  // −3 at the start, +3 half a period later, back at −3 a period later; ease-in-out-sine between.
  const Case cases[] = {{0.0f, -3.0f}, {0.5f, -2.1213203f}, {1.0f, 0.0f}, {2.0f, 3.0f},
                        {3.0f, 0.0f},  {3.5f, -2.1213203f}, {4.0f, -3.0f}, {6.0f, 3.0f}};
  // Traced for 0.5 s: an eighth of the 4 s period, doubled by flip-flop to 0.25, eased to 0.1464,
  // centred to -0.3536, times the offset 6 gives -2.1213.
  for (const Case& c : cases) {
    const engine::Vec2 offset = wave.GetOffset(c.time, 0.0f);
    EXPECT_NEAR(offset.x, c.x, 1e-4f) << c.time;
    EXPECT_EQ(offset.y, 0.0f) << c.time;
  }
  // A period offset of a half shifts the swing by 2 s.
  EXPECT_NEAR(wave.GetOffset(0.0f, 0.5f).x, 3.0f, 1e-4f);
  // The whole swing from -3 to 3, not the distance from the middle.
  EXPECT_FLOAT_EQ(wave.GetOffsetMag(), 6.0f);
  EXPECT_TRUE(wave.IsLinearMoving());
  EXPECT_FALSE(wave.IsCircularMoving());
  // A cartesian wave reports no turn, even while it moves.
  EXPECT_EQ(wave.GetPolarRot(1.0f, 0.0f), 0.0f);
}

TEST(PeriodicMovementTest, APolarWaveCirclesAtItsRadius) {
  Wave wave;
  wave.m_coordinates = Wave::Coordinates::POLAR;
  wave.m_offset = {2.0f, 360.0f};  // radius 2, a full turn per period
  wave.m_ease = EaseKind::linear;
  // The default flags would swing the angle back and forth and centre it. Without them it runs
  // from 0 to 360 degrees in the 4 s period, so 1 s is a quarter turn. The progress drives the
  // angle and leaves the radius alone: the offset at time 0 is (2, 0).
  wave.m_optionsFlags = Flags::NONE;
  struct Case {
    float time;
    engine::Vec2 expected;
    float turned;
  };
  const Case cases[] = {{0.0f, {2.0f, 0.0f}, 0.0f}, {1.0f, {0.0f, 2.0f}, 90.0f}, {2.0f, {-2.0f, 0.0f}, 180.0f}};
  for (const Case& c : cases) {
    const engine::Vec2 offset = wave.GetOffset(c.time, 0.0f);
    EXPECT_NEAR(offset.x, c.expected.x, 1e-4f) << c.time;
    EXPECT_NEAR(offset.y, c.expected.y, 1e-4f) << c.time;
    EXPECT_NEAR(wave.GetPolarRot(c.time, 0.0f), c.turned, 1e-3f) << c.time;
  }
  EXPECT_TRUE(wave.IsCircularMoving());
  EXPECT_FALSE(wave.IsLinearMoving());
}

TEST(PeriodicMovementTest, AWaveWithoutAPeriodDoesNotMove) {
  Wave wave;
  // A zero period can't be divided by, so the progress is fixed at 0. The offset is zero too, not
  // the -3 at which a default wave starts.
  wave.m_period = 0.0f;
  EXPECT_EQ(wave.GetFinalProg(1.7f, 0.3f), 0.0f);
  EXPECT_EQ(wave.GetOffset(1.7f, 0.3f), engine::Vec2(0.0f, 0.0f));
}

TEST(PeriodicMovementTest, PositionAndRotationWavesAddIntoTheirOwnSums) {
  PeriodicMovement movement;
  Wave right;  // +3 on x at t = 2
  Wave up;
  up.m_offset = {0.0f, 4.0f};  // +2 on y at t = 2
  Wave spin;
  spin.m_applyTo = Wave::ApplyTo::ROTATION;
  spin.m_offset = {10.0f, 0.0f};
  // The order matters to GetMovement below, which takes an index into this list.
  movement.m_waves = {right, up, spin};

  const PeriodicMovement::MovementOffset at2 = movement.GetOffset(2.0f, 0.0f);
  EXPECT_NEAR(at2.position.x, 3.0f, 1e-4f);
  EXPECT_NEAR(at2.position.y, 2.0f, 1e-4f);
  // At half a period the centred progress is 0.5, so 10 gives 5. It must not show up in the
  // position sum.
  EXPECT_NEAR(at2.rotation.x, 5.0f, 1e-4f);
  EXPECT_EQ(at2.rotation.y, 0.0f);

  EXPECT_TRUE(movement.HasMovement());
  EXPECT_TRUE(movement.HasPositionalMovement());
  EXPECT_FALSE(movement.HasCircularMovement());
  EXPECT_EQ(movement.GetMovement(2)->m_applyTo, Wave::ApplyTo::ROTATION);
  // An index past the end or below zero gives null, so callers have to check before they use the
  // wave.
  EXPECT_EQ(movement.GetMovement(3), nullptr);
  EXPECT_EQ(movement.GetMovement(-1), nullptr);

  PeriodicMovement onlySpin;
  onlySpin.m_waves = {spin};
  // A wave that just rotates doesn't count as positional movement.
  EXPECT_FALSE(onlySpin.HasPositionalMovement());
  EXPECT_FALSE(PeriodicMovement().HasMovement());
}

TEST(PeriodicMovementTest, ReadsWavesFromAssetsKeepingTheDefaultsOfMissingMembers) {
  // Enums and flags are stored as plain integers, and a vector as an array of two. The first wave
  // names just its period, so its other members show the defaults.
  const nlohmann::json json = nlohmann::json::parse(R"({"m_movement": {"m_waves": [
      {"m_period": 2},
      {"m_applyTo": 1, "m_coordinates": 1, "m_ease": 1, "m_optionsFlags": 0, "m_offset": [1.5, 90],
       "m_steps": 3, "m_stepTransition": 0, "m_periodOffset": 0.25, "m_easeOvershoot": 2}]}})");
  const PeriodicMovementAsset asset = json.get<PeriodicMovementAsset>();
  ASSERT_EQ(asset.m_movement.m_waves.size(), 2u);

  const Wave& first = asset.m_movement.m_waves[0];
  const Wave defaults;
  EXPECT_EQ(first.m_period, 2.0f);
  EXPECT_EQ(first.m_applyTo, defaults.m_applyTo);
  // Written out as numbers from here on, so that a changed default in Wave fails the test rather
  // than moving both sides.
  EXPECT_EQ(first.m_steps, 1);
  EXPECT_EQ(first.m_stepTransition, 1.0f);
  EXPECT_EQ(first.m_ease, EaseKind::easeInOutSine);
  EXPECT_EQ(first.m_offset, engine::Vec2(6.0f, 0.0f));
  EXPECT_EQ(first.m_optionsFlags, Flags::CENTERED | Flags::FLIP_FLOP);
  EXPECT_EQ(first.m_coordinates, Wave::Coordinates::CARTESIAN);

  const Wave& second = asset.m_movement.m_waves[1];
  EXPECT_EQ(second.m_applyTo, Wave::ApplyTo::ROTATION);
  EXPECT_EQ(second.m_coordinates, Wave::Coordinates::POLAR);
  EXPECT_EQ(second.m_ease, EaseKind::linear);
  EXPECT_EQ(second.m_optionsFlags, Flags::NONE);
  EXPECT_EQ(second.m_offset, engine::Vec2(1.5f, 90.0f));
  EXPECT_EQ(second.m_steps, 3);
  EXPECT_EQ(second.m_periodOffset, 0.25f);
  EXPECT_EQ(second.m_easeOvershoot, 2.0f);

  // The asset forwards to its movement: the first wave is at +3 after a half period of 2 s.
  const PeriodicMovement::MovementOffset at1 = asset.GetMovement(1.0f, 0.0f);
  EXPECT_NEAR(at1.position.x, 3.0f, 1e-4f);
  // An object without m_movement gives an empty movement and does not throw.
  EXPECT_EQ(nlohmann::json::object().get<PeriodicMovementAsset>().m_movement.m_waves.size(), 0u);
}

}  // namespace
