// Blob geometry: building a 40-point spline with its arc-length table, its mesh polyline at the
// blob tolerances (3.5 degrees, 0.05), triangulating that polyline, and the orb's nearest-point query.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/geom/closed_spline.h"
#include "engine/geom/triangulator.h"

namespace {

using engine::Vec2;

// A wobbly clockwise loop of 40 points, about 8 units across, like an authored blob.
std::vector<Vec2> BlobPoints() {
  std::vector<Vec2> points;
  for (int i = 0; i < 40; ++i) {
    // The minus sign makes the loop clockwise: i = 10 gives -90 degrees, straight below the
    // centre. i stops at 39, so the first point is not repeated at the end.
    float a = -2.0f * engine::PI * i / 40.0f;
    // The radius stays within 2.9 to 5.1 (4 ± 0.8 ± 0.3); i = 0 gives 4.3.
    float r = 4.0f + 0.8f * std::sin(3.0f * a) + 0.3f * std::cos(7.0f * a);
    points.push_back(Vec2{std::cos(a), std::sin(a)} * r);
  }
  return points;
}

void BM_SplineBuildTable(benchmark::State& state) {
  const std::vector<Vec2> points = BlobPoints();
  for (auto _ : state) {
    // Built inside the loop so that no pass can reuse a table from the one before.
    engine::ClosedSpline spline(points);
    benchmark::DoNotOptimize(spline.Length());
  }
}
BENCHMARK(BM_SplineBuildTable)->Unit(benchmark::kMicrosecond);

void BM_SplinePolyline(benchmark::State& state) {
  engine::ClosedSpline spline(BlobPoints());
  // Called ahead of the loop so that whatever a first Length() call computes is not timed.
  spline.Length();
  size_t count = 0;
  for (auto _ : state) {
    std::vector<Vec2> line = spline.Polyline(3.5f, 0.05f);
    count = line.size();
    benchmark::DoNotOptimize(line.data());
  }
  state.counters["points"] = static_cast<double>(count);
}
BENCHMARK(BM_SplinePolyline)->Unit(benchmark::kMicrosecond);

void BM_SplineTriangulate(benchmark::State& state) {
  engine::ClosedSpline spline(BlobPoints());
  // Made once, untimed, so the loop measures triangulation alone.
  const std::vector<Vec2> line = spline.Polyline(3.5f, 0.05f);
  engine::Triangulator triangulator;
  engine::Triangles triangles;
  for (auto _ : state) {
    bool ok = triangulator.TriangulateClosed(line, triangles);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["triangles"] = triangles.TriangleCount();
}
BENCHMARK(BM_SplineTriangulate)->Unit(benchmark::kMicrosecond);

void BM_SplineNearestDistance(benchmark::State& state) {
  engine::ClosedSpline spline(BlobPoints());
  spline.Length();
  int i = 0;
  for (auto _ : state) {
    // Steps of 0.37 rad, about 17 to a turn, keep moving the query point round a circle of radius
    // 6, outside all the control points (at most 5.1 out).
    float a = 0.37f * static_cast<float>(i++);
    Vec2 p{6.0f * std::cos(a), 6.0f * std::sin(a)};
    benchmark::DoNotOptimize(spline.NearestDistance(p));
  }
}
BENCHMARK(BM_SplineNearestDistance);

void BM_SplinePositionAtDistance(benchmark::State& state) {
  engine::ClosedSpline spline(BlobPoints());
  const float length = spline.Length();
  float d = 0.0f;
  for (auto _ : state) {
    d += 0.173f;
    // One subtraction is enough, as a step of 0.173 is far shorter than the loop. Keeping the
    // remainder instead of restarting at 0 shifts the distances sampled on the next lap.
    if (d > length) d -= length;
    benchmark::DoNotOptimize(spline.PositionAtDistance(d));
  }
}
BENCHMARK(BM_SplinePositionAtDistance);

}  // namespace
