// The base of the 2D colliders: the shape's part in the world (fixtures on the attached body, or on
// an implicit static body of its own when there is none), its material, trigger flag, layer and
// mask, and the per-collider queries. Subclasses only say which Box2D shapes they are made of.
//
// A collider joins the current PhysicsWorld when it wakes. Disabling it (or its object) takes it out
// of contacts and queries at once; its contacts then end without exit callbacks, and contacts of
// the last step not yet delivered are no longer delivered to it (the other side still hears).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/geom/rect.h"
#include "engine/physics/body_pose.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class RigidBody2D;

class Collider2D : public Behaviour {
 public:
  ~Collider2D() override;

  // Triggers report OnTriggerEnter2D/Exit2D and push nothing.
  bool IsTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool trigger);
  float Friction() const { return m_friction; }  // usually 0..1
  void SetFriction(float friction);
  float Bounciness() const { return m_bounciness; }  // restitution, 0 = none, 1 = full bounce
  void SetBounciness(float bounciness);
  float Density() const { return m_density; }  // kilograms per square world unit
  void SetDensity(float density);
  // The object's layer is the collision category; the mask (layer bits) says what it meets.
  std::uint32_t CollisionMask() const { return m_collisionMask; }
  void SetCollisionMask(std::uint32_t layerMask);

  // The body the collider moves with; null when it sits on an implicit static body.
  RigidBody2D* AttachedBody() const { return m_rigidBody; }
  // In a world with its fixtures switched on: takes part in contacts and queries.
  bool IsInWorld() const;
  PhysicsWorld* World() const { return m_world; }
  // World bounds of the shape as it is in the world; empty (all zero) when it is not in the world.
  Rect Bounds() const;
  // The point on the collider's outline nearest `point` (see PhysicsWorld::ClosestPoint).
  std::optional<Vec2> ClosestPoint(Vec2 point) const;

  const std::vector<b2Fixture*>& Fixtures() const { return m_fixtures; }
  // Rebuilds the fixtures from the current geometry and placement: after moving a collider that
  // sits on a child of its body, or re-parenting it under another body. (Scale and layer changes
  // are picked up by themselves.)
  void Rebuild();

 protected:
  Collider2D() = default;
  using ShapeList = std::vector<std::unique_ptr<b2Shape>>;
  // The Box2D shapes, in body space through `frame`. Returns false (having logged why) when the
  // geometry gives no usable shape; the collider then takes no part in physics.
  virtual bool BuildShapes(const ShapeFrame& frame, ShapeList& out) const = 0;
  // Whether geometry has been given at all (an empty path is not an error, just nothing yet).
  virtual bool HasGeometry() const { return true; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class RigidBody2D;

  void JoinWorld();
  void CreateFixtures();
  void DestroyFixtures();
  void Release();
  void ApplyMaterial();
  std::uint16_t CategoryBits() const;
  std::uint16_t MaskBits() const;
  // Called by the world before each step and query.
  void SyncIfMoved();
  void WorldGone();

  bool m_isTrigger = false;
  float m_friction = 0.4f;
  float m_bounciness = 0.0f;
  float m_density = 1.0f;
  std::uint32_t m_collisionMask = 0xFFFFFFFFu;

  PhysicsWorld* m_world = nullptr;
  bool m_wantsWorld = false;          // between OnEnable and OnDisable
  RigidBody2D* m_rigidBody = nullptr; // observed; the body's own component
  b2Body* m_implicitBody = nullptr;   // owned through the world when there is no RigidBody2D
  std::vector<b2Fixture*> m_fixtures;
  Vec3 m_builtScale;                  // world scale the shapes were built at
  int m_builtLayer = -1;
  Pose2D m_syncedPose;                // implicit body: the object's placement last pushed
  bool m_reportedNoWorld = false;
};

}  // namespace engine
