// The world's step: gravity, the engine hook, contacts found during a step and delivered after it,
// and callbacks that destroy or switch off what they touch.
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_2d.h"
#include "physics_test_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ABallFallsByHalfGTSquaredAndComesToRestOnAStaticFloor) {
  MakeBlob("floor", {0, -0.5f}, {{-20, -0.5f}, {20, -0.5f}, {20, 0.5f}, {-20, 0.5f}}, PolygonCollider2D::Mode::Solid);
  SceneObject* ball = MakeBall({0, 10});
  world.Attach(engine);
  engine.RunFrames(30);  // half a second of fixed steps through the engine's hook

  const float t = 30 * DT, g = 9.81f;
  // Box2D integrates velocity first (semi-implicit Euler): it runs ahead of ½gt² by ½g·dt·t.
  EXPECT_NEAR(10.0f - ball->GetTransform().Position().y, 0.5f * g * t * t, 0.5f * g * DT * t + 1e-3f);
  EXPECT_NEAR(ball->GetComponent<RigidBody2D>()->Velocity().y, -g * t, 1e-3f);

  engine.RunFrames(240);
  EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f);  // resting on the floor's top at y = 0
  EXPECT_NEAR(ball->GetComponent<RigidBody2D>()->Velocity().y, 0.0f, 0.05f);
}

struct GravityCase {
  Vec2 gravity;
  Vec2 expectedShift;  // after 60 steps, within the integration lead
};

void PrintTo(const GravityCase& c, std::ostream* os) { *os << "(" << c.gravity.x << ", " << c.gravity.y << ")"; }

class GravityTest : public PhysicsTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(GravityTest, GravityIsWhatTheWorldWasGiven) {
  world.SetGravity(GetParam().gravity);
  EXPECT_EQ(world.Gravity(), GetParam().gravity);
  SceneObject* ball = MakeBall({0, 0});
  Step(60);
  ExpectNear(ball->GetTransform().Position().XY(), GetParam().expectedShift, 0.02f * GetParam().gravity.Length() + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Settings, GravityTest,
                         ::testing::Values(GravityCase{{0, 0}, {0, 0}}, GravityCase{{0, -9.81f}, {0, -4.905f}},
                                           GravityCase{{6, 0}, {3, 0}}, GravityCase{{0, 20}, {0, 10}}));

TEST_F(PhysicsTest, ANewWorldStartsWithEarthGravityAndBecomesCurrent) {
  EXPECT_EQ(PhysicsWorld::Current(), &world);
  ExpectNear(world.Gravity(), {0, -9.81f}, 1e-6f);
  {
    PhysicsWorld machine(Vec2{0, 0});
    EXPECT_EQ(PhysicsWorld::Current(), &machine);
    EXPECT_EQ(Physics2D::Gravity(), (Vec2{0, 0}));
  }
  EXPECT_EQ(PhysicsWorld::Current(), &world);
}

TEST_F(PhysicsTest, AKinematicOrbMovedTowardsABlobGetsItsCollisionEnterAfterTheStep) {
  SceneObject* blob = MakeBlob("blob", {0, 0}, CirclePath(2.0f, 64));
  ContactRecorder* blobCalls = Record(blob);
  SceneObject* orbObj = MakeOrb({-4, 0});
  ContactRecorder* orbCalls = Record(orbObj);
  auto* orb = orbObj->GetComponent<RigidBody2D>();

  int stepsBeforeContact = 0;
  for (int i = 0; i < 40 && orbCalls->calls.empty(); ++i) {
    orb->MovePosition(orb->Position() + Vec2{0.1f, 0});
    Step();
    ++stepsBeforeContact;
  }
  ASSERT_EQ(orbCalls->Count("enter"), 1);
  // The orb's edge (radius 0.25) reaches the outline at x = -2 after 18 moves of 0.1.
  EXPECT_GE(stepsBeforeContact, 17);
  EXPECT_LE(stepsBeforeContact, 18);
  const ContactRecord& hit = orbCalls->calls[0];
  EXPECT_FALSE(hit.insideStep);
  EXPECT_EQ(hit.collision.collider, blob->GetComponent<PolygonCollider2D>());
  EXPECT_EQ(hit.collision.otherRigidbody, orb);
  EXPECT_EQ(hit.collision.rigidbody, nullptr);
  ExpectNear(hit.collision.normal, {-1, 0}, 0.05f);  // from the blob towards the orb
  ASSERT_GE(hit.collision.contactCount, 1);
  EXPECT_NEAR(hit.collision.contacts[0].x, -2.0f, 0.1f);
  EXPECT_NEAR(hit.collision.relativeVelocity.x, 6.0f, 0.1f);  // 0.1 units per 1/60 s
  // The blob hears of it too, with the normal the other way.
  ASSERT_EQ(blobCalls->Count("enter"), 1);
  EXPECT_FALSE(blobCalls->calls[0].insideStep);
  ExpectNear(blobCalls->calls[0].collision.normal, {1, 0}, 0.05f);
  // Kinematic: the static outline never pushes it back.
  ExpectNear(orb->Position(), {-4 + 0.1f * stepsBeforeContact, 0}, 1e-4f);
}

TEST_F(PhysicsTest, AMoveThatJumpsRightAcrossASmallBlobInOneStepStillFindsTheContact) {
  SceneObject* blob = MakeBlob("blob", {0, 0}, CirclePath(0.5f, 32));
  SceneObject* orbObj = MakeOrb({-1, 0});
  ContactRecorder* orbCalls = Record(orbObj);
  orbObj->GetComponent<RigidBody2D>()->MovePosition({0.9f, 0});  // clear of the blob at both ends
  Step();
  ASSERT_EQ(orbCalls->Count("enter"), 1);
  EXPECT_EQ(orbCalls->Count("exit"), 1);  // passed through within the step
  EXPECT_EQ(orbCalls->calls[0].collision.collider, blob->GetComponent<PolygonCollider2D>());
  ExpectNear(orbObj->GetComponent<RigidBody2D>()->Position(), {0.9f, 0}, 1e-4f);
  ExpectNear(orbObj->GetTransform().Position().XY(), {0.9f, 0}, 1e-4f);
}

TEST_F(PhysicsTest, AContactIsEnteredOnceAndLeftOnceEvenAcrossSeveralEdges) {
  MakeBlob("blob", {0, 0}, CirclePath(2.0f, 16));  // coarse: the orb sits across a corner
  SceneObject* orbObj = MakeOrb({-2.2f, 0}, 0.5f);
  ContactRecorder* calls = Record(orbObj);
  Step(3);
  EXPECT_EQ(calls->Count("enter"), 1);
  EXPECT_EQ(calls->Count("exit"), 0);
  orbObj->GetComponent<RigidBody2D>()->MovePosition({-6, 0});
  Step(2);
  EXPECT_EQ(calls->Count("enter"), 1);
  EXPECT_EQ(calls->Count("exit"), 1);
}

TEST_F(PhysicsTest, TriggersReportTriggerCallbacksAndPushNothing) {
  SceneObject* zone = MakeBlob("zone", {0, 0}, SquarePath(1.0f), PolygonCollider2D::Mode::Solid);
  zone->GetComponent<PolygonCollider2D>()->SetIsTrigger(true);
  ContactRecorder* zoneCalls = Record(zone);
  SceneObject* ball = MakeBall({0, 3}, 0.25f);
  ContactRecorder* ballCalls = Record(ball);
  Step(120);
  EXPECT_EQ(ballCalls->Count("triggerEnter"), 1);
  EXPECT_EQ(ballCalls->Count("triggerExit"), 1);
  EXPECT_EQ(ballCalls->Count("enter"), 0);
  EXPECT_EQ(zoneCalls->Count("triggerEnter"), 1);
  EXPECT_LT(ball->GetTransform().Position().y, -5.0f);  // fell straight through
}

// What a callback does to the other side of the contact it is told about.
enum class Reaction { DestroyOther, DisableOtherCollider, DeactivateOther, DestroySelf, DisableOwnCollider };

struct Reactor : Behaviour {
  Reaction reaction = Reaction::DestroyOther;
  int* heard = nullptr;  // outside the behaviour: it may be destroyed before the test looks
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++*heard;
    SceneObject* other = c.collider->GetSceneObject();
    switch (reaction) {
      case Reaction::DestroyOther: Destroy(other); break;
      case Reaction::DisableOtherCollider: c.collider->SetEnabled(false); break;
      case Reaction::DeactivateOther: other->SetActive(false); break;
      case Reaction::DestroySelf: Destroy(GetSceneObject()); break;
      case Reaction::DisableOwnCollider: c.otherCollider->SetEnabled(false); break;
    }
  }
};

void PrintTo(Reaction r, std::ostream* os) {
  const char* names[] = {"destroy the other", "disable the other's collider", "deactivate the other", "destroy itself",
                         "disable its own collider"};
  *os << names[static_cast<int>(r)];
}

class ReactionTest : public PhysicsTest, public ::testing::WithParamInterface<Reaction> {};

TEST_P(ReactionTest, ACallbackMayDestroyOrSwitchOffWhatItTouchesAndTheOtherSideIsSpared) {
  world.Attach(engine);
  SceneObject* floor = MakeBlob("floor", {0, 0}, {{-5, -1}, {5, -1}, {5, 0}, {-5, 0}}, PolygonCollider2D::Mode::Solid);
  SceneObject* ball = MakeBall({0, 0.6f});
  int calls = 0;
  for (SceneObject* o : {ball, floor}) {
    auto* r = o->AddComponent<Reactor>();
    r->reaction = GetParam();
    r->heard = &calls;
  }
  engine.RunFrames(30);
  // Whichever side heard first acted; the other was not called afterwards. A side that only takes
  // itself out leaves the other side to hear of the contact too.
  if (GetParam() == Reaction::DestroySelf || GetParam() == Reaction::DisableOwnCollider) {
    EXPECT_EQ(calls, 2);
  } else {
    EXPECT_EQ(calls, 1);
  }
  engine.RunFrames(30);  // destroys carried out; stepping on must be safe
  SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Reactions, ReactionTest,
                         ::testing::Values(Reaction::DestroyOther, Reaction::DisableOtherCollider,
                                           Reaction::DeactivateOther, Reaction::DestroySelf,
                                           Reaction::DisableOwnCollider));

struct Spawner : ContactRecorder {
  void OnCollisionEnter2D(const Collision2D& c) override {
    Add("enter", c);
    SceneObject* extra = SceneObject::Create("extra");
    extra->GetTransform().SetPosition({10, 10, 0});
    extra->AddComponent<RigidBody2D>();
    extra->AddComponent<CircleCollider2D>(0.5f);
    c.collider->GetSceneObject()->GetComponent<RigidBody2D>();  // touching the other side is fine too
  }
};

TEST_F(PhysicsTest, ACallbackMayCreateBodiesBecauseItRunsOutsideTheStep) {
  MakeBlob("floor", {0, 0}, {{-5, -1}, {5, -1}, {5, 0}, {-5, 0}}, PolygonCollider2D::Mode::Solid);
  SceneObject* ball = MakeBall({0, 0.6f});
  auto* spawner = ball->AddComponent<Spawner>();
  spawner->world = &world;
  const int before = world.BodyCount();
  Step(30);
  ASSERT_EQ(spawner->Count("enter"), 1);
  EXPECT_FALSE(spawner->calls[0].insideStep);
  EXPECT_EQ(world.BodyCount(), before + 1);
}

TEST(PhysicsWorldLifetimeTest, ComponentsOutlivingTheirWorldStopTouchingIt) {
  Engine engine;
  auto world = std::make_unique<PhysicsWorld>();
  SceneObject* ball = SceneObject::Create("ball");
  auto* body = ball->AddComponent<RigidBody2D>();
  auto* circle = ball->AddComponent<CircleCollider2D>(0.5f);
  world->Step(DT);
  world.reset();
  EXPECT_EQ(body->World(), nullptr);
  EXPECT_FALSE(circle->IsInWorld());
  body->MovePosition({1, 1});
  circle->SetRadius(2.0f);
  Destroy(ball);
  engine.Frame();  // destroys the components with no world left
  EXPECT_EQ(PhysicsWorld::Current(), nullptr);
}

TEST(PhysicsWorldLifetimeTest, WithoutAWorldABodyLogsAnErrorNamingItsObject) {
  Engine engine;
  LogCapture log;
  SceneObject* o = SceneObject::Create("lonely");
  o->AddComponent<CircleCollider2D>(0.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "lonely"));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Physics2D.OverlapPoint"));
}

TEST(PhysicsWorldLifetimeTest, EveryAttachedWorldStepsOncePerFixedStep) {
  Engine engine;
  PhysicsWorld level;
  PhysicsWorld machine(Vec2{0, 0});
  level.Attach(engine);
  machine.Attach(engine);
  level.MakeCurrent();
  SceneObject* falling = SceneObject::Create("falling");
  falling->AddComponent<RigidBody2D>();
  falling->AddComponent<CircleCollider2D>();
  machine.MakeCurrent();
  SceneObject* drifting = SceneObject::Create("drifting");
  drifting->AddComponent<RigidBody2D>()->SetVelocity({1, 0});
  drifting->AddComponent<CircleCollider2D>();
  engine.RunFrames(60);
  EXPECT_NEAR(falling->GetTransform().Position().y, -4.905f, 0.1f);
  EXPECT_NEAR(drifting->GetTransform().Position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(drifting->GetTransform().Position().y, 0.0f, 1e-6f);
  machine.Detach();
  engine.RunFrames(60);
  EXPECT_NEAR(drifting->GetTransform().Position().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
