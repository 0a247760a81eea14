// A 2D rigid body on a scene object: the colliders on the object and below it move with it.
// The body is made in the current PhysicsWorld when the behaviour wakes, switched off while the
// object is inactive or the behaviour disabled, and removed when it is destroyed.
//
// Kinematic bodies are simulated as very heavy dynamic bodies without gravity whose contacts with
// static and other kinematic colliders are reported but never solved: Box2D alone finds no contacts
// between two non-dynamic bodies, and the orb (kinematic) must notice the blobs (static) it meets.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/body_pose.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class RigidBodyType2D { Dynamic, Kinematic, Static };

class RigidBody2D : public Behaviour {
 public:
  static constexpr float KINEMATIC_MASS = 1.0e6f;  // kilograms; what a kinematic body weighs to a dynamic one

  RigidBody2D() = default;
  explicit RigidBody2D(RigidBodyType2D type) : m_type(type) {}
  ~RigidBody2D() override;

  RigidBodyType2D BodyType() const { return m_type; }
  void SetBodyType(RigidBodyType2D type);

  // World position (x, y) of the body; after a MovePosition step this is the target.
  Vec2 Position() const;
  // Places the body (and its object) at once, without sweeping through what lies between.
  void SetPosition(Vec2 position);
  float Rotation() const;  // degrees, counter-clockwise
  void SetRotation(float degrees);
  // Moves the body to `target` during the next step by giving it, for that step only, the velocity
  // that gets it there, so contacts along the way are found. Kinematic bodies are meant for this;
  // a dynamic body is moved the same way, but gravity and contacts still act on it. Box2D moves a
  // body at most 2 units a step (120 units/s at 60 Hz); the rest of a longer move is a jump at the
  // end of the step, with no contacts found along that rest.
  void MovePosition(Vec2 target);
  std::optional<Vec2> PendingMove() const { return m_moveTarget; }

  Vec2 Velocity() const;  // world units per second
  void SetVelocity(Vec2 velocity);
  float AngularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  // Dynamic bodies only: a force (newtons) applied over the next step, or an impulse (N·s) now.
  void AddForce(Vec2 force);
  void AddImpulse(Vec2 impulse);
  float Mass() const;  // kilograms, from the colliders' density and area

  float GravityScale() const { return m_gravityScale; }
  void SetGravityScale(float scale);
  float LinearDamping() const { return m_linearDamping; }
  void SetLinearDamping(float damping);  // per second, 0 = none
  float AngularDamping() const { return m_angularDamping; }
  void SetAngularDamping(float damping);
  // Speed cap in world units per second applied after every step (direction kept); 0 = none.
  float MaxSpeed() const { return m_maxSpeed; }
  void SetMaxSpeed(float speed) { m_maxSpeed = speed < 0.0f ? 0.0f : speed; }
  bool FixedRotation() const { return m_fixedRotation; }
  void SetFixedRotation(bool fixed);
  // Continuous collision against dynamic bodies too (against static ones it is always on).
  bool IsBullet() const { return m_bullet; }
  void SetBullet(bool bullet);
  bool SleepingAllowed() const { return m_sleepingAllowed; }
  void SetSleepingAllowed(bool allowed);
  bool IsAwake() const;
  void WakeUp();

  PhysicsWorld* World() const { return m_world; }
  b2Body* Native() const { return m_body; }
  // In a world and switched on.
  bool IsSimulated() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  void CreateBody();
  void Release();
  void ApplyType();
  void ApplyMass();
  // Called by the world around each step.
  void PushIfMoved();
  void BeginStep(float dt);
  void EndStep();
  void RecordPose();
  void WorldGone();

  RigidBodyType2D m_type = RigidBodyType2D::Dynamic;
  float m_gravityScale = 1.0f;
  float m_linearDamping = 0.0f;
  float m_angularDamping = 0.05f;
  float m_maxSpeed = 0.0f;
  bool m_fixedRotation = false;
  bool m_bullet = false;
  bool m_sleepingAllowed = true;
  Vec2 m_kinematicVelocity;          // what a kinematic body moves at between MovePosition steps
  float m_kinematicAngularVelocity = 0.0f;  // radians per second
  std::optional<Vec2> m_moveTarget;
  bool m_moving = false;             // a MovePosition is being carried out by the current step

  PhysicsWorld* m_world = nullptr;
  b2Body* m_body = nullptr;
  Vec2 m_velocityBeforeMove;
  Pose2D m_syncedPose;               // the object's placement when body and object last agreed
  float m_bodyAngle = 0.0f;          // the body's angle (radians) at that moment
  bool m_reportedNoWorld = false;
};

}  // namespace engine
