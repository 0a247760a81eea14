// A closed centripetal Catmull-Rom spline (alpha 0.5) through control points, with an arc-length
// table built lazily on the first query after the points change.
//
// Parameters: t is the normalised parameter in [0, 1) and it runs by arc length, so the curve is
// travelled at uniform speed: t = distance / Length(). t wraps (1.25 -> 0.25, -0.25 -> 0.75) and a
// distance wraps on the loop into [0, Length()). t = 0 is the first control point.
//
// Winding: the curve's left-hand normal is (-t.y, t.x), the tangent turned a quarter turn
// counter-clockwise. For a curve that runs clockwise (SignedArea() < 0) that normal points out of
// the shape; blob outlines are authored that way, so the orb riding on them is pushed outwards.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/geom/rect.h"

namespace engine {

class ClosedSpline {
 public:
  // Samples per curve segment in the arc-length table; each sample interval is integrated with
  // Gauss-Legendre quadrature, so the length is exact to float precision for usual shapes.
  static constexpr int SAMPLES_PER_SEGMENT = 32;

  ClosedSpline() = default;
  explicit ClosedSpline(std::span<const Vec2> points) { SetControlPoints(points); }

  // Repeated consecutive points (also last == first) are dropped; points with a NaN or infinite
  // coordinate are dropped with an error. Fewer than 3 points left makes an empty spline: length 0,
  // every position query returns the first point (or zero), tangents are zero.
  void SetControlPoints(std::span<const Vec2> points);
  void SetControlPoints(std::span<const Vec3> points);  // z ignored
  int ControlPointCount() const { return static_cast<int>(m_points.size()); }
  std::span<const Vec2> ControlPoints() const { return m_points; }
  // A curve exists: at least 3 distinct control points.
  bool IsValid() const { return m_points.size() >= 3; }

  float Length() const;  // world units

  Vec2 PositionAt(float t) const;
  Vec2 TangentAt(float t) const;  // unit
  Vec2 PositionAtDistance(float distance) const;
  Vec2 TangentAtDistance(float distance) const;  // unit

  // Both wrap their input onto the loop first.
  float ParameterToDistance(float t) const;
  float DistanceToParameter(float distance) const;
  float WrapDistance(float distance) const;

  // The curve point nearest `point`: a global search over the table, then a golden-section
  // refinement, so concave shapes and points near the middle of a shape are handled.
  float NearestParameter(Vec2 point) const;
  float NearestDistance(Vec2 point) const;
  Vec2 NearestPoint(Vec2 point) const;

  // The box of the curve itself (it bulges past its control points).
  Rect Bounds() const;
  // The box of the curve under the map p -> origin + xAxis * p.x + yAxis * p.y (rotation, scale).
  Rect TransformedBounds(Vec2 xAxis, Vec2 yAxis, Vec2 origin) const;

  // Shoelace area of the curve: positive when it runs counter-clockwise.
  float SignedArea() const;
  bool IsCounterClockwise() const { return SignedArea() > 0.0f; }

  // Points along the curve, in its direction, starting at t = 0, closed (the first point is not
  // repeated at the end). Between two consecutive points the curve's tangent turns by at most
  // maxAngleDeg, and no point of the curve between them lies farther than maxDistance (world units)
  // from the chord joining them. Tolerances at or below zero are raised to a small floor with an
  // error. An empty spline gives no points.
  std::vector<Vec2> Polyline(float maxAngleDeg, float maxDistance) const;

 private:
  // Internally the curve runs on a global parameter u in [0, segments): segment index plus the
  // local Catmull-Rom parameter. Everything is evaluated in double so long loops stay exact.
  struct Eval {
    double x = 0.0, y = 0.0;    // position
    double dx = 0.0, dy = 0.0;  // derivative with respect to u
  };
  struct Sample {
    double u = 0.0;
    double distance = 0.0;  // arc length from u = 0
    Eval at;
  };
  // One span as a cubic in its local parameter s in [0, 1]: x = cx[0] + cx[1] s + cx[2] s^2 + cx[3] s^3.
  // The box holds the span's table samples (and so every chord between them).
  struct Segment {
    double cx[4], cy[4];
    double minX, minY, maxX, maxY;
  };

  void EnsureTable() const;
  void BuildSegments() const;
  Eval Evaluate(double u) const;
  double Speed(double u) const;
  double SegmentCount() const { return static_cast<double>(m_segments.size()); }
  double ArcLength(double u0, double u1) const;
  double DistanceOfU(double u) const;
  double UOfDistance(double distance) const;
  double NearestU(Vec2 point) const;
  double WrapU(double u) const;
  // Smallest and largest of dot(axis, curve point) over the whole curve.
  void ExtentAlong(double ax, double ay, double& lo, double& hi) const;
  void Subdivide(double u0, double u1, float cosMaxAngle, float maxDistance, int depth,
                 std::vector<Vec2>& out) const;
  bool ChordFits(double u0, double u1, float cosMaxAngle, float maxDistance) const;

  std::vector<Vec2> m_points;
  mutable bool m_dirty = true;
  mutable std::vector<Segment> m_segments;
  mutable std::vector<Sample> m_table;  // SAMPLES_PER_SEGMENT * segments + 1 entries
  mutable double m_length = 0.0;
  mutable double m_area = 0.0;
  mutable Rect m_bounds;
};

}  // namespace engine
