// Outlines and dense-sampling helpers shared by the geometry tests.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "engine/geom/closed_spline.h"

namespace geom_test {

using engine::Vec2;

// `count` points on a circle, counter-clockwise, the first at `startDeg`.
inline std::vector<Vec2> Circle(int count, float radius, Vec2 centre = {}, float startDeg = 0.0f) {
  std::vector<Vec2> points;
  for (int i = 0; i < count; ++i) {
    float a = (startDeg + 360.0f * i / count) * engine::DEG2RAD;
    points.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  return points;
}

inline std::vector<Vec2> Reversed(std::vector<Vec2> points) { return {points.rbegin(), points.rend()}; }

// A "C": a 4 x 4 square with a 2 x 2 notch cut from its right side, counter-clockwise.
inline std::vector<Vec2> CShape() {
  return {{0, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 3}, {4, 3}, {4, 4}, {0, 4}};
}

// A five-pointed star outline (10 points, not self-intersecting), counter-clockwise.
inline std::vector<Vec2> Star(float outer = 3.0f, float inner = 1.2f) {
  std::vector<Vec2> points;
  for (int i = 0; i < 10; ++i) {
    float a = (90.0f + 36.0f * i) * engine::DEG2RAD;
    float r = i % 2 == 0 ? outer : inner;
    points.push_back(Vec2{std::cos(a), std::sin(a)} * r);
  }
  return points;
}

inline double Shoelace(const std::vector<Vec2>& p) {
  double twice = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % p.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return 0.5 * twice;
}

// The curve sampled at `count` evenly spaced parameters.
inline std::vector<Vec2> Dense(const engine::ClosedSpline& s, int count = 4000) {
  std::vector<Vec2> points;
  for (int i = 0; i < count; ++i) points.push_back(s.PositionAt(float(i) / count));
  return points;
}

}  // namespace geom_test
