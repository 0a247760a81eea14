// Shared set-up for the physics tests: an engine with its scene, one world stepped by hand, and
// makers for the usual bodies (blob outlines, the orb, balls) plus a behaviour that records contacts.
#pragma once

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"

namespace physics_test {

using namespace engine;

// Supplies the pieces the tests combine: paths for outlines, makers for static, kinematic and
// dynamic objects, a recorder for contacts and a tolerant comparison of vectors. PhysicsTest holds
// an Engine and a PhysicsWorld; the makers create scene objects whose components land in that
// world while it is current, and Step advances it by DT each time without the engine's loop. At
// 1/60 s, 60 steps make one second. Record ties a recorder to the world so that it can tell
// whether a callback came during a step.
inline constexpr float DT = 1.0f / 60.0f;

// Spreads the points evenly without repeating the first at the end: with 64 points, index 0 is
// (radius, 0) and index 16 is (0, radius). Clockwise order comes from negating the angle.
inline std::vector<Vec2> CirclePath(float radius, int points, bool counterClockwise = true) {
  std::vector<Vec2> path;
  for (int i = 0; i < points; ++i) {
    float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(points) * (counterClockwise ? 1.0f : -1.0f);
    path.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return path;
}

inline std::vector<Vec2> SquarePath(float half) { return {{-half, -half}, {half, -half}, {half, half}, {-half, half}}; }

struct ContactRecord {
  std::string kind;
  Collision2D collision;
  bool insideStep = false;
};

// Records every contact callback, and whether Box2D was mid-step when it came.
struct ContactRecorder : Behaviour {
  PhysicsWorld* world = nullptr;
  std::vector<ContactRecord> calls;
  void Add(const char* kind, const Collision2D& c) {
    // Without a world the flag is false, just as for a callback outside the step, so world must be
    // set before the flag means anything.
    calls.push_back({kind, c, world && (world->IsStepping() || world->Native().IsLocked())});
  }
  void OnCollisionEnter2D(const Collision2D& c) override { Add("enter", c); }
  void OnCollisionExit2D(const Collision2D& c) override { Add("exit", c); }
  void OnTriggerEnter2D(const Collision2D& c) override { Add("triggerEnter", c); }
  void OnTriggerExit2D(const Collision2D& c) override { Add("triggerExit", c); }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& c : calls) n += c.kind == kind;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.Step(DT);
  }

  // The path is relative to the object, so a square of half 1 made at {3, 0} spans x from 2 to 4.
  SceneObject* MakeBlob(const std::string& name, Vec2 at, std::vector<Vec2> path,
                        PolygonCollider2D::Mode mode = PolygonCollider2D::Mode::Outline) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition({at, 0.0f});
    o->AddComponent<PolygonCollider2D>(mode)->SetPath(std::move(path));
    return o;
  }

  // Kinematic: gravity and contacts do not move it, so it goes where MovePosition sends it.
  SceneObject* MakeOrb(Vec2 at, float radius = 0.25f) {
    SceneObject* o = SceneObject::Create("orb");
    o->GetTransform().SetPosition({at, 0.0f});
    o->AddComponent<RigidBody2D>(RigidBodyType2D::Kinematic);
    o->AddComponent<CircleCollider2D>(radius);
    return o;
  }

  SceneObject* MakeBall(Vec2 at, float radius = 0.5f) {
    SceneObject* o = SceneObject::Create("ball");
    o->GetTransform().SetPosition({at, 0.0f});
    o->AddComponent<RigidBody2D>(RigidBodyType2D::Dynamic);
    o->AddComponent<CircleCollider2D>(radius);
    return o;
  }

  ContactRecorder* Record(SceneObject* o) {
    auto* r = o->AddComponent<ContactRecorder>();
    r->world = &world;
    return r;
  }

  Engine engine;
  PhysicsWorld world;  // made after the engine, so it goes first: components outlive their world
};

inline void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of (" << actual.x << ", " << actual.y << ")";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of (" << actual.x << ", " << actual.y << ")";
}

}  // namespace physics_test
