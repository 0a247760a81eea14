// Helpers on the engine's 2D and 3D vectors (world units). Note the one difference from the float
// helpers: the vector DampToTarget does not clamp its step factor.
#pragma once

#include <cmath>

#include "engine/core/math.h"
#include "util/extensions/extensions_float.h"

namespace Qel {

class ExtensionsVector {
 public:
  using Vec2 = engine::Vec2;
  using Vec3 = engine::Vec3;

  static Vec3 ToVector3(Vec2 me) { return {me.x, me.y, 0.0f}; }
  static Vec2 ToVector2(Vec3 me) { return {me.x, me.y}; }
  // The direction in degrees, −180..180: (1, 0) gives 0, (0, 1) gives 90.
  static float ToDegrees(Vec2 me) { return std::atan2(me.y, me.x) * engine::RAD2DEG; }
  static float DistanceToSquared(Vec2 a, Vec2 b) { return (a - b).SqrLength(); }
  static float Dot(Vec2 a, Vec2 b) { return Vec2::Dot(a, b); }

  // Per component; p is not clamped.
  static Vec2 Lerp(Vec2 a, Vec2 target, float p) { return Vec2::Lerp(a, target, p); }
  static Vec3 Lerp(Vec3 a, Vec3 target, float p) { return Vec3::Lerp(a, target, p); }
  static Vec2 LerpHalfCos(Vec2 a, Vec2 target, float p) {
    return {ExtensionsFloat::LerpHalfCos(a.x, target.x, p), ExtensionsFloat::LerpHalfCos(a.y, target.y, p)};
  }
  static Vec3 LerpHalfCos(Vec3 a, Vec3 target, float p) {
    return {ExtensionsFloat::LerpHalfCos(a.x, target.x, p), ExtensionsFloat::LerpHalfCos(a.y, target.y, p),
            ExtensionsFloat::LerpHalfCos(a.z, target.z, p)};
  }

  // a + (target − a) × (1 − smoothing^(60 × dt)), the factor left unclamped.
  static Vec2 DampToTarget(Vec2 a, Vec2 target, float smoothing, float dt) {
    return a + (target - a) * (1.0f - std::pow(smoothing, 60.0f * dt));
  }
  // Strictly inside the radius: a distance equal to it is out of range.
  static bool IsInRange(Vec2 a, Vec2 b, float radius) { return DistanceToSquared(a, b) < radius * radius; }
  // Scaled down to length mag when longer, otherwise unchanged.
  static Vec2 Clamp(Vec2 a, float mag) {
    float sq = a.SqrLength();
    if (sq > mag * mag) return a * (mag / std::sqrt(sq));
    return a;
  }

  static Vec2 AddY(Vec2 v, float addToY) { return {v.x, v.y + addToY}; }
  static Vec3 AddY(Vec3 v, float addToY) { return {v.x, v.y + addToY, v.z}; }
  static Vec3 SetX(Vec3 v, float x) { return {x, v.y, v.z}; }
  static Vec3 SetY(Vec3 v, float y) { return {v.x, y, v.z}; }
  static Vec3 SetZ(Vec3 v, float z) { return {v.x, v.y, z}; }
};

}  // namespace Qel
