// Closed paths into chain loops or convex pieces, with the cleaning that keeps Box2D's asserts away.
#include "engine/physics/polygon_collider_2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/box2d.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// Shoelace formula: half the summed cross products of neighbouring corners, positive for a
// counter-clockwise path. For (0,0), (2,0), (2,1), (0,1) the terms are 0, 2, 2, 0, so the area is
// 2.
float SignedArea(const std::vector<b2Vec2>& p) {
  float twice = 0.0f;
  for (size_t i = 0, n = p.size(); i < n; ++i) twice += b2Cross(p[i], p[(i + 1) % n]);
  return 0.5f * twice;
}

// Drops points where the path runs straight on (a solid needs strictly convex corners).
void DropStraightCorners(std::vector<b2Vec2>& p) {
  // The index stays put after an erase because the next point has slid into its slot. Erasing
  // stops at three points.
  for (size_t i = 0; p.size() > 3 && i < p.size();) {
    const b2Vec2& prev = p[(i + p.size() - 1) % p.size()];
    const b2Vec2& next = p[(i + 1) % p.size()];
    b2Vec2 e1 = p[i] - prev, e2 = next - p[i];
    // The cross product is both lengths times the sine of the turn, so scaling the limit by the
    // lengths makes the test independent of size. A full reversal also has a sine of zero and is
    // dropped.
    if (std::fabs(b2Cross(e1, e2)) <= 1e-6f * e1.Length() * e2.Length()) p.erase(p.begin() + static_cast<long>(i));
    else ++i;
  }
}

// Needs counter-clockwise input: each corner must turn left, and a zero cross product fails too.
bool IsConvex(const std::vector<b2Vec2>& p) {
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    b2Vec2 e1 = p[(i + 1) % n] - p[i], e2 = p[(i + 2) % n] - p[(i + 1) % n];
    if (b2Cross(e1, e2) <= 0.0f) return false;
  }
  return true;
}

}  // namespace

float CleanClosedPath(std::vector<b2Vec2>& points) {
  const float slop2 = b2_linearSlop * b2_linearSlop;
  std::vector<b2Vec2> kept;
  kept.reserve(points.size());
  // The distance is taken from the last kept point, not the last one read, so tiny steps add up:
  // with a slop of 0.005, x = 0, 0.003, 0.006 keeps 0 and 0.006.
  for (const b2Vec2& p : points)
    if (kept.empty() || b2DistanceSquared(p, kept.back()) > slop2) kept.push_back(p);
  while (kept.size() > 1 && b2DistanceSquared(kept.back(), kept.front()) <= slop2) kept.pop_back();
  float area = SignedArea(kept);
  if (area < 0.0f) std::reverse(kept.begin(), kept.end());
  points.swap(kept);
  return area;
}

void PolygonCollider2D::SetPath(std::vector<Vec2> points) {
  m_path = std::move(points);
  Rebuild();
}

void PolygonCollider2D::SetMode(Mode mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  Rebuild();
}

void PolygonCollider2D::SetOffset(Vec2 offset) {
  m_offset = offset;
  Rebuild();
}

bool PolygonCollider2D::BuildShapes(const ShapeFrame& frame, ShapeList& out) const {
  const std::string who = "PolygonCollider2D on " + Name();
  if (m_path.size() < 3) {
    Log::Error(who + ": a closed path needs at least 3 points, got " + std::to_string(m_path.size()) +
               "; no collider made");
    return false;
  }
  std::vector<b2Vec2> points;
  points.reserve(m_path.size());
  for (Vec2 p : m_path) {
    b2Vec2 q = frame.ToBody(p + m_offset);
    // Must come before cleaning: comparisons with NaN are false, so CleanClosedPath would silently
    // drop such a point or, if it came first, everything after it.
    if (!q.IsValid()) {
      Log::Error(who + ": the path has a point that is not a finite number; no collider made");
      return false;
    }
    points.push_back(q);
  }
  float area = CleanClosedPath(points);
  if (points.size() < 3) {
    Log::Error(who + ": the path has fewer than 3 distinct points (points closer than " +
               std::to_string(b2_linearSlop) + " units count as one); no collider made");
    return false;
  }
  // Three distinct points on one line, such as (0,0), (1,0), (2,0), get this far with area 0. The
  // sign only tells the winding, hence fabs.
  if (std::fabs(area) <= b2_linearSlop * b2_linearSlop) {
    Log::Error(who + ": the path encloses no area; no collider made");
    return false;
  }
  return m_mode == Mode::Outline ? BuildOutline(points, out) : BuildSolid(points, out);
}

bool PolygonCollider2D::BuildOutline(const std::vector<b2Vec2>& points, ShapeList& out) const {
  auto chain = std::make_unique<b2ChainShape>();
  chain->CreateLoop(points.data(), static_cast<int32>(points.size()));
  out.push_back(std::move(chain));
  return true;
}

bool PolygonCollider2D::BuildSolid(const std::vector<b2Vec2>& cleaned, ShapeList& out) const {
  std::vector<b2Vec2> p = cleaned;
  DropStraightCorners(p);
  // DropStraightCorners can leave a flat triangle, since it stops at three points; IsConvex
  // refuses it.
  if (p.size() < 3 || !IsConvex(p)) {
    Log::Error("PolygonCollider2D on " + Name() +
               ": a solid polygon must be convex; use an outline for concave shapes. No collider made");
    return false;
  }
  // A fan from the first corner in pieces of at most 8 corners; neighbouring pieces share an edge.
  const size_t n = p.size();
  const size_t perPiece = b2_maxPolygonVertices - 2;  // corners after the shared first one and the previous edge end
  // The step equals the span, so each piece starts on the corner where the one before ended. With
  // 10 corners and a limit of 8, the pieces are 0,1..7 and 0,7,8,9. The loop condition guarantees
  // at least three corners in each.
  for (size_t i = 1; i + 1 < n; i += perPiece) {
    size_t last = std::min(i + perPiece, n - 1);
    b2Vec2 piece[b2_maxPolygonVertices];
    int count = 0;
    piece[count++] = p[0];
    for (size_t k = i; k <= last; ++k) piece[count++] = p[k];
    auto poly = std::make_unique<b2PolygonShape>();
    poly->Set(piece, count);
    out.push_back(std::move(poly));
  }
  return true;
}

}  // namespace engine
