// World-space queries of a SplineComponent through its object's transform.
#include "engine/geom/spline_component.h"

#include <cmath>
#include <optional>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Below this the object is squashed flat and has no usable world distances.
constexpr float MIN_SCALE = 1e-6f;

// For points only. Directions such as tangents must leave out the origin, so the tangent queries
// apply the two axes themselves.
Vec2 Apply(const SplineComponent::Placement& p, Vec2 local) {
  return p.origin + p.xAxis * local.x + p.yAxis * local.y;
}

}  // namespace

// Rows 0 and 1 of the matrix are the images of the local x and y axes and row 3 is the
// translation. Without a scene object the defaults of Placement act as the identity.
SplineComponent::Placement SplineComponent::WorldPlacement() const {
  Placement p;
  if (!GetSceneObject()) return p;
  const Mat4& m = GetTransform().LocalToWorldMatrix();
  p.xAxis = {m.m[0][0], m.m[0][1]};
  p.yAxis = {m.m[1][0], m.m[1][1]};
  p.origin = {m.m[3][0], m.m[3][1]};
  // The cross product is the area a local unit square covers in the world, negative when mirrored,
  // hence the fabs. Axes (2, 0) and (0, 8) give area 16 and so a scale of 4.
  p.scale = std::sqrt(std::fabs(Vec2::Cross(p.xAxis, p.yAxis)));
  return p;
}

float SplineComponent::LengthWorld() const { return m_spline.Length() * WorldPlacement().scale; }

Vec2 SplineComponent::PositionAtDistanceWorld(float worldDistance) const {
  Placement p = WorldPlacement();
  // On a flattened object every distance falls back to 0, the start of the curve, instead of
  // dividing by almost nothing.
  float local = p.scale > MIN_SCALE ? worldDistance / p.scale : 0.0f;
  return Apply(p, m_spline.PositionAtDistance(local));
}

Vec2 SplineComponent::TangentAtDistanceWorld(float worldDistance) const {
  Placement p = WorldPlacement();
  float local = p.scale > MIN_SCALE ? worldDistance / p.scale : 0.0f;
  Vec2 t = m_spline.TangentAtDistance(local);
  // The axes carry the object's scale, so the unit tangent has to be normalised again after the
  // map.
  return (p.xAxis * t.x + p.yAxis * t.y).Normalized();
}

Vec2 SplineComponent::PositionAtWorld(float t) const { return Apply(WorldPlacement(), m_spline.PositionAt(t)); }

Vec2 SplineComponent::TangentAtWorld(float t) const {
  Placement p = WorldPlacement();
  Vec2 local = m_spline.TangentAt(t);
  return (p.xAxis * local.x + p.yAxis * local.y).Normalized();
}

std::optional<Vec2> SplineComponent::WorldToLocal(const Placement& p, Vec2 worldPoint) {
  float det = Vec2::Cross(p.xAxis, p.yAxis);
  // The determinant is an area, so it is compared with the square of the length limit.
  if (std::fabs(det) < MIN_SCALE * MIN_SCALE) return std::nullopt;
  // invert the 2x2 map: local = inverse(axes) * (world - origin)
  Vec2 w = worldPoint - p.origin;
  // Cramer's rule. With axes (2, 0) and (0, 2) and w = (4, 6), det is 4 and the result is (8 / 4,
  // 12 / 4) = (2, 3).
  return Vec2{Vec2::Cross(w, p.yAxis) / det, Vec2::Cross(p.xAxis, w) / det};
}

// The search measures in local space, which ranks curve points as world space does only under
// uniform scale.
float SplineComponent::NearestParameterWorld(Vec2 worldPoint) const {
  std::optional<Vec2> local = WorldToLocal(WorldPlacement(), worldPoint);
  return local ? m_spline.NearestParameter(*local) : 0.0f;
}

float SplineComponent::NearestDistanceWorld(Vec2 worldPoint) const {
  Placement p = WorldPlacement();
  std::optional<Vec2> local = WorldToLocal(p, worldPoint);
  return local ? m_spline.NearestDistance(*local) * p.scale : 0.0f;
}

Rect SplineComponent::BoundsWorld() const {
  Placement p = WorldPlacement();
  return m_spline.TransformedBounds(p.xAxis, p.yAxis, p.origin);
}

}  // namespace engine
