// The circle collider's shape.
#include "engine/physics/circle_collider_2d.h"

#include <cmath>
#include <string>

#include <box2d/box2d.h>

#include "engine/core/log.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  m_radius = radius;
  // The radius is baked into the Box2D shape, so a change needs new fixtures.
  Rebuild();
}

void CircleCollider2D::SetOffset(Vec2 offset) {
  m_offset = offset;
  Rebuild();
}

bool CircleCollider2D::BuildShapes(const ShapeFrame& frame, ShapeList& out) const {
  // A radius of 0.5 at world scale (2, 3) gives 1.5. The negated test below also refuses NaN,
  // which would slip past r <= 0.
  float r = m_radius * frame.radiusScale;
  if (!(r > 0.0f) || !std::isfinite(r)) {
    Log::Error("CircleCollider2D on " + Name() + ": the radius must be positive, got " + std::to_string(r) +
               " (world units); no collider made");
    return false;
  }
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_p = frame.ToBody(m_offset);
  circle->m_radius = r;
  out.push_back(std::move(circle));
  return true;
}

}  // namespace engine
