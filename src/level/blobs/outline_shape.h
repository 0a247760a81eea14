// Plane-geometry tests on a blob's points and outline: too few distinct points, points on one line,
// and an outline that crosses itself. The level validator asks them of every blob.
#pragma once

#include <span>

#include "engine/core/math.h"

class OutlineShape {
 public:
  // Points closer than this are one point, as the spline takes them (world units).
  static constexpr double SAME_POINT = 1e-6;
  // Points lie on one line when none is farther from it than this fraction of their spread.
  static constexpr double LINE_TOLERANCE = 1e-6;

  // How many points are distinct from each other, counting no further than `upTo`.
  static int DistinctPoints(std::span<const engine::Vec2> points, int upTo = 3);
  // Every point on the line through the first point and the point farthest from it.
  static bool OnOneLine(std::span<const engine::Vec2> points);
  // Whether two edges of the closed loop that are not neighbours meet (cross, touch or overlap).
  // Edges are binned on a grid as wide as the longest edge, so only edges in a shared cell are
  // compared: near linear for an outline of evenly spaced points, as the collider's are. A loop
  // with a point that is not a finite number, or whose points are all one, counts as crossing.
  static bool CrossesItself(std::span<const engine::Vec2> loop);
};
