// Collider fixtures: which body they sit on, how they are made and unmade, and how they follow
// their object.
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {
namespace {
constexpr int MAX_CATEGORY_LAYER = 15;  // Box2D filters carry 16 category bits
}  // namespace

// Covers a collider destroyed without OnDestroy; after OnDestroy, m_world is null and Release does
// nothing.
Collider2D::~Collider2D() { Release(); }

void Collider2D::Awake() { JoinWorld(); }

void Collider2D::OnEnable() {
  // A second chance to join, for a collider that woke before any world existed. The flag must be
  // set before CreateFixtures, which checks it.
  JoinWorld();
  m_wantsWorld = true;
  CreateFixtures();
}

void Collider2D::OnDisable() {
  // The collider stays registered with the world; the cleared flag is what keeps SyncIfMoved from
  // making its fixtures again.
  m_wantsWorld = false;
  DestroyFixtures();
}

void Collider2D::OnDestroy() { Release(); }

void Collider2D::JoinWorld() {
  if (m_world) return;
  m_world = PhysicsWorld::Current();
  if (!m_world) {
    if (!m_reportedNoWorld) Log::Error("Collider2D on " + Name() + ": no PhysicsWorld is alive, it takes no part in physics");
    m_reportedNoWorld = true;
    return;
  }
  m_world->Register(this);
}

void Collider2D::Release() {
  if (!m_world) return;
  // Must run while m_world is still set, since DestroyFixtures returns at once without a world.
  DestroyFixtures();
  m_world->ForgetContacts(this, true);
  m_world->Unregister(this);
  m_world = nullptr;
}

// Only drops the pointers: bodies and fixtures belong to the Box2D world and go with it.
void Collider2D::WorldGone() {
  m_world = nullptr;
  m_fixtures.clear();
  m_implicitBody = nullptr;
  m_rigidBody = nullptr;
}

// All fixtures of a collider sit on one body, so the first answers for the rest.
bool Collider2D::IsInWorld() const { return !m_fixtures.empty() && m_fixtures.front()->GetBody()->IsEnabled(); }

// Harmless before the collider joins a world or while it is disabled, as both halves then return
// early; setters may call it at any time.
void Collider2D::Rebuild() {
  DestroyFixtures();
  CreateFixtures();
}

std::uint16_t Collider2D::CategoryBits() const {
  int layer = GetSceneObject()->Layer();
  if (layer < 0 || layer > MAX_CATEGORY_LAYER) return 1;  // reported when the fixtures are made
  // Layer 3 gives bit 8. An out-of-range layer gets bit 1, the same as layer 0.
  return static_cast<std::uint16_t>(1u << layer);
}

// Categories have 16 bits, so the upper half of the layer mask has nothing to match and is cut
// off.
std::uint16_t Collider2D::MaskBits() const { return static_cast<std::uint16_t>(m_collisionMask & 0xFFFFu); }

void Collider2D::CreateFixtures() {
  if (!m_world || !m_wantsWorld || !m_fixtures.empty() || !HasGeometry()) return;
  if (m_world->Native().IsLocked()) {
    Log::Error("Collider2D on " + Name() + ": cannot be made inside a physics step");
    return;
  }
  SceneObject* object = GetSceneObject();
  if (object->Layer() < 0 || object->Layer() > MAX_CATEGORY_LAYER)
    Log::Error("Collider2D on " + Name() + ": layer " + std::to_string(object->Layer()) +
               " is outside the physics layers 0-15; it collides as layer 0");

  RigidBody2D* rb = object->GetComponentInParent<RigidBody2D>();
  // A body in another world, or one not made yet, counts as none, and the collider gets a static
  // body of its own.
  if (rb && (rb->m_world != m_world || !rb->m_body)) rb = nullptr;
  const Transform& t = GetTransform();
  // Shapes are stored relative to the body, so a collider on a child object needs the body's pose
  // here, not its own.
  Pose2D bodyPose = rb ? PoseOf(rb->GetTransform()) : PoseOf(t);
  Vec3 scale = t.LossyScale();
  ShapeFrame frame{t.LocalToWorldMatrix(), bodyPose.ToB2Transform(), std::max(std::fabs(scale.x), std::fabs(scale.y))};
  ShapeList shapes;
  m_builtScale = scale;  // a refused shape is tried again when the scale changes
  if (!BuildShapes(frame, shapes) || shapes.empty()) return;

  b2Body* body = nullptr;
  if (rb) {
    body = rb->m_body;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(bodyPose.position);
    def.angle = bodyPose.angle;
    body = m_implicitBody = m_world->CreateBody(def);
    // Matches the pose just given to the body, so the first SyncIfMoved doesn't move it
    // needlessly.
    m_syncedPose = bodyPose;
  }
  m_rigidBody = rb;
  b2FixtureDef fd;
  fd.friction = m_friction;
  fd.restitution = m_bounciness;
  fd.density = m_density;
  fd.isSensor = m_isTrigger;
  fd.filter.categoryBits = CategoryBits();
  fd.filter.maskBits = MaskBits();
  // ApplyMaterial casts this back to a Collider2D, so the fixtures must not outlive the collider.
  fd.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  for (const auto& shape : shapes) {
    // CreateFixture copies the shape, so `shapes` may be freed on return.
    fd.shape = shape.get();
    m_fixtures.push_back(body->CreateFixture(&fd));
  }
  m_builtScale = scale;
  m_builtLayer = object->Layer();
  if (rb) rb->ApplyMass();
}

void Collider2D::DestroyFixtures() {
  if (!m_world) return;
  if (m_fixtures.empty() && !m_implicitBody) return;
  if (m_world->Native().IsLocked()) {
    Log::Error("Collider2D on " + Name() + ": cannot be removed inside a physics step");
    return;
  }
  // Comes before the destruction because Box2D reports the end of touching contacts while it
  // destroys their fixtures.
  m_world->ForgetContacts(this, false);  // leaving the world ends its contacts without exit calls
  if (m_implicitBody) {
    m_world->DestroyBody(m_implicitBody);  // takes the fixtures with it
    m_implicitBody = nullptr;
  } else {
    for (b2Fixture* f : m_fixtures) f->GetBody()->DestroyFixture(f);
  }
  m_fixtures.clear();
  // The link is cleared before ApplyMass runs, so the body updates its mass with this collider
  // already detached.
  RigidBody2D* rb = m_rigidBody;
  m_rigidBody = nullptr;
  if (rb) rb->ApplyMass();
}

void Collider2D::ApplyMaterial() {
  for (b2Fixture* f : m_fixtures) {
    f->SetFriction(m_friction);
    f->SetRestitution(m_bounciness);
  }
  // Contacts already touching keep the values they mixed; refresh them.
  if (m_fixtures.empty()) return;
  // The list holds the contacts of the whole body, including those of other colliders on it, so
  // each is checked for this one.
  for (b2ContactEdge* ce = m_fixtures.front()->GetBody()->GetContactList(); ce; ce = ce->next) {
    const Collider2D* a = reinterpret_cast<Collider2D*>(ce->contact->GetFixtureA()->GetUserData().pointer);
    const Collider2D* b = reinterpret_cast<Collider2D*>(ce->contact->GetFixtureB()->GetUserData().pointer);
    if (a != this && b != this) continue;
    ce->contact->ResetFriction();
    ce->contact->ResetRestitution();
  }
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == m_isTrigger) return;
  m_isTrigger = trigger;
  // Without fixtures the flag is just stored; CreateFixtures reads it later.
  if (!m_fixtures.empty()) Rebuild();
}

void Collider2D::SetFriction(float friction) {
  // Negative values become 0, and so does NaN, because std::max returns its first argument when
  // the comparison fails.
  m_friction = std::max(0.0f, friction);
  ApplyMaterial();
}

void Collider2D::SetBounciness(float bounciness) {
  m_bounciness = std::max(0.0f, bounciness);
  ApplyMaterial();
}

void Collider2D::SetDensity(float density) {
  m_density = std::max(0.0f, density);
  // Box2D doesn't recompute a body's mass when a fixture's density changes, so the body is told
  // afterwards.
  for (b2Fixture* f : m_fixtures) f->SetDensity(m_density);
  if (m_rigidBody) m_rigidBody->ApplyMass();
}

void Collider2D::SetCollisionMask(std::uint32_t layerMask) {
  m_collisionMask = layerMask;
  for (b2Fixture* f : m_fixtures) {
    b2Filter filter = f->GetFilterData();
    filter.maskBits = MaskBits();
    // SetFilterData makes Box2D filter existing contacts again, so a new mask also affects pairs
    // already touching.
    f->SetFilterData(filter);
  }
}

void Collider2D::SyncIfMoved() {
  const Transform& t = GetTransform();
  if (m_fixtures.empty()) {
    // Trying only at a changed scale keeps a refused shape from logging its error on every step
    // and query.
    if (m_wantsWorld && m_world && HasGeometry() && t.LossyScale() != m_builtScale) CreateFixtures();
    return;
  }
  // Scale is baked into the shapes, so they are made anew; that also picks up the current pose and
  // layer, hence the return.
  if (t.LossyScale() != m_builtScale) {
    Rebuild();
    return;
  }
  if (GetSceneObject()->Layer() != m_builtLayer) {
    m_builtLayer = GetSceneObject()->Layer();
    for (b2Fixture* f : m_fixtures) {
      b2Filter filter = f->GetFilterData();
      filter.categoryBits = CategoryBits();
      f->SetFilterData(filter);
    }
  }
  // On a RigidBody2D the fixtures move with its body, so only an implicit body has to follow the
  // object.
  if (!m_implicitBody) return;
  Pose2D now = PoseOf(t);
  if (now == m_syncedPose) return;
  m_implicitBody->SetTransform(ToB2(now.position), now.angle);
  m_syncedPose = now;
  // A static body moved by hand: whatever rests on it must notice.
  for (b2ContactEdge* ce = m_implicitBody->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
}

Rect Collider2D::Bounds() const {
  if (!IsInWorld()) return {};
  // Starts inside out, so the first point added sets both corners.
  b2Vec2 lo(b2_maxFloat, b2_maxFloat), hi(-b2_maxFloat, -b2_maxFloat);
  auto add = [&](const b2Vec2& p) {
    lo = b2Min(lo, p);
    hi = b2Max(hi, p);
  };
  for (const b2Fixture* f : m_fixtures) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        auto* c = static_cast<const b2CircleShape*>(shape);
        b2Vec2 p = b2Mul(xf, c->m_p);
        // Rotation doesn't change a circle's extent: centre (2, 1) and radius 0.5 give corners
        // (1.5, 0.5) and (2.5, 1.5).
        add(p - b2Vec2(c->m_radius, c->m_radius));
        add(p + b2Vec2(c->m_radius, c->m_radius));
        break;
      }
      case b2Shape::e_polygon: {
        auto* poly = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < poly->m_count; ++i) add(b2Mul(xf, poly->m_vertices[i]));
        break;
      }
      case b2Shape::e_chain: {
        auto* chain = static_cast<const b2ChainShape*>(shape);
        for (int i = 0; i < chain->m_count; ++i) add(b2Mul(xf, chain->m_vertices[i]));
        break;
      }
      case b2Shape::e_edge: {
        auto* edge = static_cast<const b2EdgeShape*>(shape);
        add(b2Mul(xf, edge->m_vertex1));
        add(b2Mul(xf, edge->m_vertex2));
        break;
      }
      default:
        break;
    }
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

std::optional<Vec2> Collider2D::ClosestPoint(Vec2 point) const {
  // Having no world gives no point, rather than a made-up one.
  if (!m_world) return std::nullopt;
  return m_world->ClosestPoint(*this, point);
}

}  // namespace engine
