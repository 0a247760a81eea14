// The world's queries: nearest point of a collider, raycast, circle and point overlaps. They walk
// Box2D's broad phase themselves (not b2World's wrappers) to know which edge of an outline a proxy
// stands for, and to treat outlines as two-sided.
#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Answers where rays, circles and points meet the colliders of one world, taking and returning
// world coordinates. Queries call SyncTransforms before they look at shapes, so objects moved by
// hand are found where they are now. Raycast and OverlapCircle give the broad phase a callback
// struct that tests each candidate proxy and keeps the results; ClosestPoint and OverlapPoint walk
// fixtures directly. Outlines are chain shapes, whose vertices are in body space, so points and
// rays are brought into that space first.
constexpr float MAX_RAY_LENGTH = 100000.0f;  // world units; what an endless ray is cut to

Collider2D* ColliderOf(const b2Fixture* f) { return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }

bool PassesMask(const b2Fixture* f, std::uint32_t layerMask) {
  return (f->GetFilterData().categoryBits & layerMask) != 0;
}

b2Vec2 ClosestOnSegment(const b2Vec2& a, const b2Vec2& b, const b2Vec2& p) {
  b2Vec2 e = b - a;
  float len2 = b2Dot(e, e);
  // Projects p onto the segment and clamps to its ends; a zero-length segment gives a. For a =
  // (0,0), b = (4,0), p = (6,3), t is 24 / 16 = 1.5, clamped to 1, so the answer is (4,0).
  float t = len2 > 0.0f ? b2Clamp(b2Dot(p - a, e) / len2, 0.0f, 1.0f) : 0.0f;
  return a + t * e;
}

// Nearest boundary point of a closed ring of `count` vertices (body space), kept if nearer than best.
void ClosestOnRing(const b2Vec2* v, int count, bool closed, const b2Vec2& p, b2Vec2& best, float& bestD2) {
  // A closed ring of 4 has 4 edges, the last from v[3] back to v[0]; an open one has 3 and never
  // wraps.
  int edges = closed ? count : count - 1;
  for (int i = 0; i < edges; ++i) {
    b2Vec2 q = ClosestOnSegment(v[i], v[(i + 1) % count], p);
    float d2 = b2DistanceSquared(q, p);
    if (d2 < bestD2) {
      bestD2 = d2;
      best = q;
    }
  }
}

// Even-odd test against a closed ring of vertices.
bool InsideRing(const b2Vec2* v, int count, const b2Vec2& p) {
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++) {
    // Counts the edges crossed by a line running right from p. Comparing with > on both ends
    // counts a shared vertex at p's height consistently, and rules out level edges, so the
    // division below never has a zero divisor.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside;
}

// A two-sided segment test in body space; accepts a start up to `tolerance` (a fraction) behind the
// edge so that a ray starting on an outline hits it.
bool RaySegment(const b2Vec2& p1, const b2Vec2& d, float maxFraction, float tolerance, const b2Vec2& v1,
                const b2Vec2& v2, b2RayCastOutput& out) {
  b2Vec2 e = v2 - v1;
  b2Vec2 n(e.y, -e.x);
  if (n.Normalize() < b2_epsilon) return false;
  float denom = b2Dot(n, d);
  if (std::fabs(denom) < b2_epsilon) return false;  // parallel
  // t is a fraction of d, not a length. With p1 = (0,0), d = (10,0) and an edge from (4,-1) to
  // (4,1), n is (1,0), denom is 10 and t is 0.4; s below is then 0.5, halfway along the edge.
  float t = b2Dot(n, v1 - p1) / denom;
  if (t < -tolerance || t > maxFraction) return false;
  // A start slightly past the edge becomes a hit at the origin itself.
  t = std::max(t, 0.0f);
  b2Vec2 q = p1 + t * d;
  float s = b2Dot(q - v1, e) / b2Dot(e, e);
  if (s < 0.0f || s > 1.0f) return false;
  out.fraction = t;
  out.normal = denom > 0.0f ? -n : n;  // facing the ray's origin
  return true;
}

struct RayQuery {
  const b2BroadPhase* broadPhase;
  std::uint32_t mask;
  float tolerance;
  std::optional<RaycastHit2D> best;
  float bestFraction = 1.0f;

  // The return value is the ray length still to search: the unchanged maxFraction skips this
  // proxy, a smaller one shortens the ray. A hit at fraction 0 ends the search, as nothing can be
  // nearer.
  float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
    auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
    b2Fixture* f = proxy->fixture;
    Collider2D* c = ColliderOf(f);
    if (!c || !PassesMask(f, mask)) return input.maxFraction;
    b2RayCastOutput out;
    bool hit;
    if (f->GetType() == b2Shape::e_chain) {
      b2EdgeShape edge;
      static_cast<const b2ChainShape*>(f->GetShape())->GetChildEdge(&edge, proxy->childIndex);
      const b2Transform& xf = f->GetBody()->GetTransform();
      // Moving the ray into body space keeps lengths, so the fraction found there also holds in
      // the world; only the normal has to be turned back.
      b2Vec2 p1 = b2MulT(xf, input.p1);
      b2Vec2 d = b2MulT(xf.q, input.p2 - input.p1);
      hit = RaySegment(p1, d, input.maxFraction, tolerance, edge.m_vertex1, edge.m_vertex2, out);
      if (hit) out.normal = b2Mul(xf.q, out.normal);
    } else {
      hit = f->RayCast(&out, input, proxy->childIndex);
    }
    if (!hit || out.fraction > bestFraction) return input.maxFraction;
    bestFraction = out.fraction;
    RaycastHit2D h;
    h.fraction = out.fraction;
    h.point = FromB2(input.p1 + out.fraction * (input.p2 - input.p1));
    h.normal = FromB2(out.normal);
    h.collider = c;
    best = h;
    return out.fraction;  // only nearer hits from here on
  }
};

struct OverlapQuery {
  const b2BroadPhase* broadPhase;
  std::uint32_t mask;
  b2CircleShape circle;
  std::vector<Collider2D*> found;

  bool QueryCallback(int32 proxyId) {
    auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
    b2Fixture* f = proxy->fixture;
    Collider2D* c = ColliderOf(f);
    // A collider can have many proxies, one for each edge of an outline, so those already found
    // are skipped. Returning true keeps the search going.
    if (!c || !PassesMask(f, mask) || std::find(found.begin(), found.end(), c) != found.end()) return true;
    // The broad phase only compares bounding boxes, so the exact shapes are tested here. The
    // circle is already in world coordinates and gets an identity transform.
    if (b2TestOverlap(&circle, 0, f->GetShape(), proxy->childIndex, b2Transform(b2Vec2_zero, b2Rot(0.0f)),
                      f->GetBody()->GetTransform()))
      found.push_back(c);
    return true;
  }
};

}  // namespace

std::optional<Vec2> PhysicsWorld::ClosestPoint(const Collider2D& collider, Vec2 point) {
  if (collider.World() != this) return std::nullopt;
  SyncTransforms();
  if (!collider.IsInWorld()) return std::nullopt;
  b2Vec2 best = b2Vec2_zero;
  float bestD2 = b2_maxFloat;
  b2Transform bestXf;
  bestXf.SetIdentity();
  for (const b2Fixture* f : collider.Fixtures()) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    b2Vec2 p = b2MulT(xf, ToB2(point));  // body space
    float before = bestD2;
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        auto* c = static_cast<const b2CircleShape*>(shape);
        b2Vec2 d = p - c->m_p;
        float len = d.Length();
        // Moves from the centre towards p by the radius: with centre (0,0), radius 2 and p =
        // (3,4), q is (1.2, 1.6). At the centre there is no direction, so the point at +x is
        // taken.
        b2Vec2 q = c->m_p + (len > b2_epsilon ? (c->m_radius / len) * d : b2Vec2(c->m_radius, 0.0f));
        float d2 = b2DistanceSquared(q, p);
        if (d2 < bestD2) {
          bestD2 = d2;
          best = q;
        }
        break;
      }
      case b2Shape::e_polygon: {
        auto* poly = static_cast<const b2PolygonShape*>(shape);
        ClosestOnRing(poly->m_vertices, poly->m_count, true, p, best, bestD2);
        break;
      }
      case b2Shape::e_chain: {
        auto* chain = static_cast<const b2ChainShape*>(shape);
        ClosestOnRing(chain->m_vertices, chain->m_count, false, p, best, bestD2);  // loops repeat the first point
        break;
      }
      case b2Shape::e_edge: {
        auto* edge = static_cast<const b2EdgeShape*>(shape);
        b2Vec2 v[2] = {edge->m_vertex1, edge->m_vertex2};
        ClosestOnRing(v, 2, false, p, best, bestD2);
        break;
      }
      default:
        break;
    }
    // best is in the body space of the fixture that gave it, so that fixture's transform is kept
    // for the way back. Distances compare across fixtures because the transforms do not scale.
    if (bestD2 < before) bestXf = xf;
  }
  if (bestD2 == b2_maxFloat) return std::nullopt;
  return FromB2(b2Mul(bestXf, best));
}

std::optional<RaycastHit2D> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) {
  float dirLength = direction.Length();
  // Written as a negated test so that a NaN length is refused too; the distance check below works
  // the same way.
  if (!(dirLength > 1e-6f) || !std::isfinite(dirLength)) {
    Log::Error("PhysicsWorld::Raycast: the direction (" + std::to_string(direction.x) + ", " +
               std::to_string(direction.y) + ") has no length; nothing is hit");
    return std::nullopt;
  }
  if (!(distance > 0.0f)) return std::nullopt;
  // The cut comes before the end point is computed, so an infinite distance still gives a finite
  // ray.
  distance = std::min(distance, MAX_RAY_LENGTH);
  SyncTransforms();
  Vec2 dir = direction / dirLength;
  b2RayCastInput input;
  input.p1 = ToB2(origin);
  input.p2 = ToB2(origin + dir * distance);
  input.maxFraction = 1.0f;
  const b2BroadPhase& bp = m_world->GetContactManager().m_broadPhase;
  // RaySegment measures in fractions of the ray, so the slop is divided by the ray's length to
  // stay the same size in world units.
  RayQuery q{&bp, layerMask, b2_linearSlop / distance, std::nullopt};
  bp.RayCast(&q, input);
  if (q.best) q.best->distance = q.best->fraction * distance;
  return q.best;
}

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask, std::span<Collider2D*> results) {
  if (results.empty()) return 0;
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    Log::Error("PhysicsWorld::OverlapCircle: radius " + std::to_string(radius) + " is not a usable size");
    return 0;
  }
  SyncTransforms();
  const b2BroadPhase& bp = m_world->GetContactManager().m_broadPhase;
  OverlapQuery q{&bp, layerMask, {}, {}};
  q.circle.m_p = ToB2(center);
  q.circle.m_radius = radius;
  b2AABB box;
  box.lowerBound = ToB2(center) - b2Vec2(radius, radius);
  box.upperBound = ToB2(center) + b2Vec2(radius, radius);
  bp.Query(&q, box);
  // Registration order, so that the answer does not depend on the broad phase's tree.
  auto rank = [this](Collider2D* c) { return std::find(m_colliders.begin(), m_colliders.end(), c) - m_colliders.begin(); };
  std::sort(q.found.begin(), q.found.end(), [&](Collider2D* a, Collider2D* b) { return rank(a) < rank(b); });
  // Sorting comes before the cut: with 5 found and room for 3, the 3 registered first are
  // returned.
  int n = static_cast<int>(std::min(q.found.size(), results.size()));
  std::copy_n(q.found.begin(), n, results.begin());
  return n;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
  SyncTransforms();
  const b2Vec2 p = ToB2(point);
  // Walks the registry, not the broad phase, so among overlapping colliders the one registered
  // first wins.
  for (Collider2D* c : m_colliders) {
    if (!c->IsInWorld()) continue;
    for (const b2Fixture* f : c->Fixtures()) {
      if (!PassesMask(f, layerMask)) continue;
      // A chain has no interior for TestPoint to find, so outlines go on to the ring test. A
      // square loop stores 5 vertices and passes 4; InsideRing joins the last to the first itself.
      if (f->GetType() != b2Shape::e_chain) {
        if (f->TestPoint(p)) return c;
        continue;
      }
      auto* chain = static_cast<const b2ChainShape*>(f->GetShape());
      b2Vec2 local = b2MulT(f->GetBody()->GetTransform(), p);
      // Loops repeat their first point at the end; the ring is the points before it.
      if (InsideRing(chain->m_vertices, chain->m_count - 1, local)) return c;
    }
  }
  return nullptr;
}

}  // namespace engine
