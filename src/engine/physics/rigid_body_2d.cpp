// The rigid body behaviour: its Box2D body, the settings that apply to it, and its part of the step.
#include "engine/physics/rigid_body_2d.h"

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Harmless after OnDestroy or WorldGone: both leave m_world null, and Release then returns at
// once.
RigidBody2D::~RigidBody2D() { Release(); }

void RigidBody2D::Awake() { CreateBody(); }

void RigidBody2D::OnEnable() {
  // Does nothing if Awake already made the body; otherwise this is another chance, for instance
  // when no world was alive back then.
  CreateBody();
  if (!m_body) return;
  PushIfMoved();  // it may have been moved while switched off
  m_body->SetEnabled(true);
}

void RigidBody2D::OnDisable() {
  if (!m_body) return;
  // Its colliders leave contacts silently, like colliders switched off one by one.
  for (Collider2D* c : m_world->m_colliders)
    if (c->m_rigidBody == this) m_world->ForgetContacts(c, false);
  // Disabling makes Box2D destroy the body's contacts and report the touching ones as ended, so
  // they have to be forgotten before this call.
  m_body->SetEnabled(false);
}

void RigidBody2D::OnDestroy() { Release(); }

void RigidBody2D::CreateBody() {
  if (m_body) return;
  if (!m_world) m_world = PhysicsWorld::Current();
  if (!m_world) {
    if (!m_reportedNoWorld) Log::Error("RigidBody2D on " + Name() + ": no PhysicsWorld is alive, the body is not simulated");
    m_reportedNoWorld = true;
    return;
  }
  Pose2D pose = PoseOf(GetTransform());
  b2BodyDef def;
  def.position = ToB2(pose.position);
  def.angle = pose.angle;
  // Leads from the Box2D body back to this behaviour, so the object must stay at this address
  // while the body lives.
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  m_body = m_world->CreateBody(def);
  // Body and object agree from here on, so the next PushIfMoved finds nothing to push unless the
  // object is moved.
  m_syncedPose = pose;
  m_bodyAngle = pose.angle;
  m_body->SetBullet(m_bullet);
  m_body->SetSleepingAllowed(m_sleepingAllowed);
  m_body->SetFixedRotation(m_fixedRotation);
  // Comes after SetFixedRotation, which recomputes the mass from the fixtures; ApplyType ends in
  // ApplyMass, which puts a kinematic body's fixed weight back.
  ApplyType();
  m_world->Register(this);
  m_world->RebindColliders(GetSceneObject());
}

void RigidBody2D::Release() {
  if (!m_world) return;
  PhysicsWorld* world = m_world;
  // Needs m_body still set, so the pointers are cleared only at the end.
  if (m_body) world->ReleaseColliders(this);  // destroys the body, colliders fall back to their own
  world->Unregister(this);
  m_world = nullptr;
  m_body = nullptr;
}

// Only drops the pointers and makes no call through them. A later Release then has nothing to do,
// while CreateBody can still find a new world.
void RigidBody2D::WorldGone() {
  m_world = nullptr;
  m_body = nullptr;
}

void RigidBody2D::ApplyType() {
  if (!m_body) return;
  switch (m_type) {
    case RigidBodyType2D::Static:
      m_body->SetType(b2_staticBody);
      break;
    case RigidBodyType2D::Dynamic:
      m_body->SetType(b2_dynamicBody);
      m_body->SetGravityScale(m_gravityScale);
      m_body->SetLinearDamping(m_linearDamping);
      m_body->SetAngularDamping(m_angularDamping);
      break;
    case RigidBodyType2D::Kinematic:
      // Gravity and damping are zeroed on the Box2D body only; the members keep their values and
      // are applied again when the type becomes Dynamic.
      m_body->SetType(b2_dynamicBody);
      m_body->SetGravityScale(0.0f);
      m_body->SetLinearDamping(0.0f);
      m_body->SetAngularDamping(0.0f);
      m_body->SetLinearVelocity(ToB2(m_kinematicVelocity));
      m_body->SetAngularVelocity(m_kinematicAngularVelocity);
      break;
  }
  // Has to follow SetType, which recomputes the mass from the fixtures when the Box2D type
  // changes.
  ApplyMass();
}

void RigidBody2D::ApplyMass() {
  if (!m_body || m_body->GetType() != b2_dynamicBody) return;
  if (m_type == RigidBodyType2D::Kinematic) {
    b2MassData md;
    md.mass = KINEMATIC_MASS;
    // Box2D takes the inertia about the body's origin and subtracts mass times the squared
    // distance to the centre. A centre at zero leaves the full value, which must stay positive.
    md.center = b2Vec2_zero;
    md.I = KINEMATIC_MASS;
    m_body->SetMassData(&md);
  } else {
    m_body->ResetMassData();
  }
}

void RigidBody2D::SetBodyType(RigidBodyType2D type) {
  if (type == m_type) return;
  // The stored velocities are cleared so they do not come back at a later switch to Kinematic. The
  // body's own velocity is untouched here, so a body turned Dynamic keeps moving.
  if (m_type == RigidBodyType2D::Kinematic && m_body) {
    m_kinematicVelocity = {};
    m_kinematicAngularVelocity = 0.0f;
  }
  m_type = type;
  // Takes over the current motion before ApplyType writes the stored velocities to the body;
  // otherwise a moving dynamic body would stop on becoming kinematic.
  if (m_type == RigidBodyType2D::Kinematic && m_body) {
    m_kinematicVelocity = FromB2(m_body->GetLinearVelocity());
    m_kinematicAngularVelocity = m_body->GetAngularVelocity();
  }
  ApplyType();
}

bool RigidBody2D::IsSimulated() const { return m_body && m_body->IsEnabled(); }

Vec2 RigidBody2D::Position() const {
  return m_body ? FromB2(m_body->GetPosition()) : GetTransform().Position().XY();
}

// Goes through the Transform, keeping its z, and then pushes the change to the body. Without a
// body only the object moves, and CreateBody later starts from that pose.
void RigidBody2D::SetPosition(Vec2 position) {
  Transform& t = GetTransform();
  t.SetPosition(Vec3{position, t.Position().z});
  PushIfMoved();
}

float RigidBody2D::Rotation() const {
  return (m_body ? m_body->GetAngle() : PoseOf(GetTransform()).angle) * RAD2DEG;
}

void RigidBody2D::SetRotation(float degrees) {
  float current = PoseOf(GetTransform()).angle * RAD2DEG;
  // Turns by the difference about the world z axis instead of setting a new rotation, so tilt
  // about other axes survives. From 30 to 90 degrees, the object turns by 60.
  GetTransform().SetRotation(Quat::AngleAxis(degrees - current, {0, 0, 1}) * GetTransform().Rotation());
  PushIfMoved();
}

void RigidBody2D::MovePosition(Vec2 target) { m_moveTarget = target; }

Vec2 RigidBody2D::Velocity() const {
  if (!m_body) return m_type == RigidBodyType2D::Kinematic ? m_kinematicVelocity : Vec2{};
  return FromB2(m_body->GetLinearVelocity());
}

void RigidBody2D::SetVelocity(Vec2 velocity) {
  // The stored copy is what counts for a kinematic body: ApplyType, BeginStep and EndStep all
  // write it over the body's velocity.
  if (m_type == RigidBodyType2D::Kinematic) m_kinematicVelocity = velocity;
  if (m_body && m_type != RigidBodyType2D::Static) m_body->SetLinearVelocity(ToB2(velocity));
}

float RigidBody2D::AngularVelocity() const {
  if (!m_body) return m_type == RigidBodyType2D::Kinematic ? m_kinematicAngularVelocity * RAD2DEG : 0.0f;
  return m_body->GetAngularVelocity() * RAD2DEG;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
  float w = degreesPerSecond * DEG2RAD;
  if (m_type == RigidBodyType2D::Kinematic) m_kinematicAngularVelocity = w;
  if (m_body && m_type != RigidBodyType2D::Static) m_body->SetAngularVelocity(w);
}

void RigidBody2D::AddForce(Vec2 force) {
  if (m_body && m_type == RigidBodyType2D::Dynamic) m_body->ApplyForceToCenter(ToB2(force), true);
}

void RigidBody2D::AddImpulse(Vec2 impulse) {
  if (m_body && m_type == RigidBodyType2D::Dynamic) m_body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

float RigidBody2D::Mass() const { return m_body ? m_body->GetMass() : 0.0f; }

void RigidBody2D::SetGravityScale(float scale) {
  m_gravityScale = scale;
  // Not passed on to a kinematic body, which is dynamic to Box2D and would start to fall.
  // ApplyType applies the stored scale on a switch to Dynamic.
  if (m_body && m_type == RigidBodyType2D::Dynamic) m_body->SetGravityScale(scale);
}

void RigidBody2D::SetLinearDamping(float damping) {
  m_linearDamping = damping < 0.0f ? 0.0f : damping;
  if (m_body && m_type == RigidBodyType2D::Dynamic) m_body->SetLinearDamping(m_linearDamping);
}

void RigidBody2D::SetAngularDamping(float damping) {
  m_angularDamping = damping < 0.0f ? 0.0f : damping;
  if (m_body && m_type == RigidBodyType2D::Dynamic) m_body->SetAngularDamping(m_angularDamping);
}

void RigidBody2D::SetFixedRotation(bool fixed) {
  m_fixedRotation = fixed;
  if (!m_body) return;
  m_body->SetFixedRotation(fixed);
  // Box2D's SetFixedRotation recomputes the mass from the fixtures, so a kinematic body needs its
  // fixed weight again.
  ApplyMass();
}

void RigidBody2D::SetBullet(bool bullet) {
  m_bullet = bullet;
  if (m_body) m_body->SetBullet(bullet);
}

void RigidBody2D::SetSleepingAllowed(bool allowed) {
  m_sleepingAllowed = allowed;
  if (m_body) m_body->SetSleepingAllowed(allowed);
}

bool RigidBody2D::IsAwake() const { return m_body && m_body->IsAwake(); }

void RigidBody2D::WakeUp() {
  if (m_body) m_body->SetAwake(true);
}

void RigidBody2D::RecordPose() {
  m_syncedPose = PoseOf(GetTransform());
  if (m_body) m_bodyAngle = m_body->GetAngle();
}

// Compares with the pose of the last agreement, so movement EndStep wrote into the object is not
// mistaken for a move from outside. The body's velocity is kept.
void RigidBody2D::PushIfMoved() {
  if (!m_body) return;
  Pose2D now = PoseOf(GetTransform());
  if (now == m_syncedPose) return;
  m_body->SetTransform(ToB2(now.position), now.angle);
  if (m_type != RigidBodyType2D::Static) m_body->SetAwake(true);
  m_syncedPose = now;
  m_bodyAngle = now.angle;
}

// For types other than Static the body must exist, since m_body is used without a check.
void RigidBody2D::BeginStep(float dt) {
  if (m_type == RigidBodyType2D::Static) {
    m_moveTarget.reset();
    return;
  }
  if (m_type == RigidBodyType2D::Kinematic) {
    m_body->SetLinearVelocity(ToB2(m_kinematicVelocity));
    m_body->SetAngularVelocity(m_kinematicAngularVelocity);
  }
  // With a dt of zero there is no velocity to work out, so the target stays pending for a later
  // step.
  if (!m_moveTarget || dt <= 0.0f) return;
  m_velocityBeforeMove = FromB2(m_body->GetLinearVelocity());
  // From x = 1 to a target of 1.5 in 1/60 s this gives 30 units per second.
  Vec2 v = (*m_moveTarget - FromB2(m_body->GetPosition())) / dt;
  m_body->SetLinearVelocity(ToB2(v));
  m_body->SetAwake(true);
  m_moving = true;
}

void RigidBody2D::EndStep() {
  if (m_type == RigidBodyType2D::Static) return;
  if (m_moving) {
    // Something (a continuous-collision stop against a dynamic body) may have cut the move short;
    // a moved body always ends on its target.
    b2Vec2 target = ToB2(*m_moveTarget);
    // The limit is a squared distance, so a miss of up to 0.0001 units is left alone.
    if (b2DistanceSquared(target, m_body->GetPosition()) > 1e-8f) m_body->SetTransform(target, m_body->GetAngle());
    // The move's velocity was for this step only. Without this the body would go on at that speed.
    m_body->SetLinearVelocity(ToB2(m_type == RigidBodyType2D::Kinematic ? m_kinematicVelocity : m_velocityBeforeMove));
    m_moveTarget.reset();
    m_moving = false;
  } else if (m_type == RigidBodyType2D::Kinematic) {
    m_body->SetLinearVelocity(ToB2(m_kinematicVelocity));  // undo what dynamic bodies pushed into it
  }
  if (m_type == RigidBodyType2D::Kinematic) m_body->SetAngularVelocity(m_kinematicAngularVelocity);
  if (m_maxSpeed > 0.0f) {
    b2Vec2 v = m_body->GetLinearVelocity();
    float speed = v.Length();
    // Scales both components alike: (6, 8) has speed 10, and a cap of 5 makes it (3, 4).
    if (speed > m_maxSpeed) m_body->SetLinearVelocity((m_maxSpeed / speed) * v);
  }
  // Pull the body's placement into the object.
  Transform& t = GetTransform();
  Vec2 p = FromB2(m_body->GetPosition());
  if (p != m_syncedPose.position) t.SetPosition(Vec3{p, t.Position().z});
  // Only the turn since the last agreement is applied, which leaves the object's tilt about other
  // axes intact. A body turned by 0.1 rad turns the object by about 5.73 degrees.
  float turn = m_body->GetAngle() - m_bodyAngle;
  if (turn != 0.0f) t.SetRotation(Quat::AngleAxis(turn * RAD2DEG, {0, 0, 1}) * t.Rotation());
  // Reads the pose back from the Transform after writing it, so rounding on the way does not look
  // like an outside move to PushIfMoved.
  RecordPose();
}

}  // namespace engine
