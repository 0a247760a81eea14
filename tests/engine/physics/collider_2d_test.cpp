// What every collider shares: switching off, following its object, finding its body, material.
#include "engine/physics/collider_2d.h"

#include <array>

#include "engine/core/log.h"
#include "physics_test_fixture.h"

namespace physics_test {
namespace {

// Each test builds objects with the fixture's makers, changes a collider or its object, and then
// looks at what the world's queries return, where bodies end up or which callbacks the recorders
// collect. A collider leaves the world when it is disabled or its object is deactivated, and
// returns when that is undone. Without a rigid body on its object or a parent it hangs on an
// implicit static body, which is what lets outlines act as ground.
TEST_F(PhysicsTest, ADisabledColliderGetsNoContactAndNoQueryHit) {
  SceneObject* blob = MakeBlob("blob", {0, 0}, CirclePath(2.0f, 64));
  auto* collider = blob->GetComponent<PolygonCollider2D>();
  ContactRecorder* blobCalls = Record(blob);
  SceneObject* orbObj = MakeOrb({-2.1f, 0});
  ContactRecorder* orbCalls = Record(orbObj);
  // Off before the first step, though the orb already overlaps the outline: it reaches from -2.35
  // to -1.85 and the outline crosses at -2.
  collider->SetEnabled(false);
  Step(5);
  std::array<Collider2D*, 2> found{};
  EXPECT_TRUE(orbCalls->calls.empty());
  EXPECT_TRUE(blobCalls->calls.empty());
  EXPECT_FALSE(world.Raycast({0, -5}, {0, 1}));
  EXPECT_EQ(world.OverlapCircle({2, 0}, 0.25f, ALL_LAYERS, found), 0);
  EXPECT_EQ(world.OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(world.ClosestPoint(*collider, {5, 0}));
  EXPECT_FALSE(collider->IsInWorld());

  collider->SetEnabled(true);  // back in at once
  EXPECT_TRUE(world.Raycast({0, -5}, {0, 1}));
  EXPECT_EQ(world.OverlapCircle({2, 0}, 0.25f, ALL_LAYERS, found), 1);
  Step();
  EXPECT_EQ(orbCalls->Count("enter"), 1);
}

TEST_F(PhysicsTest, SwitchingOffWhileTouchingEndsTheContactSilentlyAndAgainMeansANewOne) {
  SceneObject* blob = MakeBlob("blob", {0, 0}, CirclePath(2.0f, 64));
  SceneObject* orbObj = MakeOrb({-2.1f, 0});
  ContactRecorder* orbCalls = Record(orbObj);
  Step();
  ASSERT_EQ(orbCalls->Count("enter"), 1);
  blob->SetActive(false);
  Step();
  EXPECT_EQ(orbCalls->Count("exit"), 0);
  EXPECT_FALSE(world.Raycast({0, -5}, {0, 1}));
  blob->SetActive(true);
  Step();
  // No exit was reported for the first contact, but it is forgotten all the same, so touching
  // after reactivation counts as a second enter.
  EXPECT_EQ(orbCalls->Count("enter"), 2);
}

TEST_F(PhysicsTest, AColliderWithoutABodyGetsAnImplicitStaticOneThatFollowsItsObject) {
  SceneObject* blob = MakeBlob("blob", {0, 0}, SquarePath(1.0f));
  auto* collider = blob->GetComponent<PolygonCollider2D>();
  EXPECT_EQ(collider->AttachedBody(), nullptr);
  ASSERT_TRUE(collider->IsInWorld());
  EXPECT_EQ(collider->Fixtures()[0]->GetBody()->GetType(), b2_staticBody);
  SceneObject* ball = MakeBall({3, 3});  // above where the blob is about to go
  blob->GetTransform().SetPosition({3, 0, 0});
  Step(120);
  // The square's top is at y = 1 and the ball's radius is 0.5, so 1.5 means it rests on the blob's
  // new place; had the fixtures stayed at x = 0 it would have fallen past.
  EXPECT_NEAR(ball->GetTransform().Position().y, 1.5f, 0.02f);
}

TEST_F(PhysicsTest, CollidersMoveOntoABodyAddedLaterAndOffItWhenItGoes) {
  SceneObject* o = SceneObject::Create("thing");
  SceneObject* child = SceneObject::Create("part", o);
  child->GetTransform().SetLocalPosition({1, 0, 0});
  auto* circle = child->AddComponent<CircleCollider2D>(0.5f);
  EXPECT_EQ(circle->AttachedBody(), nullptr);
  auto* body = o->AddComponent<RigidBody2D>();
  EXPECT_EQ(circle->AttachedBody(), body);
  // Area times a density of 1: π * 0.5² = π * 0.25. The child's circle already counts towards the
  // parent's body.
  EXPECT_NEAR(body->Mass(), PI * 0.25f, 1e-4f);
  Step(60);
  // One second of free fall is ½ * 9.81 = 4.905; the 0.1 leaves room for Box2D's steps, which run
  // about 0.08 ahead.
  EXPECT_NEAR(child->GetTransform().Position().y, -4.905f, 0.1f);  // falls with its body
  EXPECT_NEAR(circle->Bounds().Center().y, child->GetTransform().Position().y, 1e-4f);

  const float y = child->GetTransform().Position().y;
  o->RemoveComponent(body);
  engine.Frame();  // carries out the removal; no world attached, so nothing steps
  EXPECT_EQ(circle->AttachedBody(), nullptr);
  ASSERT_TRUE(circle->IsInWorld());
  Step(30);
  EXPECT_NEAR(child->GetTransform().Position().y, y, 1e-5f);  // static now
}

TEST_F(PhysicsTest, DeactivatingTheObjectSwitchesBodyAndCollidersOff) {
  SceneObject* ball = MakeBall({0, 0});
  auto* body = ball->GetComponent<RigidBody2D>();
  ball->SetActive(false);
  EXPECT_FALSE(body->IsSimulated());
  Step(30);
  EXPECT_EQ(ball->GetTransform().Position().y, 0.0f);
  EXPECT_EQ(world.OverlapPoint({0, 0}), nullptr);
  ball->GetTransform().SetPosition({4, 0, 0});  // moved while off: picked up when it comes back
  ball->SetActive(true);
  EXPECT_TRUE(body->IsSimulated());
  ExpectNear(body->Position(), {4, 0}, 1e-6f);
  Step(30);
  EXPECT_LT(ball->GetTransform().Position().y, -1.0f);
}

TEST_F(PhysicsTest, BouncinessAndTheCollisionMaskShapeWhatHappensOnImpact) {
  SceneObject* floor = MakeBlob("floor", {0, -0.5f}, {{-20, -0.5f}, {20, -0.5f}, {20, 0.5f}, {-20, 0.5f}},
                                PolygonCollider2D::Mode::Solid);
  SceneObject* bouncy = MakeBall({-5, 3});
  bouncy->GetComponent<CircleCollider2D>()->SetBounciness(1.0f);
  floor->GetComponent<PolygonCollider2D>()->SetBounciness(1.0f);
  SceneObject* ghost = MakeBall({5, 3});
  ghost->SetLayer(3);
  ghost->GetComponent<CircleCollider2D>()->SetCollisionMask(~1u);  // not layer 0, where the floor is
  float highest = -100.0f;
  for (int i = 0; i < 120; ++i) {
    Step();
    // The ball falls 2.5 before it touches, about 0.71 s or 43 steps. Skipping the first 51 keeps
    // its starting height of 3 from passing for a rebound.
    if (i > 50) highest = std::max(highest, bouncy->GetTransform().Position().y);
  }
  EXPECT_GT(highest, 2.0f);  // came back up most of the way
  EXPECT_LT(ghost->GetTransform().Position().y, -5.0f);  // fell through
}

}  // namespace
}  // namespace physics_test
