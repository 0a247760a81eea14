// Contact collection during the step, counted per collider pair.
#include "engine/physics/contact_listener.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/physics/body_pose.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {
namespace {

// Turns Box2D's contact callbacks, which come per fixture child, into one enter and one exit event
// per collider pair. BeginContact and EndContact share the counts in m_touching: a pair's first
// contact queues an enter, the end of its last one an exit. TakeEvents then hands the queue over.
// PreSolve decides which contacts get a physical response and leaves the events alone. The user
// data of fixtures and bodies is cast straight to Collider2D and RigidBody2D, so it must hold
// exactly those pointers or zero.
Collider2D* ColliderOf(const b2Fixture* f) { return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }
RigidBody2D* RigidBodyOf(const b2Body* b) { return reinterpret_cast<RigidBody2D*>(const_cast<b2Body*>(b)->GetUserData().pointer); }

bool IsKinematic(const b2Body* b) {
  const RigidBody2D* rb = RigidBodyOf(b);
  return rb && rb->BodyType() == RigidBodyType2D::Kinematic;
}

// A body that contacts may push: a real dynamic body, not a kinematic one simulated as dynamic.
bool IsTrulyDynamic(const b2Body* b) { return b->GetType() == b2_dynamicBody && !IsKinematic(b); }

}  // namespace

void ContactListener::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b || a == b) return;
  PairState& pair = m_touching[KeyOf(a, b)];
  // A new pair starts at 0 and goes on to queue its enter. If a second edge of the same outline
  // touches, the count goes from 1 to 2 without an event, and two ends are then needed before the
  // exit.
  if (pair.count++ > 0) return;
  pair.trigger = fa->IsSensor() || fb->IsSensor();

  ContactEvent e;
  e.kind = pair.trigger ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionEnter;
  e.a = a;
  e.b = b;
  // Both velocities are taken at this one world point, so their difference is the speed at which
  // the two meet there. Triggers have no contact points and keep body A's centre.
  b2Vec2 at = fa->GetBody()->GetWorldCenter();
  if (!pair.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = std::min(contact->GetManifold()->pointCount, 2);
    for (int i = 0; i < e.pointCount; ++i) e.points[i] = FromB2(wm.points[i]);
    e.normal = FromB2(wm.normal);
    if (e.pointCount > 0) at = wm.points[0];
  }
  e.velocityA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
  e.velocityB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
  m_events.push_back(e);
}

void ContactListener::EndContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b || a == b) return;
  auto it = m_touching.find(KeyOf(a, b));
  if (it == m_touching.end()) return;  // forgotten: the collider left the world silently
  if (--it->second.count > 0) return;
  ContactEvent e;
  // Uses the kind stored at the enter, so an exit always matches the enter it closes.
  e.kind = it->second.trigger ? ContactEvent::Kind::TriggerExit : ContactEvent::Kind::CollisionExit;
  e.a = a;
  e.b = b;
  e.velocityA = FromB2(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
  e.velocityB = FromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
  m_touching.erase(it);
  m_events.push_back(e);
}

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
  const b2Body* a = contact->GetFixtureA()->GetBody();
  const b2Body* b = contact->GetFixtureB()->GetBody();
  // Box2D enables a contact again at each update, so this has to be repeated for every solve.
  // Kinematic against static is switched off; kinematic against a truly dynamic body is still
  // solved.
  if ((IsKinematic(a) && !IsTrulyDynamic(b)) || (IsKinematic(b) && !IsTrulyDynamic(a))) contact->SetEnabled(false);
}

std::vector<ContactEvent> ContactListener::TakeEvents() {
  std::vector<ContactEvent> out;
  out.swap(m_events);
  return out;
}

void ContactListener::Forget(const Collider2D* collider, std::vector<ContactEvent>* delivering) {
  for (auto it = m_touching.begin(); it != m_touching.end();) {
    // With the pair gone, a later EndContact for it finds no entry and queues nothing.
    if (it->first.first == collider || it->first.second == collider) it = m_touching.erase(it);
    else ++it;
  }
  // Events are blanked in place, not erased, because delivery walks its list by index while
  // callbacks may lead here.
  auto voidIn = [collider](std::vector<ContactEvent>& list) {
    for (ContactEvent& e : list)
      if (e.a == collider || e.b == collider) e.a = e.b = nullptr;
  };
  voidIn(m_events);
  if (delivering) voidIn(*delivering);
}

}  // namespace engine
