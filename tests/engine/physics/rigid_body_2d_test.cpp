// Rigid bodies: MovePosition, velocity and forces, the speed cap and the sync with the Transform.
#include "engine/physics/rigid_body_2d.h"

#include "physics_test_fixture.h"

namespace physics_test {
namespace {

// A starting velocity, a cap, and the velocity expected after one step.
struct CapCase {
  Vec2 velocity;
  float maxSpeed;
  Vec2 expected;
};

void PrintTo(const CapCase& c, std::ostream* os) {
  *os << "(" << c.velocity.x << ", " << c.velocity.y << ") capped at " << c.maxSpeed;
}

class MaxSpeed : public PhysicsTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(MaxSpeed, CapsTheSpeedAfterEveryStepKeepingTheDirection) {
  // Without gravity, the cap is what may change the velocity in the first step.
  world.SetGravity({0, 0});
  SceneObject* ball = MakeBall({0, 0});
  auto* body = ball->GetComponent<RigidBody2D>();
  body->SetMaxSpeed(GetParam().maxSpeed);
  body->SetVelocity(GetParam().velocity);
  Step();
  // (30, 40) has speed 50, so a cap of 11 scales it by 0.22 to (6.6, 8.8). (3, 4) has speed 5 and
  // stays as it is.
  ExpectNear(body->Velocity(), GetParam().expected, 1e-3f);
  // An impulse of velocity × mass × 10 adds ten times the starting velocity, for instance (300,
  // 400) on top of (6.6, 8.8).
  body->AddImpulse(GetParam().velocity * body->Mass() * 10.0f);  // a hard kick is capped as well
  Step();
  // A maximum of 0 means no cap, so that case has no upper bound to check.
  if (GetParam().maxSpeed > 0) {
    EXPECT_LE(body->Velocity().Length(), GetParam().maxSpeed + 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Caps, MaxSpeed,
                         ::testing::Values(CapCase{{30, 40}, 11, {6.6f, 8.8f}}, CapCase{{3, 4}, 11, {3, 4}},
                                           CapCase{{-100, 0}, 13, {-13, 0}}, CapCase{{30, 40}, 0, {30, 40}}));

TEST_F(PhysicsTest, MovePositionReachesTheTargetInOneStepAndLeavesNoVelocityBehind) {
  SceneObject* orbObj = MakeOrb({0, 0});
  auto* orb = orbObj->GetComponent<RigidBody2D>();
  orb->MovePosition({1, 2});
  EXPECT_EQ(orb->Position(), (Vec2{0, 0}));  // nothing moves before the step
  Step();
  ExpectNear(orb->Position(), {1, 2}, 1e-5f);
  ExpectNear(orbObj->GetTransform().Position().XY(), {1, 2}, 1e-5f);
  // Any velocity left over from the move would carry the body past the target during the next ten
  // steps.
  EXPECT_EQ(orb->Velocity(), (Vec2{0, 0}));
  Step(10);
  ExpectNear(orb->Position(), {1, 2}, 1e-5f);  // and stays there
  EXPECT_FALSE(orb->PendingMove());
}

TEST_F(PhysicsTest, AKinematicBodyIgnoresGravityAndKeepsItsVelocity) {
  SceneObject* orbObj = MakeOrb({0, 0});
  auto* orb = orbObj->GetComponent<RigidBody2D>();
  orb->SetVelocity({2, 0});
  Step(30);
  // 30 steps of 1/60 s are half a second, and 2 units/s for that long is 1 unit. A y of 0 shows
  // that gravity had no effect.
  ExpectNear(orb->Position(), {1, 0}, 1e-4f);
  ExpectNear(orb->Velocity(), {2, 0}, 1e-6f);
}

TEST_F(PhysicsTest, AKinematicBodyPushesDynamicBallsAndIsNotPushedBack) {
  world.SetGravity({0, 0});
  SceneObject* orbObj = MakeOrb({-3, 0}, 0.5f);
  auto* orb = orbObj->GetComponent<RigidBody2D>();
  SceneObject* ball = MakeBall({0, 0});
  for (int i = 0; i < 60; ++i) {
    // Each target builds on the position reached in the previous step, so 60 moves of 0.1 lead
    // from -3 to 3 only if each one arrives in full.
    orb->MovePosition(orb->Position() + Vec2{0.1f, 0});
    Step();
  }
  ExpectNear(orb->Position(), {3, 0}, 1e-3f);
  EXPECT_GT(ball->GetTransform().Position().x, 3.5f);  // shoved ahead of it
}

TEST_F(PhysicsTest, TwoKinematicBodiesReportTheirContactAndPassThroughEachOther) {
  SceneObject* first = MakeOrb({-1, 0}, 0.5f);
  SceneObject* second = MakeOrb({1, 0}, 0.5f);
  // Recording starts before the first step, so the first touch cannot be missed.
  ContactRecorder* calls = Record(first);
  first->GetComponent<RigidBody2D>()->SetVelocity({3, 0});
  second->GetComponent<RigidBody2D>()->SetVelocity({-3, 0});
  // 20 steps are a third of a second, in which each body covers 1 unit and both end at the origin.
  // Box2D itself makes no contact between two bodies when neither is dynamic, yet one enter call
  // is expected, however long they overlap.
  Step(20);
  EXPECT_EQ(calls->Count("enter"), 1);
  ExpectNear(first->GetComponent<RigidBody2D>()->Position(), {0, 0}, 1e-4f);
  ExpectNear(second->GetComponent<RigidBody2D>()->Position(), {0, 0}, 1e-4f);
}

TEST_F(PhysicsTest, ForcesActOnDynamicBodiesOnly) {
  world.SetGravity({0, 0});
  SceneObject* ball = MakeBall({0, 0});
  auto* body = ball->GetComponent<RigidBody2D>();
  const float m = body->Mass();
  // Over a step of 1/60 s, a force of 60 times the mass changes the speed by 60 / 60 = 1.
  body->AddForce({m * 60.0f, 0});  // one step of this adds 1 unit/s
  Step();
  ExpectNear(body->Velocity(), {1, 0}, 1e-4f);
  SceneObject* orbObj = MakeOrb({5, 5});
  auto* orb = orbObj->GetComponent<RigidBody2D>();
  orb->AddForce({1000, 0});
  orb->AddImpulse({1000, 0});
  Step();
  // Compared exactly: neither the force nor the impulse may leave a trace on the kinematic body.
  EXPECT_EQ(orb->Velocity(), (Vec2{0, 0}));
}

TEST_F(PhysicsTest, ADynamicBodyTurnsItsObjectAndAHandMoveTeleportsIt) {
  world.SetGravity({0, 0});
  SceneObject* ball = MakeBall({0, 0});
  auto* body = ball->GetComponent<RigidBody2D>();
  // Angular velocity is in degrees per second, so 60 steps, one second, turn the body by 90
  // degrees. The damping is set to zero before stepping so that no spin is lost.
  body->SetAngularVelocity(90.0f);
  body->SetAngularDamping(0.0f);
  Step(60);
  EXPECT_NEAR(body->Rotation(), 90.0f, 0.1f);
  ExpectNear(ball->GetTransform().Right().XY(), {0, 1}, 2e-3f);
  // The Transform is written directly while the body still holds its old position. On the next
  // step the written value must win.
  ball->GetTransform().SetPosition({7, 7, 0});
  Step();
  ExpectNear(body->Position(), {7, 7}, 1e-5f);
  // With no damping the body is still spinning here, so the zero read below comes from fixing the
  // rotation.
  body->SetFixedRotation(true);
  Step(30);
  EXPECT_NEAR(body->AngularVelocity(), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, TheObjectsDepthIsKeptWhenTheBodyMovesIt) {
  SceneObject* ball = MakeBall({0, 0});
  ball->GetTransform().SetPosition({0, 0, -3});
  Step(10);
  EXPECT_EQ(ball->GetTransform().Position().z, -3.0f);
  // Shows that the body really moved the object. Otherwise the depth would have been kept simply
  // because nothing was written.
  EXPECT_LT(ball->GetTransform().Position().y, 0.0f);
}

}  // namespace
}  // namespace physics_test
