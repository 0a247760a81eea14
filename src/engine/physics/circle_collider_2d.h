// A solid circle collider: a radius in the object's local units (scaled by the larger of its world
// x/y scale) around an offset from the object's origin.
#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  static constexpr float DEFAULT_RADIUS = 0.5f;  // local units

  CircleCollider2D() = default;
  explicit CircleCollider2D(float radius, Vec2 offset = {}) : m_radius(radius), m_offset(offset) {}

  float Radius() const { return m_radius; }
  void SetRadius(float radius);
  Vec2 Offset() const { return m_offset; }
  void SetOffset(Vec2 offset);

 protected:
  bool BuildShapes(const ShapeFrame& frame, ShapeList& out) const override;

 private:
  float m_radius = DEFAULT_RADIUS;
  Vec2 m_offset;
};

}  // namespace engine
