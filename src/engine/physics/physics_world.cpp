// The world: Box2D's b2World, the registry of bodies and colliders, the step with its placement
// sync and contact delivery.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {
namespace {
std::vector<PhysicsWorld*> s_alive;     // last = current
std::vector<PhysicsWorld*> s_attached;  // stepped by their engine's fixed step, in this order
}  // namespace

PhysicsWorld::PhysicsWorld(Vec2 gravity) : m_world(std::make_unique<b2World>(ToB2(gravity))) {
  m_world->SetContactListener(&m_listener);
  s_alive.push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
  std::erase(s_alive, this);
  std::erase(s_attached, this);
  // Components outlive their world here; they stop touching Box2D (b2World frees the bodies).
  for (Collider2D* c : m_colliders) c->WorldGone();
  for (RigidBody2D* b : m_bodies) b->WorldGone();
  m_world->SetContactListener(nullptr);
  m_world.reset();
}

PhysicsWorld* PhysicsWorld::Current() { return s_alive.empty() ? nullptr : s_alive.back(); }

void PhysicsWorld::MakeCurrent() {
  std::erase(s_alive, this);
  s_alive.push_back(this);
}

Vec2 PhysicsWorld::Gravity() const { return FromB2(m_world->GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 gravity) {
  m_world->SetGravity(ToB2(gravity));
  for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld::Attach(Engine& engine) {
  m_engine = &engine;
  if (std::find(s_attached.begin(), s_attached.end(), this) == s_attached.end()) s_attached.push_back(this);
  Engine* e = &engine;
  engine.fixedStepHook = [e] { StepAttached(e); };
}

void PhysicsWorld::Detach() {
  std::erase(s_attached, this);
  m_engine = nullptr;
}

void PhysicsWorld::StepAttached(Engine* engine) {
  // A step's callbacks may make or destroy worlds: walk a copy and skip the ones gone meanwhile.
  std::vector<PhysicsWorld*> worlds = s_attached;
  for (PhysicsWorld* w : worlds) {
    if (std::find(s_attached.begin(), s_attached.end(), w) == s_attached.end()) continue;
    if (w->m_engine == engine) w->Step(Time::FixedDeltaTime());
  }
}

b2Body* PhysicsWorld::CreateBody(const b2BodyDef& def) { return m_world->CreateBody(&def); }
void PhysicsWorld::DestroyBody(b2Body* body) { m_world->DestroyBody(body); }
int PhysicsWorld::BodyCount() const { return m_world->GetBodyCount(); }
int PhysicsWorld::ContactCount() const { return m_world->GetContactCount(); }

void PhysicsWorld::Register(RigidBody2D* body) {
  if (std::find(m_bodies.begin(), m_bodies.end(), body) == m_bodies.end()) m_bodies.push_back(body);
}
void PhysicsWorld::Unregister(RigidBody2D* body) { std::erase(m_bodies, body); }
void PhysicsWorld::Register(Collider2D* collider) {
  if (std::find(m_colliders.begin(), m_colliders.end(), collider) == m_colliders.end()) m_colliders.push_back(collider);
}
void PhysicsWorld::Unregister(Collider2D* collider) { std::erase(m_colliders, collider); }

void PhysicsWorld::ForgetContacts(const Collider2D* collider, bool gone) {
  m_listener.Forget(collider, (gone && m_deliveringNow) ? &m_delivering : nullptr);
}

void PhysicsWorld::RebindColliders(SceneObject* root) {
  for (size_t i = 0; i < m_colliders.size(); ++i) {
    Collider2D* c = m_colliders[i];
    if (c->m_wantsWorld && c->GetSceneObject()->IsChildOf(root)) c->Rebuild();
  }
}

void PhysicsWorld::ReleaseColliders(RigidBody2D* body) {
  std::vector<Collider2D*> moved;
  for (Collider2D* c : m_colliders)
    if (c->m_rigidBody == body) {
      c->DestroyFixtures();
      moved.push_back(c);
    }
  m_world->DestroyBody(body->m_body);
  body->m_body = nullptr;
  // Colliders that stay in play fall back to implicit static bodies of their own.
  for (Collider2D* c : moved)
    if (!c->GetSceneObject()->IsDestroyPending()) c->CreateFixtures();
}

void PhysicsWorld::SyncTransforms() {
  if (m_world->IsLocked()) return;
  for (RigidBody2D* b : m_bodies) b->PushIfMoved();
  for (size_t i = 0; i < m_colliders.size(); ++i) m_colliders[i]->SyncIfMoved();
}

void PhysicsWorld::Step(float dt) {
  if (m_stepping) {
    Log::Error("PhysicsWorld::Step: already stepping; a step cannot start inside another");
    return;
  }
  m_stepping = true;
  SyncTransforms();
  if (dt > 0.0f) {
    ApplyMoves(dt);
    m_world->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  }
  // Box2D updates contacts at the start of a step, for the placements the previous one left; a
  // zero step does only that, so the contacts delivered below belong to where bodies are now.
  m_world->Step(0.0f, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  if (dt > 0.0f) FinishBodies(dt);
  m_stepping = false;
  DeliverContacts();
}

void PhysicsWorld::ApplyMoves(float dt) {
  for (RigidBody2D* b : m_bodies)
    if (b->IsSimulated()) b->BeginStep(dt);
}

void PhysicsWorld::FinishBodies(float) {
  for (RigidBody2D* b : m_bodies)
    if (b->IsSimulated()) b->EndStep();
}

void PhysicsWorld::DeliverContacts() {
  if (m_deliveringNow || !m_listener.HasEvents()) return;
  m_deliveringNow = true;
  m_delivering = m_listener.TakeEvents();
  for (size_t i = 0; i < m_delivering.size(); ++i) {
    DeliverSide(i, true);
    DeliverSide(i, false);
  }
  m_delivering.clear();
  m_deliveringNow = false;
}

namespace {

void CallOne(Behaviour* b, ContactEvent::Kind kind, const Collision2D& c) {
  switch (kind) {
    case ContactEvent::Kind::CollisionEnter: b->OnCollisionEnter2D(c); break;
    case ContactEvent::Kind::CollisionExit: b->OnCollisionExit2D(c); break;
    case ContactEvent::Kind::TriggerEnter: b->OnTriggerEnter2D(c); break;
    case ContactEvent::Kind::TriggerExit: b->OnTriggerExit2D(c); break;
  }
}

// The event as `sideA` (or side B) sees it: the other side's collider and body, the normal towards
// this side, this side's velocity relative to the other.
Collision2D SeenFrom(const ContactEvent& e, bool sideA) {
  Collider2D* self = sideA ? e.a : e.b;
  Collider2D* other = sideA ? e.b : e.a;
  Collision2D c;
  c.collider = other;
  c.rigidbody = other->AttachedBody();
  c.otherCollider = self;
  c.otherRigidbody = self->AttachedBody();
  c.contactCount = e.pointCount;
  for (int i = 0; i < e.pointCount; ++i) c.contacts[i] = e.points[i];
  c.normal = sideA ? -e.normal : e.normal;
  c.relativeVelocity = sideA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
  return c;
}

}  // namespace

void PhysicsWorld::DeliverSide(size_t index, bool sideA) {
  // Re-read the event before every call: an earlier callback may have destroyed a collider (which
  // voids the event), switched this side's collider off, or destroyed or deactivated its object;
  // each stops the calls to this side. The other side still hears of a contact that happened.
  auto live = [&]() -> const ContactEvent* {
    const ContactEvent& e = m_delivering[index];
    return (e.a && e.b) ? &e : nullptr;
  };
  const ContactEvent* e = live();
  if (!e) return;
  Collider2D* self = sideA ? e->a : e->b;
  const Collision2D c = SeenFrom(*e, sideA);
  const ContactEvent::Kind kind = e->kind;

  SceneObject* targets[2] = {self->GetSceneObject(), nullptr};
  if (c.otherRigidbody && c.otherRigidbody->GetSceneObject() != targets[0]) targets[1] = c.otherRigidbody->GetSceneObject();
  for (SceneObject* obj : targets) {
    if (!obj) continue;
    for (size_t k = 0; k < obj->Components().size(); ++k) {
      if (!live() || !self->IsInWorld() || obj->IsDestroyPending() || !obj->ActiveInHierarchy()) break;
      if (auto* b = dynamic_cast<Behaviour*>(obj->Components()[k].get())) CallOne(b, kind, c);
    }
  }
}

}  // namespace engine
