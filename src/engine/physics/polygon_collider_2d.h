// A collider from one closed path of points in the object's local space (scaled by its world scale).
// By default the path is an outline: a Box2D chain loop, concave shapes welcome, that collides on
// its outside. As a solid it is a filled convex polygon (split into pieces of at most 8 vertices
// when longer); a concave solid is refused.
//
// Paths are cleaned before use: points closer than Box2D's linear slop to the previous kept point
// are dropped, and the winding is made counter-clockwise (so the outside is what collides, whichever
// way the author ran the path). A path left with fewer than 3 points or enclosing no area is
// refused with an error naming the object, and the collider takes no part in physics.
#pragma once

#include <vector>

#include "engine/physics/collider_2d.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
 public:
  enum class Mode { Outline, Solid };

  PolygonCollider2D() = default;
  explicit PolygonCollider2D(Mode mode) : m_mode(mode) {}

  const std::vector<Vec2>& Path() const { return m_path; }
  void SetPath(std::vector<Vec2> points);
  Mode GetMode() const { return m_mode; }
  void SetMode(Mode mode);
  // Moves the whole path in local space.
  Vec2 Offset() const { return m_offset; }
  void SetOffset(Vec2 offset);

 protected:
  bool BuildShapes(const ShapeFrame& frame, ShapeList& out) const override;
  bool HasGeometry() const override { return !m_path.empty(); }

 private:
  bool BuildOutline(const std::vector<b2Vec2>& points, ShapeList& out) const;
  bool BuildSolid(const std::vector<b2Vec2>& points, ShapeList& out) const;

  std::vector<Vec2> m_path;
  Mode m_mode = Mode::Outline;
  Vec2 m_offset;
};

// Cleans a closed path for Box2D (see PolygonCollider2D): drops near-repeated points, including the
// wrap from the last point to the first, and turns it counter-clockwise. Returns the signed area the
// path enclosed before any turning (negative for clockwise input).
float CleanClosedPath(std::vector<b2Vec2>& points);

}  // namespace engine
