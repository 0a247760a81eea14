// A closed spline on a scene object: the curve lives in the object's local space, and the world
// queries go through the object's LocalToWorldMatrix (translation, rotation about z and uniform
// scale; only the xy part of the matrix is used).
//
// World distances are in world units: a world distance is the local distance times the object's
// scale, so LengthWorld() is what the orb actually travels. Under a non-uniform scale positions are
// still exact points of the transformed curve, but distances use the mean scale (the square root of
// the area scale) and are approximate.
#pragma once

#include <optional>
#include <span>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/geom/closed_spline.h"
#include "engine/geom/rect.h"

namespace engine {

class SplineComponent : public Component {
 public:
  SplineComponent() = default;
  explicit SplineComponent(std::span<const Vec2> localPoints) : m_spline(localPoints) {}

  ClosedSpline& Spline() { return m_spline; }
  const ClosedSpline& Spline() const { return m_spline; }
  void SetControlPoints(std::span<const Vec2> localPoints) { m_spline.SetControlPoints(localPoints); }
  void SetControlPoints(std::span<const Vec3> localPoints) { m_spline.SetControlPoints(localPoints); }
  int ControlPointCount() const { return m_spline.ControlPointCount(); }

  float LengthWorld() const;
  Vec2 PositionAtDistanceWorld(float worldDistance) const;
  Vec2 TangentAtDistanceWorld(float worldDistance) const;  // unit
  Vec2 PositionAtWorld(float t) const;                      // t by arc length, wraps
  Vec2 TangentAtWorld(float t) const;                       // unit
  float NearestParameterWorld(Vec2 worldPoint) const;
  float NearestDistanceWorld(Vec2 worldPoint) const;
  Rect BoundsWorld() const;

  // The xy part of the object's local-to-world matrix (identity when not on an object).
  struct Placement {
    Vec2 xAxis{1.0f, 0.0f};
    Vec2 yAxis{0.0f, 1.0f};
    Vec2 origin;
    float scale = 1.0f;  // world units per local unit
  };
  Placement WorldPlacement() const;

 private:
  static std::optional<Vec2> WorldToLocal(const Placement& p, Vec2 worldPoint);

  ClosedSpline m_spline;
};

}  // namespace engine
