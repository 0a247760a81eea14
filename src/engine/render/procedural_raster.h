// The small rasteriser behind the procedural images: signed distance functions in pixels and a
// per-pixel shader loop. Shapes are anti-aliased by turning the signed distance at a pixel centre
// into coverage, which is exact for straight edges and close enough for curves at these sizes.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine::raster {

// Coverage of a pixel whose centre lies `d` pixels outside a shape's edge (negative: inside).
// A one-pixel ramp: 1 half a pixel inside, 0 half a pixel outside.
inline float Coverage(float d) { return Clamp01(0.5f - d); }

inline float SmoothStep(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

inline float CircleSdf(Vec2 p, Vec2 centre, float radius) { return Vec2::Distance(p, centre) - radius; }

// Axis-aligned box with rounded corners; `half` is the half size, `radius` the corner radius (pixels).
inline float BoxSdf(Vec2 p, Vec2 centre, Vec2 half, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  float qx = std::abs(p.x - centre.x) - half.x + radius;
  float qy = std::abs(p.y - centre.y) - half.y + radius;
  float outside = Vec2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Length();
  float inside = std::min(std::max(qx, qy), 0.0f);
  return outside + inside - radius;
}

// Squared distance from p to the segment a-b (shapes take one square root per pixel, not one per edge).
inline float SegmentDistanceSq(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = ab.SqrLength();
  float t = len2 > 0.0f ? Clamp01(Vec2::Dot(p - a, ab) / len2) : 0.0f;
  return (p - (a + ab * t)).SqrLength();
}

inline float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) { return std::sqrt(SegmentDistanceSq(p, a, b)); }

// A stroke of half width `halfWidth` along a polyline (round caps and joins).
inline float StrokeSdf(Vec2 p, std::span<const Vec2> points, float halfWidth) {
  float d2 = 1e30f;
  for (size_t i = 1; i < points.size(); ++i) d2 = std::min(d2, SegmentDistanceSq(p, points[i - 1], points[i]));
  return std::sqrt(d2) - halfWidth;
}

// A closed polygon (either winding, even-odd inside).
inline float PolygonSdf(Vec2 p, std::span<const Vec2> points) {
  if (points.empty()) return 1e30f;
  float d2 = 1e30f;
  bool inside = false;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    Vec2 a = points[j];
    Vec2 b = points[i];
    d2 = std::min(d2, SegmentDistanceSq(p, a, b));
    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
  }
  float d = std::sqrt(d2);
  return inside ? -d : d;
}

// Straight-alpha "over": paints `color` with `coverage` on top of `dst`. Where the result is fully
// transparent the colour of `dst` is kept, so edges never fade to black under bilinear filtering.
inline Rgba Over(Rgba dst, Rgba color, float coverage) {
  float sa = color.a * coverage;
  float outA = sa + dst.a * (1.0f - sa);
  if (outA <= 0.0f) return {dst.r, dst.g, dst.b, 0.0f};
  float kd = dst.a * (1.0f - sa) / outA;
  float ks = sa / outA;
  return {color.r * ks + dst.r * kd, color.g * ks + dst.g * kd, color.b * ks + dst.b * kd, outA};
}

// Runs `shade(pixelCentre)` for every pixel, top row first; pixel centres sit at +0.5.
template <class Shade>
Image Render(int width, int height, Shade&& shade) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.SetColor(x, y, shade(Vec2{x + 0.5f, y + 0.5f}));
  }
  return image;
}

// Maps shape coordinates, where the image spans -1..1 on its shorter side (y down), to pixels.
struct Frame {
  Vec2 centre;
  float scale = 1.0f;  // pixels per shape unit

  Frame(int width, int height, float marginPx)
      : centre{width * 0.5f, height * 0.5f}, scale(std::max(std::min(width, height) * 0.5f - marginPx, 0.5f)) {}
  Vec2 ToPixels(Vec2 unit) const { return centre + unit * scale; }
  float Px(float units) const { return units * scale; }
  std::vector<Vec2> ToPixels(std::initializer_list<Vec2> units) const {
    std::vector<Vec2> out;
    out.reserve(units.size());
    for (Vec2 u : units) out.push_back(ToPixels(u));
    return out;
  }
};

// The corners of a star with `points` tips, the first pointing up (-y), alternating between the
// outer radius and `innerRatio` of it.
inline std::vector<Vec2> StarPolygon(Vec2 centre, float outer, int points, float innerRatio) {
  std::vector<Vec2> out;
  out.reserve(static_cast<size_t>(points) * 2);
  for (int i = 0; i < points * 2; ++i) {
    float angle = -PI / 2.0f + PI * static_cast<float>(i) / static_cast<float>(points);
    float r = (i % 2 == 0) ? outer : outer * innerRatio;
    out.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * r);
  }
  return out;
}

}  // namespace engine::raster
