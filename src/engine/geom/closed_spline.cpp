// Centripetal Catmull-Rom spans as cubics, the arc-length table and the queries that ride on it.
#include "engine/geom/closed_spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

// Points closer than this are one point (world units).
constexpr double SAME_POINT = 1e-6;
// Polyline tolerances below these would only hit the subdivision depth limit.
constexpr float MIN_ANGLE_DEG = 0.01f;
constexpr float MIN_DISTANCE = 1e-5f;
constexpr int POLYLINE_START_SPLITS = 4;  // per segment, before adaptive subdivision
constexpr int POLYLINE_MAX_DEPTH = 10;    // at most 4 * 2^10 points per segment
constexpr int POLYLINE_PROBES = 8;        // interior checks per chord: i / 8
// Each step keeps about 0.618 of the bracket, so 28 steps leave roughly a millionth of its width.
constexpr int GOLDEN_STEPS = 28;
// 40 halvings narrow a bracket to about 1e-12 of its width.
constexpr int BISECTION_STEPS = 40;

// 5-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double GAUSS_X[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                               0.9061798459386640};
// The weights add up to 2, the length of [-1, 1], which is why the sum is multiplied by half the
// interval's length.
constexpr double GAUSS_W[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                               0.2369268850561891, 0.2369268850561891};

template <typename F>
double Integrate(double a, double b, F f) {
  double half = 0.5 * (b - a);
  double mid = 0.5 * (a + b);
  double sum = 0.0;
  for (int i = 0; i < 5; ++i) sum += GAUSS_W[i] * f(mid + half * GAUSS_X[i]);
  return sum * half;
}

bool IsFinite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Squared distance to the segment, not to the endless line: the clamp on f holds the foot of the
// perpendicular between the ends. A segment of no length is measured as its start point.
double PointSegmentDistanceSq(double px, double py, double ax, double ay, double bx, double by) {
  double ex = bx - ax, ey = by - ay;
  double len2 = ex * ex + ey * ey;
  double f = len2 > 0.0 ? ((px - ax) * ex + (py - ay) * ey) / len2 : 0.0;
  f = std::clamp(f, 0.0, 1.0);
  double dx = ax + ex * f - px, dy = ay + ey * f - py;
  return dx * dx + dy * dy;
}

// A vector too short to have a direction gives the default Vec2 instead of a division by almost
// zero.
Vec2 UnitOf(double dx, double dy) {
  double len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-12) return {};
  return {static_cast<float>(dx / len), static_cast<float>(dy / len)};
}

}  // namespace

// Neighbouring points that coincide must go, because BuildSegments divides by the knot spacing
// between neighbours and would divide by zero. Nothing is computed here; the dirty mark makes the
// next query rebuild everything.
void ClosedSpline::SetControlPoints(std::span<const Vec2> points) {
  m_points.clear();
  m_points.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    Vec2 p = points[i];
    if (!IsFinite(p)) {
      Log::Error("ClosedSpline: control point " + std::to_string(i) + " is not a finite number; dropped");
      continue;
    }
    if (!m_points.empty() && Vec2::Distance(m_points.back(), p) < SAME_POINT) continue;
    m_points.push_back(p);
  }
  // The loop is closed, so the last point is also a neighbour of the first. Callers may repeat the
  // first point at the end; the repeat is removed here, and at least one point stays.
  while (m_points.size() > 1 && Vec2::Distance(m_points.back(), m_points.front()) < SAME_POINT)
    m_points.pop_back();
  m_dirty = true;
}

void ClosedSpline::SetControlPoints(std::span<const Vec3> points) {
  std::vector<Vec2> flat;
  flat.reserve(points.size());
  for (const Vec3& p : points) flat.push_back(p.XY());
  SetControlPoints(flat);
}

// ---- table ---------------------------------------------------------------------------------

void ClosedSpline::BuildSegments() const {
  // Segment i runs from point i to point i + 1, with one more point on each side to shape the
  // tangents.
  const size_t n = m_points.size();
  m_segments.assign(n, Segment{});
  for (size_t i = 0; i < n; ++i) {
    double x[4], y[4], k[4];
    for (size_t j = 0; j < 4; ++j) {
      // Adding n before subtracting 1 keeps the unsigned index from going below zero: with n = 4
      // and i = 0 the points are 3, 0, 1, 2.
      const Vec2& p = m_points[(i + n - 1 + j) % n];
      x[j] = p.x;
      y[j] = p.y;
    }
    k[0] = 0.0;
    for (int j = 1; j < 4; ++j) {
      double dx = x[j] - x[j - 1], dy = y[j] - y[j - 1];
      // alpha 0.5: knot spacing is the square root of the chord length
      k[j] = k[j - 1] + std::sqrt(std::sqrt(dx * dx + dy * dy));
    }
    // The centripetal span is the cubic Hermite curve from point 1 to point 2 whose end tangents
    // come from the non-uniform knots, scaled to the span's local parameter.
    auto fit = [&k](const double* v, double* c) {
      double span = k[2] - k[1];
      // Multiplying by the span turns a slope per knot unit into a slope per local parameter 0..1.
      // With knots one apart this reduces to (v2 - v0) / 2, the uniform Catmull-Rom tangent.
      double m1 = ((v[1] - v[0]) / (k[1] - k[0]) - (v[2] - v[0]) / (k[2] - k[0]) + (v[2] - v[1]) / span) * span;
      double m2 = ((v[2] - v[1]) / span - (v[3] - v[1]) / (k[3] - k[1]) + (v[3] - v[2]) / (k[3] - k[2])) * span;
      c[0] = v[1];
      c[1] = m1;
      // Coefficients in rising powers of s. They add up to v[2], so the span ends exactly where
      // the next one starts.
      c[2] = -3.0 * v[1] + 3.0 * v[2] - 2.0 * m1 - m2;
      c[3] = 2.0 * v[1] - 2.0 * v[2] + m1 + m2;
    };
    fit(x, m_segments[i].cx);
    fit(y, m_segments[i].cy);
  }
}

void ClosedSpline::EnsureTable() const {
  if (!m_dirty) return;
  // This has to be cleared before the work starts: TransformedBounds, called below, calls
  // EnsureTable again and would otherwise recurse without end.
  m_dirty = false;
  m_segments.clear();
  m_table.clear();
  m_length = 0.0;
  m_area = 0.0;
  m_bounds = Rect{};
  if (!IsValid()) {
    m_bounds = TransformedBounds({1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f});
    return;
  }
  BuildSegments();
  const int count = static_cast<int>(m_segments.size()) * SAMPLES_PER_SEGMENT;
  // The extra entry closes the loop: its u equals the segment count, its position wraps to the
  // first point, and its distance is the whole length. Searches can so treat each piece as a pair
  // of entries.
  m_table.resize(count + 1);
  double distance = 0.0;
  for (int j = 0; j <= count; ++j) {
    double u = static_cast<double>(j) / SAMPLES_PER_SEGMENT;
    if (j > 0) {
      double u0 = m_table[j - 1].u;
      // Distances are summed piece by piece, so later queries need to integrate only within one
      // sample interval.
      distance += ArcLength(u0, u);
    }
    m_table[j] = Sample{u, distance, Evaluate(u)};
  }
  m_length = distance;
  // x dy - y dx is a polynomial of degree 5 on each span, which 5-point Gauss integrates exactly
  for (size_t i = 0; i < m_segments.size(); ++i) {
    // Half the loop integral of x dy - y dx is the enclosed area, positive when the points run
    // counter-clockwise with y up. Integrating span by span keeps each integrand a single
    // polynomial.
    m_area += Integrate(double(i), double(i + 1), [this](double v) {
      Eval e = Evaluate(v);
      return 0.5 * (e.x * e.dy - e.y * e.dx);
    });
  }
  for (size_t i = 0; i < m_segments.size(); ++i) {
    Segment& g = m_segments[i];
    // The box encloses the samples, not the exact curve. That suits NearestU, which compares it
    // with chords between those same samples.
    g.minX = g.minY = INFINITY;
    g.maxX = g.maxY = -INFINITY;
    // The end sample is included although it belongs to the next segment too, since the last chord
    // of this one ends there.
    for (size_t j = i * SAMPLES_PER_SEGMENT; j <= (i + 1) * SAMPLES_PER_SEGMENT; ++j) {
      const Eval& e = m_table[j].at;
      g.minX = std::min(g.minX, e.x), g.maxX = std::max(g.maxX, e.x);
      g.minY = std::min(g.minY, e.y), g.maxY = std::max(g.maxY, e.y);
    }
  }
  m_bounds = TransformedBounds({1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f});
}

// The whole part of u picks the segment and the rest is the local parameter: 2.25 is a quarter of
// the way along segment 2. The derivatives are per unit of u and are not normalised.
ClosedSpline::Eval ClosedSpline::Evaluate(double u) const {
  u = WrapU(u);
  const int n = static_cast<int>(m_segments.size());
  const int index = std::min(static_cast<int>(u), n - 1);
  const Segment& g = m_segments[index];
  const double s = u - index;
  Eval e;
  e.x = g.cx[0] + s * (g.cx[1] + s * (g.cx[2] + s * g.cx[3]));
  e.y = g.cy[0] + s * (g.cy[1] + s * (g.cy[2] + s * g.cy[3]));
  e.dx = g.cx[1] + s * (2.0 * g.cx[2] + s * 3.0 * g.cx[3]);
  e.dy = g.cy[1] + s * (2.0 * g.cy[2] + s * 3.0 * g.cy[3]);
  return e;
}

double ClosedSpline::Speed(double u) const {
  Eval e = Evaluate(u);
  return std::sqrt(e.dx * e.dx + e.dy * e.dy);
}

double ClosedSpline::ArcLength(double u0, double u1) const {
  return Integrate(u0, u1, [this](double v) { return Speed(v); });
}

// Brings u into [0, n): with 5 segments, -0.25 becomes 4.75. A tiny negative value can round up to
// exactly n when n is added, so the last line turns that into 0.
double ClosedSpline::WrapU(double u) const {
  const double n = SegmentCount();
  if (u >= 0.0 && u < n) return u;
  u = std::fmod(u, n);
  if (u < 0.0) u += n;
  return u >= n ? 0.0 : u;
}

// Takes the table's distance at the sample at or before u and adds the integral over the
// remainder.
double ClosedSpline::DistanceOfU(double u) const {
  u = WrapU(u);
  int j = std::clamp(static_cast<int>(u * SAMPLES_PER_SEGMENT), 0, static_cast<int>(m_table.size()) - 2);
  return m_table[j].distance + ArcLength(m_table[j].u, u);
}

// The inverse of DistanceOfU, for a distance already wrapped. The table narrows it to one piece,
// linear interpolation gives a first guess, and up to four Newton steps refine it.
double ClosedSpline::UOfDistance(double distance) const {
  // the first table entry whose distance is beyond the target, then one step back
  auto it = std::upper_bound(m_table.begin(), m_table.end(), distance,
                             [](double d, const Sample& s) { return d < s.distance; });
  size_t j = it == m_table.begin() ? 0 : static_cast<size_t>(it - m_table.begin()) - 1;
  // A distance at the very end finds the last entry, which has no successor; stepping back keeps
  // entry j + 1 in range.
  j = std::min(j, m_table.size() - 2);
  const Sample& a = m_table[j];
  const Sample& b = m_table[j + 1];
  const double rest = distance - a.distance;
  const double piece = b.distance - a.distance;
  double u = piece > 0.0 ? a.u + (b.u - a.u) * std::clamp(rest / piece, 0.0, 1.0) : a.u;
  for (int i = 0; i < 4; ++i) {
    double speed = Speed(u);
    // Where the curve almost stands still the Newton step would divide by nearly zero, so the
    // current guess is kept.
    if (speed < 1e-12) break;
    // Speed is the derivative of arc length by u, so the error in length divided by it is the
    // correction. The clamp keeps a wild step inside the piece.
    double next = std::clamp(u - (ArcLength(a.u, u) - rest) / speed, a.u, b.u);
    bool settled = std::fabs(next - u) < 1e-10;
    u = next;
    if (settled) break;
  }
  return u;
}

// ---- queries by parameter and distance ------------------------------------------------------

float ClosedSpline::Length() const {
  EnsureTable();
  return static_cast<float>(m_length);
}

// Results lie in [0, Length()), and -1 on a loop of length 10 gives 9. A distance that is not
// finite, or a spline without length, gives 0.
float ClosedSpline::WrapDistance(float distance) const {
  EnsureTable();
  if (m_length <= 0.0 || !std::isfinite(distance)) return 0.0f;
  double d = std::fmod(static_cast<double>(distance), m_length);
  if (d < 0.0) d += m_length;
  float result = static_cast<float>(d);
  // Rounding to float can lift a value just under the length up to the length itself, which is the
  // same place as 0.
  return result >= static_cast<float>(m_length) ? 0.0f : result;
}

float ClosedSpline::DistanceToParameter(float distance) const {
  EnsureTable();
  if (m_length <= 0.0) return 0.0f;
  float t = static_cast<float>(WrapDistance(distance) / m_length);
  return t >= 1.0f ? 0.0f : t;
}

float ClosedSpline::ParameterToDistance(float t) const {
  EnsureTable();
  if (m_length <= 0.0 || !std::isfinite(t)) return 0.0f;
  // Subtracting the floor wraps negative values the right way: -0.25 becomes 0.75, and 1.25
  // becomes 0.25.
  double wrapped = static_cast<double>(t) - std::floor(static_cast<double>(t));
  return WrapDistance(static_cast<float>(wrapped * m_length));
}

Vec2 ClosedSpline::PositionAtDistance(float distance) const {
  EnsureTable();
  // Without a valid curve the first control point stands in for every position, or the default
  // Vec2 if there are no points.
  if (!IsValid()) return m_points.empty() ? Vec2{} : m_points[0];
  Eval e = Evaluate(UOfDistance(WrapDistance(distance)));
  return {static_cast<float>(e.x), static_cast<float>(e.y)};
}

Vec2 ClosedSpline::TangentAtDistance(float distance) const {
  EnsureTable();
  if (!IsValid()) return {};
  Eval e = Evaluate(UOfDistance(WrapDistance(distance)));
  return UnitOf(e.dx, e.dy);
}

// t is a share of the arc length, not the segment parameter u, so equal steps of t cover equal
// distances however the control points are spaced.
Vec2 ClosedSpline::PositionAt(float t) const { return PositionAtDistance(ParameterToDistance(t)); }

Vec2 ClosedSpline::TangentAt(float t) const { return TangentAtDistance(ParameterToDistance(t)); }

// ---- nearest point ---------------------------------------------------------------------------

double ClosedSpline::NearestU(Vec2 point) const {
  const double px = point.x, py = point.y;
  // An upper bound from the control points, then only spans whose box could hold a nearer chord.
  double bestSq = INFINITY;
  for (size_t i = 0; i < m_segments.size(); ++i) {
    // The first sample of a segment is its control point, so this bound costs no evaluation.
    const Eval& e = m_table[i * SAMPLES_PER_SEGMENT].at;
    bestSq = std::min(bestSq, (e.x - px) * (e.x - px) + (e.y - py) * (e.y - py));
  }
  size_t best = 0;
  for (size_t i = 0; i < m_segments.size(); ++i) {
    const Segment& g = m_segments[i];
    // The gap to the box along each axis, 0 when the point is within its range.
    double gx = std::max({g.minX - px, 0.0, px - g.maxX});
    double gy = std::max({g.minY - py, 0.0, py - g.maxY});
    if (gx * gx + gy * gy > bestSq) continue;
    for (size_t j = i * SAMPLES_PER_SEGMENT; j < (i + 1) * SAMPLES_PER_SEGMENT; ++j) {
      const Eval& a = m_table[j].at;
      const Eval& b = m_table[j + 1].at;
      double sq = PointSegmentDistanceSq(px, py, a.x, a.y, b.x, b.y);
      // Equality must count: when a control point is itself the nearest, its chord only ties with
      // the starting bound, and a strict comparison could leave `best` at 0.
      if (sq <= bestSq) bestSq = sq, best = j;
    }
  }
  // Golden-section search over the best chord and one chord on each side; u may run past the
  // ends of the loop here, Evaluate wraps it.
  const double step = 1.0 / SAMPLES_PER_SEGMENT;
  // The curve bulges away from its chords, so the true nearest point may belong to a neighbour of
  // the best chord.
  double lo = m_table[best].u - step;
  double hi = m_table[best + 1].u + step;
  auto distSq = [&](double u) {
    Eval e = Evaluate(u);
    return (e.x - px) * (e.x - px) + (e.y - py) * (e.y - py);
  };
  const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
  double c = hi - ratio * (hi - lo), d = lo + ratio * (hi - lo);
  double fc = distSq(c), fd = distSq(d);
  for (int i = 0; i < GOLDEN_STEPS; ++i) {
    if (fc < fd) {
      // The golden ratio lets one inner point serve again after the bracket shrinks, so each step
      // evaluates the curve only once.
      hi = d, d = c, fd = fc;
      c = hi - ratio * (hi - lo), fc = distSq(c);
    } else {
      lo = c, c = d, fc = fd;
      d = lo + ratio * (hi - lo), fd = distSq(d);
    }
  }
  return WrapU(0.5 * (lo + hi));
}

float ClosedSpline::NearestDistance(Vec2 point) const {
  EnsureTable();
  if (!IsValid() || !IsFinite(point)) return 0.0f;
  return WrapDistance(static_cast<float>(DistanceOfU(NearestU(point))));
}

float ClosedSpline::NearestParameter(Vec2 point) const { return DistanceToParameter(NearestDistance(point)); }

Vec2 ClosedSpline::NearestPoint(Vec2 point) const {
  EnsureTable();
  if (!IsValid()) return m_points.empty() ? Vec2{} : m_points[0];
  // The first control point agrees with NearestDistance, which answers 0 for such input.
  if (!IsFinite(point)) return m_points[0];
  Eval e = Evaluate(NearestU(point));
  return {static_cast<float>(e.x), static_cast<float>(e.y)};
}

// ---- bounds and area -------------------------------------------------------------------------

void ClosedSpline::ExtentAlong(double ax, double ay, double& lo, double& hi) const {
  lo = INFINITY, hi = -INFINITY;
  auto along = [&](const Eval& e) { return ax * e.x + ay * e.y; };
  auto slope = [&](const Eval& e) { return ax * e.dx + ay * e.dy; };
  for (size_t j = 0; j < m_table.size(); ++j) {
    const Eval& a = m_table[j].at;
    lo = std::min(lo, along(a)), hi = std::max(hi, along(a));
    // The last sample is the start of the loop again and has no piece after it.
    if (j + 1 == m_table.size()) break;
    // an extreme between two samples shows as a change of sign of the slope: bisect for it
    double s0 = slope(a);
    double s1 = slope(m_table[j + 1].at);
    if ((s0 < 0.0) == (s1 < 0.0)) continue;
    double u0 = m_table[j].u, u1 = m_table[j + 1].u;
    for (int i = 0; i < BISECTION_STEPS; ++i) {
      double mid = 0.5 * (u0 + u1);
      // The half whose ends still differ in sign is kept, so the turning point stays bracketed.
      if ((slope(Evaluate(mid)) < 0.0) == (s0 < 0.0)) u0 = mid; else u1 = mid;
    }
    double v = along(Evaluate(0.5 * (u0 + u1)));
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
}

Rect ClosedSpline::Bounds() const {
  EnsureTable();
  return m_bounds;
}

// Measures the transformed curve itself instead of transforming the corners of Bounds(), which
// would give too large a box under rotation.
Rect ClosedSpline::TransformedBounds(Vec2 xAxis, Vec2 yAxis, Vec2 origin) const {
  EnsureTable();
  if (!IsValid()) {
    // no curve: the box of whatever points there are
    if (m_points.empty()) return Rect{origin.x, origin.y, 0.0f, 0.0f};
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (Vec2 p : m_points) {
      Vec2 w = origin + xAxis * p.x + yAxis * p.y;
      minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
      minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
    }
    return Rect::MinMax(minX, minY, maxX, maxY);
  }
  double x0, x1, y0, y1;
  // A transformed x is origin.x + xAxis.x * p.x + yAxis.x * p.y, so its extent is the one along
  // (xAxis.x, yAxis.x); y works the same way.
  ExtentAlong(xAxis.x, yAxis.x, x0, x1);
  ExtentAlong(xAxis.y, yAxis.y, y0, y1);
  return Rect::MinMax(static_cast<float>(origin.x + x0), static_cast<float>(origin.y + y0),
                      static_cast<float>(origin.x + x1), static_cast<float>(origin.y + y1));
}

float ClosedSpline::SignedArea() const {
  EnsureTable();
  return static_cast<float>(m_area);
}

// ---- polyline --------------------------------------------------------------------------------

bool ClosedSpline::ChordFits(double u0, double u1, float cosMaxAngle, float maxDistance) const {
  Eval a = Evaluate(u0);
  Eval b = Evaluate(u1);
  Vec2 ta = UnitOf(a.dx, a.dy);
  const double maxSq = static_cast<double>(maxDistance) * maxDistance;
  // The tangent may not swing past the cone around the start tangent anywhere on the piece, and no
  // point may stray past the distance from the chord. The end and the middle are checked first:
  // they fail most often, so a piece that must be split is found out with few evaluations.
  auto fits = [&](const Eval& e, bool interior) {
    // A smaller cosine means a wider angle: for a 10 degree tolerance the product must be at least
    // about 0.985.
    if (Vec2::Dot(ta, UnitOf(e.dx, e.dy)) < cosMaxAngle) return false;
    // The end point lies on the chord by construction, so only interior points need the distance
    // test.
    return !interior || PointSegmentDistanceSq(e.x, e.y, a.x, a.y, b.x, b.y) <= maxSq;
  };
  if (!fits(b, false)) return false;
  constexpr int MIDDLE = POLYLINE_PROBES / 2;
  if (!fits(Evaluate(u0 + (u1 - u0) * MIDDLE / POLYLINE_PROBES), true)) return false;
  for (int i = 1; i < POLYLINE_PROBES; ++i) {
    if (i == MIDDLE) continue;
    if (!fits(Evaluate(u0 + (u1 - u0) * i / POLYLINE_PROBES), true)) return false;
  }
  return true;
}

void ClosedSpline::Subdivide(double u0, double u1, float cosMaxAngle, float maxDistance, int depth,
                             std::vector<Vec2>& out) const {
  // Only the start of an accepted piece is written, since the next piece supplies its end. The
  // result is thus an open list in curve order, whose closing edge from last to first is implied.
  // The depth limit ends the splitting where no tolerance can be met.
  if (depth >= POLYLINE_MAX_DEPTH || ChordFits(u0, u1, cosMaxAngle, maxDistance)) {
    Eval e = Evaluate(u0);
    out.push_back({static_cast<float>(e.x), static_cast<float>(e.y)});
    return;
  }
  double mid = 0.5 * (u0 + u1);
  Subdivide(u0, mid, cosMaxAngle, maxDistance, depth + 1, out);
  Subdivide(mid, u1, cosMaxAngle, maxDistance, depth + 1, out);
}

std::vector<Vec2> ClosedSpline::Polyline(float maxAngleDeg, float maxDistance) const {
  EnsureTable();
  std::vector<Vec2> out;
  if (!IsValid()) return out;
  // Written as a negation so that NaN, which fails every comparison, is replaced too.
  if (!(maxAngleDeg >= MIN_ANGLE_DEG)) {
    Log::Error("ClosedSpline::Polyline: angle tolerance " + std::to_string(maxAngleDeg) +
               " is too small or not a number; using " + std::to_string(MIN_ANGLE_DEG));
    maxAngleDeg = MIN_ANGLE_DEG;
  }
  if (!(maxDistance >= MIN_DISTANCE)) {
    Log::Error("ClosedSpline::Polyline: distance tolerance " + std::to_string(maxDistance) +
               " is too small or not a number; using " + std::to_string(MIN_DISTANCE));
    maxDistance = MIN_DISTANCE;
  }
  // Past 180 degrees the cosine rises again, so a tolerance of 270 would act like 90; -1 lets any
  // turn through instead.
  const float cosMaxAngle = maxAngleDeg >= 180.0f ? -1.0f : std::cos(maxAngleDeg * DEG2RAD);
  // Starting from quarters of a segment means that every control point becomes a vertex: 3
  // segments give 12 pieces before any splitting.
  const int pieces = static_cast<int>(m_segments.size()) * POLYLINE_START_SPLITS;
  for (int i = 0; i < pieces; ++i) {
    double u0 = static_cast<double>(i) / POLYLINE_START_SPLITS;
    double u1 = static_cast<double>(i + 1) / POLYLINE_START_SPLITS;
    Subdivide(u0, u1, cosMaxAngle, maxDistance, 0, out);
  }
  return out;
}

}  // namespace engine
