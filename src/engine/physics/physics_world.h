// One Box2D world for one play area (the level has one; the prize machine makes its own), with the
// step that keeps it and the scene in line, and the queries the game asks of it.
//
// A step: push the placement of objects moved by hand into their bodies, apply MovePosition, step
// Box2D (8 velocity / 3 position iterations), refresh contacts, cap speeds, pull moved bodies back
// into their Transforms, then deliver the contacts found to the behaviours of both objects.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/contact_listener.h"

class b2World;
class b2Body;
struct b2BodyDef;

namespace engine {

class Engine;
class Collider2D;
class RigidBody2D;
class SceneObject;

// Layer bits for queries: bit n selects the objects on layer n.
inline constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;

struct RaycastHit2D {
  Vec2 point;              // world point where the ray meets the collider
  Vec2 normal;             // unit surface normal there, facing the ray's origin
  float distance = 0.0f;   // world units from the origin
  float fraction = 0.0f;   // distance / the ray's length
  Collider2D* collider = nullptr;
};

class PhysicsWorld {
 public:
  static constexpr int VELOCITY_ITERATIONS = 8;
  static constexpr int POSITION_ITERATIONS = 3;
  static constexpr Vec2 DEFAULT_GRAVITY{0.0f, -9.81f};  // world units per second squared

  // A new world becomes the current one.
  explicit PhysicsWorld(Vec2 gravity = DEFAULT_GRAVITY);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world new bodies and colliders join and Physics2D asks: the last one made (or made current)
  // that is still alive; null when there is none.
  static PhysicsWorld* Current();
  void MakeCurrent();

  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);

  // Steps this world once per fixed step of `engine`, by Time::FixedDeltaTime. Takes over the
  // engine's fixedStepHook; every world attached to the same engine is stepped, in attach order.
  void Attach(Engine& engine);
  void Detach();
  bool IsAttached() const { return m_engine != nullptr; }

  // One step of `dt` seconds (usually 1/60). A step of 0 only refreshes placements and contacts.
  void Step(float dt);
  bool IsStepping() const { return m_stepping; }
  // Pushes objects moved by hand into their bodies (steps and queries do it themselves).
  void SyncTransforms();

  // The point on the collider's outline nearest `point`. For an outline (chain loop) and for solid
  // polygons and circles alike the answer lies on the boundary, also when `point` is inside.
  // None when the collider takes no part in physics (disabled, or no geometry).
  std::optional<Vec2> ClosestPoint(const Collider2D& collider, Vec2 point);
  // The nearest hit along the ray, triggers included; an endless ray reaches 100000 units. Outlines are hit from either side (a ray
  // starting inside a loop hits it from inside, the normal facing inwards); a ray starting on an
  // outline (within Box2D's linear slop) hits it at its origin. A ray starting inside a solid
  // polygon or circle does not hit that shape.
  std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction,
                                      float distance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = ALL_LAYERS);
  // Colliders overlapping the circle, each once, nearest registration first; fills at most
  // results.size() and returns how many it filled. An outline counts when the circle touches or
  // crosses its edge (within Box2D's skin of 2 × linear slop); a circle wholly inside a loop that
  // does not reach the edge does not overlap it.
  int OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask, std::span<Collider2D*> results);
  // The first collider containing the point: inside a solid shape, or inside the area a loop
  // encloses. Null when none.
  Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = ALL_LAYERS);

  int BodyCount() const;            // Box2D bodies, implicit static ones included
  int ContactCount() const;         // Box2D contacts (broad-phase pairs)
  b2World& Native() { return *m_world; }

 private:
  friend class Collider2D;
  friend class RigidBody2D;

  b2Body* CreateBody(const b2BodyDef& def);
  void DestroyBody(b2Body* body);
  void Register(RigidBody2D* body);
  void Unregister(RigidBody2D* body);
  void Register(Collider2D* collider);
  void Unregister(Collider2D* collider);
  // A body appeared or went away: the colliders below its object move onto it (or off it).
  void RebindColliders(SceneObject* root);
  void ReleaseColliders(RigidBody2D* body);
  // A collider leaves contacts: switched off (`gone` false: contacts being delivered still reach the
  // other side) or destroyed (`gone` true: every event naming it is voided).
  void ForgetContacts(const Collider2D* collider, bool gone);

  void ApplyMoves(float dt);
  void FinishBodies(float dt);
  void DeliverContacts();
  void DeliverSide(size_t index, bool sideA);
  static void StepAttached(Engine* engine);

  std::unique_ptr<b2World> m_world;
  ContactListener m_listener;
  std::vector<RigidBody2D*> m_bodies;
  std::vector<Collider2D*> m_colliders;
  std::vector<ContactEvent> m_delivering;
  Engine* m_engine = nullptr;
  bool m_stepping = false;
  bool m_deliveringNow = false;
};

}  // namespace engine
