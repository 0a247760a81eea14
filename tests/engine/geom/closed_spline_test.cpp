// Closed splines: length and shape against a circle, uniform speed, wrapping, nearest points on
// concave shapes, bounds, winding, polylines within their tolerances, and degenerate input.
#include "engine/geom/closed_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "geom_test_shapes.h"

namespace {

using engine::ClosedSpline;
using engine::PI;
using engine::Vec2;
using engine::Vec3;
using geom_test::Circle;
using geom_test::Dense;

// Length of the closed polygon: the index wraps, so the edge from the last point back to the first
// is included. The sum is a double because adding thousands of tiny chords in float would lose
// digits. An empty list gives zero.
double ChordSum(const std::vector<Vec2>& p) {
  double sum = 0.0;
  for (size_t i = 0; i < p.size(); ++i) sum += Vec2::Distance(p[i], p[(i + 1) % p.size()]);
  return sum;
}

// Expects unit vectors. Rounding can push the dot product of two equal directions just above 1,
// where acos gives NaN, hence the clamp.
float AngleDeg(Vec2 a, Vec2 b) {
  return std::acos(std::clamp(Vec2::Dot(a, b), -1.0f, 1.0f)) * engine::RAD2DEG;
}

float PointChordDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 e = b - a;
  float f = e.SqrLength() > 0.0f ? std::clamp(Vec2::Dot(p - a, e) / e.SqrLength(), 0.0f, 1.0f) : 0.0f;
  return Vec2::Distance(p, a + e * f);
}

// Brute force: the smallest distance from `p` to the densely sampled curve.
float DenseNearest(const std::vector<Vec2>& dense, Vec2 p) {
  // Measures to the chords between samples and not just to the samples, so the error is the small
  // gap between chord and curve instead of half the sample spacing. An empty list returns
  // infinity.
  float best = INFINITY;
  for (size_t i = 0; i < dense.size(); ++i)
    best = std::min(best, PointChordDistance(p, dense[i], dense[(i + 1) % dense.size()]));
  return best;
}

TEST(ClosedSplineTest, CircleLengthAreaAndShape) {
  struct Case {
    int count;
    float radius;
  };
  for (Case c : {Case{8, 1.0f}, Case{8, 5.0f}, Case{16, 3.0f}}) {
    SCOPED_TRACE(testing::Message() << c.count << " points, r " << c.radius);
    const Vec2 centre{2.0f, -1.0f};
    ClosedSpline s(Circle(c.count, c.radius, centre));
    const double exact = 2.0 * PI * c.radius;
    // A curve through a few points is only near to a circle, so the exact circumference gets a
    // loose tolerance. The chord sum below measures the same curve and can be held much tighter.
    EXPECT_NEAR(s.Length(), exact, exact * 0.005);
    // the table's length is the curve's: a fine chord sum of the curve agrees to 1e-4
    EXPECT_NEAR(s.Length(), ChordSum(Dense(s, 20000)), s.Length() * 1e-4);
    // A positive area also depends on the helper giving its points counter-clockwise.
    EXPECT_NEAR(s.SignedArea(), PI * c.radius * c.radius, PI * c.radius * c.radius * 0.01);
    EXPECT_TRUE(s.IsCounterClockwise());
    // not exactly a circle, but close to one everywhere
    for (Vec2 p : Dense(s, 500)) EXPECT_NEAR(Vec2::Distance(p, centre), c.radius, c.radius * 0.01);
  }
}

// The centripetal span from p1 to p2 by the Barry-Goldman pyramid, at local parameter s in [0, 1].
Vec2 CentripetalPoint(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float s) {
  // The knots advance by the square root of each chord, which is what makes the curve centripetal:
  // chords of 4 and 9 advance them by 2 and 3. Neighbouring points must differ, or two knots
  // coincide and the blend below divides by zero.
  const Vec2 p[4] = {p0, p1, p2, p3};
  float k[4] = {0.0f};
  for (int i = 1; i < 4; ++i) k[i] = k[i - 1] + std::sqrt(Vec2::Distance(p[i - 1], p[i]));
  // Only the middle span is wanted, so s runs from the second knot to the third: 0 gives p1 and 1
  // gives p2.
  const float t = k[1] + (k[2] - k[1]) * s;
  auto lerp = [t](Vec2 a, Vec2 b, float ka, float kb) { return a * ((kb - t) / (kb - ka)) + b * ((t - ka) / (kb - ka)); };
  // Here t lies between the middle knots, so the first and third blends extrapolate beyond their
  // own two points. The next levels narrow three points to two and then to one, over knot ranges
  // that overlap.
  Vec2 a1 = lerp(p[0], p[1], k[0], k[1]), a2 = lerp(p[1], p[2], k[1], k[2]), a3 = lerp(p[2], p[3], k[2], k[3]);
  Vec2 b1 = lerp(a1, a2, k[0], k[2]), b2 = lerp(a2, a3, k[1], k[3]);
  return lerp(b1, b2, k[1], k[2]);
}

TEST(ClosedSplineTest, FollowsTheCentripetalCurve) {
  // very uneven spacing, where uniform and chordal Catmull-Rom would bend differently
  const std::vector<Vec2> points = {{0, 0}, {6, 0}, {6.3f, 0.4f}, {6, 3}, {0.5f, 2.5f}};
  ClosedSpline spline(points);
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    for (float s : {0.2f, 0.5f, 0.8f}) {
      // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: for i = 0
      // and five points it gives 4, the last point.
      Vec2 expected = CentripetalPoint(points[(i + n - 1) % n], points[i], points[(i + 1) % n], points[(i + 2) % n], s);
      // The reference runs on knot values and the spline on distance, so equal parameters do not
      // mean equal points. Asking for the nearest point tests the shape alone.
      EXPECT_LT(Vec2::Distance(spline.NearestPoint(expected), expected), 1e-4f) << "span " << i << " at " << s;
    }
  }
}

TEST(ClosedSplineTest, PassesThroughControlPointsStartingAtTheFirst) {
  std::vector<Vec2> points = geom_test::Star();
  ClosedSpline s(points);
  EXPECT_NEAR(Vec2::Distance(s.PositionAt(0.0f), points[0]), 0.0f, 1e-5f);
  // The curve interpolates its points, so each control point lies on it and is its own nearest
  // point.
  for (Vec2 p : points) EXPECT_LT(Vec2::Distance(s.NearestPoint(p), p), 1e-4f);
}

TEST(ClosedSplineTest, TravelsAtUniformSpeedWithUnitTangents) {
  ClosedSpline s(geom_test::CShape());
  const float length = s.Length();
  // The steps cover the loop once, and the last one ends at the seam, so the wrap to the start is
  // part of the check.
  const float step = length / 997.0f;
  for (int i = 0; i < 997; ++i) {
    float d = i * step;
    Vec2 a = s.PositionAtDistance(d);
    Vec2 b = s.PositionAtDistance(d + step);
    // The chord across a step is a little shorter than the arc, which the one per cent allows for.
    EXPECT_NEAR(Vec2::Distance(a, b), step, step * 0.01f) << "at distance " << d;
    // The tangent is taken at the middle of the step, where it matches the direction of the chord
    // best.
    Vec2 t = s.TangentAtDistance(d + 0.5f * step);
    EXPECT_NEAR(t.Length(), 1.0f, 1e-5f);
    EXPECT_GT(Vec2::Dot(t, (b - a).Normalized()), 0.999f) << "at distance " << d;
  }
  // parameter is distance over length
  EXPECT_LT(Vec2::Distance(s.PositionAt(0.3f), s.PositionAtDistance(0.3f * length)), 1e-5f);
}

TEST(ClosedSplineTest, ParametersAndDistancesWrapOnTheLoop) {
  ClosedSpline s(Circle(8, 2.0f));
  const float length = s.Length();
  struct Case {
    float t, same;
  };
  // Covers a turn too many, a negative value and whole turns in both directions. Whole turns have
  // to land on 0.
  for (Case c : {Case{1.25f, 0.25f}, Case{-0.25f, 0.75f}, Case{3.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{0.6f, 0.6f}}) {
    SCOPED_TRACE(c.t);
    EXPECT_LT(Vec2::Distance(s.PositionAt(c.t), s.PositionAt(c.same)), 1e-4f);
    EXPECT_LT(Vec2::Distance(s.TangentAt(c.t), s.TangentAt(c.same)), 1e-4f);
    float d = s.ParameterToDistance(c.t);
    EXPECT_GE(d, 0.0f);
    // The range is half open: the full length and 0 are the same point, and 0 is the one returned.
    EXPECT_LT(d, length);
    EXPECT_NEAR(d, c.same * length, 1e-4f);
  }
  // Includes values just either side of the seam, the length itself and several turns: 2.5 lengths
  // wrap to half a length, and -0.001 wraps to just under the full length.
  for (float d : {-5.0f, -0.001f, 0.0f, 1.3f, length - 0.001f, length, 2.5f * length, 7.0f * length + 1.0f}) {
    SCOPED_TRACE(d);
    float wrapped = s.WrapDistance(d);
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LT(wrapped, length);
    float t = s.DistanceToParameter(d);
    EXPECT_GE(t, 0.0f);
    EXPECT_LT(t, 1.0f);
    EXPECT_NEAR(s.ParameterToDistance(t), wrapped, 1e-3f);
    EXPECT_LT(Vec2::Distance(s.PositionAtDistance(d), s.PositionAtDistance(wrapped)), 1e-3f);
  }
}

TEST(ClosedSplineTest, NearestPointIsGlobalOnConcaveShapes) {
  ClosedSpline c(geom_test::CShape());
  ClosedSpline star(geom_test::Star());
  struct Case {
    const ClosedSpline* spline;
    Vec2 point;
  };
  const Case cases[] = {
      {&c, {6.0f, 2.0f}},     // outside, facing the notch
      {&c, {3.0f, 2.0f}},     // inside the notch (outside the shape)
      {&c, {1.0f, 2.0f}},     // inside the thick part
      {&c, {2.0f, 2.0f}},     // in the mouth, between the arms
      {&c, {-3.0f, -3.0f}},   // beyond a corner
      {&star, {0.0f, 0.0f}},  // the middle of the star
      {&star, {0.3f, 1.0f}},
      {&star, {5.0f, 1.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.point.x << ", " << k.point.y);
    float d = k.spline->NearestDistance(k.point);
    Vec2 found = k.spline->PositionAtDistance(d);
    float best = DenseNearest(Dense(*k.spline, 8000), k.point);
    // Compares distances and not positions, because a point may have several equally near places
    // on the curve. A search caught in a local minimum, such as the wrong arm of the C, would
    // report a greater distance.
    EXPECT_NEAR(Vec2::Distance(found, k.point), best, 1e-3f);
    EXPECT_LT(Vec2::Distance(found, k.spline->NearestPoint(k.point)), 1e-3f);
    EXPECT_NEAR(k.spline->NearestParameter(k.point), d / k.spline->Length(), 1e-5f);
  }
}

TEST(ClosedSplineTest, NearestDistanceRecoversEveryPointOfTheCurve) {
  ClosedSpline s(geom_test::Star());
  for (int i = 0; i < 200; ++i) {
    float d = s.Length() * i / 200.0f;
    float found = s.NearestDistance(s.PositionAtDistance(d));
    float gap = std::fabs(found - d);
    // On the loop, 0 and the full length are one place, so the gap is taken the shorter way round.
    // With a length of 10, finding 9.9995 for 0 is an error of 0.0005.
    EXPECT_LT(std::min(gap, s.Length() - gap), 1e-3f) << "at distance " << d;
  }
}

TEST(ClosedSplineTest, BoundsHoldTheWholeCurveAndTouchIt) {
  // rotated by half a step, so no control point sits on an extreme: the curve bulges past them
  std::vector<Vec2> points = Circle(8, 2.0f, {1.0f, 1.0f}, 22.5f);
  for (const auto& shape : {points, geom_test::CShape(), geom_test::Star()}) {
    ClosedSpline s(shape);
    engine::Rect b = s.Bounds();
    // The box is tested from both sides: the samples must not leave it, and their own extremes
    // must come close to its edges, so a box that is merely large enough fails. The second
    // tolerance is wider because samples may miss the true extreme.
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (Vec2 p : Dense(s, 8000)) {
      EXPECT_GE(p.x, b.xMin() - 1e-5f);
      EXPECT_LE(p.x, b.xMax() + 1e-5f);
      EXPECT_GE(p.y, b.yMin() - 1e-5f);
      EXPECT_LE(p.y, b.yMax() + 1e-5f);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(b.xMin(), minX, 1e-3f);
    EXPECT_NEAR(b.xMax(), maxX, 1e-3f);
    EXPECT_NEAR(b.yMin(), minY, 1e-3f);
    EXPECT_NEAR(b.yMax(), maxY, 1e-3f);
  }
  float controlMaxX = -INFINITY;
  for (Vec2 p : points) controlMaxX = std::max(controlMaxX, p.x);
  // The rightmost control points lie at 1 + 2 cos 22.5 degrees, about 2.85, while the curve
  // reaches about 3. A box built from the control points alone would be too small.
  EXPECT_GT(ClosedSpline(points).Bounds().xMax(), controlMaxX + 0.1f);
}

TEST(ClosedSplineTest, WindingFollowsTheOrderOfThePoints) {
  ClosedSpline ccw(geom_test::CShape());
  ClosedSpline cw(geom_test::Reversed(geom_test::CShape()));
  EXPECT_TRUE(ccw.IsCounterClockwise());
  EXPECT_FALSE(cw.IsCounterClockwise());
  // Reversing the order flips the sign of the area but leaves the shape, and so the length,
  // unchanged.
  EXPECT_NEAR(ccw.SignedArea(), -cw.SignedArea(), 1e-4f);
  EXPECT_NEAR(ccw.Length(), cw.Length(), 1e-4f);
  // on a clockwise loop the left-hand normal (-t.y, t.x) points away from the middle
  ClosedSpline circle(geom_test::Reversed(Circle(8, 2.0f)));
  for (float t : {0.0f, 0.3f, 0.7f}) {
    Vec2 p = circle.PositionAt(t);
    Vec2 tangent = circle.TangentAt(t);
    // The normalised position serves as the outward direction, which holds while the circle is
    // centred on the origin.
    EXPECT_GT(Vec2::Dot(Vec2{-tangent.y, tangent.x}, p.Normalized()), 0.99f);
  }
}

TEST(ClosedSplineTest, PolylineKeepsBothTolerances) {
  ClosedSpline s(geom_test::Star());
  struct Case {
    float angle, distance;
  };
  size_t previousCount = 0;
  // from loose to tight: each gets more points
  for (Case c : {Case{20.0f, 0.2f}, Case{3.5f, 0.05f}, Case{1.0f, 0.005f}}) {
    SCOPED_TRACE(testing::Message() << c.angle << " deg, " << c.distance);
    std::vector<Vec2> line = s.Polyline(c.angle, c.distance);
    ASSERT_GE(line.size(), 3u);
    EXPECT_GT(line.size(), previousCount);
    previousCount = line.size();
    EXPECT_LT(Vec2::Distance(line.front(), s.PositionAt(0.0f)), 1e-5f);
    // The closing edge is implied, so the first point must not appear again at the end.
    EXPECT_GT(Vec2::Distance(line.front(), line.back()), 1e-4f);  // closed, not repeated
    std::vector<float> at;
    // Polyline returns positions alone, so each vertex is projected back onto the curve to find
    // the stretch its edge replaces.
    for (Vec2 p : line) at.push_back(s.NearestDistance(p));
    for (size_t i = 0; i < line.size(); ++i) {
      size_t j = (i + 1) % line.size();
      float from = at[i];
      // The edge across the seam ends at a smaller distance than it starts. Adding the length
      // keeps the stretch running forwards: with a length of 10, an edge from 9.5 to 0 ends at 10.
      float to = at[j] <= from ? at[j] + s.Length() : at[j];
      EXPECT_LE(AngleDeg(s.TangentAtDistance(from), s.TangentAtDistance(to)), c.angle + 0.01f) << "point " << i;
      float worst = 0.0f;
      // Samples inside the stretch and leaves out its ends, which lie on the polyline already. The
      // two per cent below allows for rounding and for the limits of projection.
      for (int k = 1; k < 50; ++k)
        worst = std::max(worst, PointChordDistance(s.PositionAtDistance(from + (to - from) * k / 50.0f), line[i], line[j]));
      EXPECT_LE(worst, c.distance * 1.02f) << "point " << i;
    }
  }
}

TEST(ClosedSplineTest, PolylineRejectsToleranceAtOrBelowZero) {
  ClosedSpline s(Circle(8, 1.0f));
  engine::LogCapture log;
  // NaN fails every comparison, so a test for values at or below zero would let it through. Both
  // tolerances are reported by name, and the result is still a fine polyline, not an empty one.
  std::vector<Vec2> line = s.Polyline(0.0f, NAN);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "angle tolerance"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "distance tolerance"));
  EXPECT_GT(line.size(), 100u);
}

TEST(ClosedSplineTest, TooFewPointsGiveAnEmptyCurve) {
  const Vec2 p{1.0f, 2.0f};
  const Vec2 q{3.0f, 2.0f};
  // What counts is distinct neighbouring points around the loop. The five entries of the last case
  // reduce to two, since the repeats go and the final p meets the first.
  const std::vector<std::vector<Vec2>> cases = {{}, {p}, {p, q}, {p, p, q, q, p}};
  for (const auto& points : cases) {
    SCOPED_TRACE(points.size());
    ClosedSpline s(points);
    // Without a curve, positions fall back to the first point given, or to the origin if there is
    // none.
    Vec2 first = points.empty() ? Vec2{} : points[0];
    EXPECT_FALSE(s.IsValid());
    EXPECT_EQ(s.Length(), 0.0f);
    EXPECT_EQ(s.PositionAt(0.4f), first);
    EXPECT_EQ(s.PositionAtDistance(3.0f), first);
    EXPECT_EQ(s.TangentAt(0.4f), Vec2{});
    EXPECT_EQ(s.NearestDistance({5.0f, 5.0f}), 0.0f);
    EXPECT_EQ(s.NearestParameter({5.0f, 5.0f}), 0.0f);
    EXPECT_EQ(s.DistanceToParameter(2.0f), 0.0f);
    EXPECT_EQ(s.SignedArea(), 0.0f);
    EXPECT_TRUE(s.Polyline(3.5f, 0.05f).empty());
    // the box of the points there are
    engine::Rect b = s.Bounds();
    EXPECT_EQ(b.xMin(), first.x);
    EXPECT_EQ(b.yMin(), first.y);
    // Both points have the same y, so the box stretches from p to q in x and keeps a height of
    // zero.
    EXPECT_EQ(b.xMax(), points.size() > 1 ? q.x : first.x);
    EXPECT_EQ(b.height, 0.0f);
  }
}

TEST(ClosedSplineTest, CollinearPointsGiveAFlatFiniteLoop) {
  // there and back along a line: no area, but a length and finite answers everywhere
  ClosedSpline s(std::vector<Vec2>{{0, 0}, {1, 0}, {2, 0}});
  // The loop runs from 0 to 2 and back again, which makes 4.
  EXPECT_NEAR(s.Length(), 4.0f, 1e-4f);
  EXPECT_NEAR(s.SignedArea(), 0.0f, 1e-6f);
  for (float t = 0.0f; t < 1.0f; t += 0.01f) {
    Vec2 p = s.PositionAt(t);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    // The direction reverses at both ends of the line, where a derivative can vanish. Normalising
    // it there must not yield NaN.
    EXPECT_TRUE(std::isfinite(s.TangentAt(t).x));
  }
  EXPECT_NEAR(Vec2::Distance(s.NearestPoint({1.0f, 1.0f}), {1.0f, 0.0f}), 0.0f, 1e-4f);
  EXPECT_GE(s.Polyline(3.5f, 0.05f).size(), 3u);
}

TEST(ClosedSplineTest, RepeatedAndBrokenPointsAreSkipped) {
  std::vector<Vec2> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  // Repeats occur at the start, in the middle and across the seam, where the last point equals the
  // first. Eight entries leave four.
  std::vector<Vec2> noisy = {{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {2, 2}, {0, 2}, {0, 0}};
  engine::LogCapture log;
  // The NaN sits at index 2, and the error names that index in the list as passed in, not among
  // the points that were kept.
  std::vector<Vec2> broken = {{0, 0}, {2, 0}, {NAN, 1}, {2, 2}, {0, 2}};
  // The constructors report broken points, so the log capture has to exist before this line.
  ClosedSpline a(square), b(noisy), c(broken);
  EXPECT_EQ(b.ControlPointCount(), 4);
  EXPECT_EQ(c.ControlPointCount(), 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "control point 2"));
  for (const ClosedSpline* s : {&b, &c}) {
    EXPECT_NEAR(s->Length(), a.Length(), 1e-5f);
    // The same place at the same parameter shows that skipping points changed neither the start
    // nor the order.
    EXPECT_LT(Vec2::Distance(s->PositionAt(0.37f), a.PositionAt(0.37f)), 1e-5f);
  }
}

TEST(ClosedSplineTest, Vec3PointsIgnoreDepthAndChangesRebuildTheTable) {
  std::vector<Vec3> deep;
  for (Vec2 p : Circle(8, 1.0f)) deep.push_back(Vec3{p, 7.0f});
  ClosedSpline s;
  s.SetControlPoints(deep);
  EXPECT_NEAR(s.Length(), ClosedSpline(Circle(8, 1.0f)).Length(), 1e-6f);
  // Setting points again on the same object has to replace the earlier ones and the measured
  // table. A stale table would still give the length for radius 1.
  s.SetControlPoints(Circle(8, 2.0f));
  EXPECT_NEAR(s.Length(), 2.0f * ClosedSpline(Circle(8, 1.0f)).Length(), 1e-4f);
}

}  // namespace
