// Conversions between the scene's placement (Transform, degrees, Vec2) and Box2D's (b2Transform,
// radians, b2Vec2), shared by bodies and colliders.
#pragma once

#include <cmath>

#include <box2d/b2_math.h>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Where an object stands in the plane: world x, y and the angle of its x axis (radians).
struct Pose2D {
  Vec2 position;
  float angle = 0.0f;
  bool operator==(const Pose2D&) const = default;
  b2Transform ToB2Transform() const { return b2Transform(ToB2(position), b2Rot(angle)); }
};

inline Pose2D PoseOf(const Transform& t) {
  const Mat4& m = t.LocalToWorldMatrix();  // m[column][row]
  return {{m.m[3][0], m.m[3][1]}, std::atan2(m.m[0][1], m.m[0][0])};
}

// Maps points of a collider's object (local space) into the space of the body it belongs to.
struct ShapeFrame {
  Mat4 colliderToWorld;
  b2Transform bodyXf;
  float radiusScale = 1.0f;  // largest of the collider's world x/y scale, for radii

  b2Vec2 ToBody(Vec2 local) const {
    Vec3 w = colliderToWorld.MultiplyPoint3x4(Vec3{local, 0.0f});
    return b2MulT(bodyXf, b2Vec2(w.x, w.y));
  }
};

}  // namespace engine
