#include "level/blobs/outline_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

using engine::Vec2;

namespace {

// Grid cells stay within ±this on each axis, so a cell number always fits its half of the key.
constexpr double MAX_CELL = 1 << 30;

double Distance(Vec2 a, Vec2 b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

// Twice the signed area of the triangle a, b, c: positive when c lies left of a -> b.
double Orient(Vec2 a, Vec2 b, Vec2 c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

int Sign(double v) { return (v > 0.0) - (v < 0.0); }

// p, known to be on the line a-b, lies within the segment's box.
bool WithinBox(Vec2 a, Vec2 b, Vec2 p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

bool EdgesMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const int s1 = Sign(Orient(c, d, a)), s2 = Sign(Orient(c, d, b));
  const int s3 = Sign(Orient(a, b, c)), s4 = Sign(Orient(a, b, d));
  if (s1 * s2 < 0 && s3 * s4 < 0) return true;
  return (s1 == 0 && WithinBox(c, d, a)) || (s2 == 0 && WithinBox(c, d, b)) || (s3 == 0 && WithinBox(a, b, c)) ||
         (s4 == 0 && WithinBox(a, b, d));
}

int64_t CellOf(double v, double cell) { return static_cast<int64_t>(std::clamp(std::floor(v / cell), -MAX_CELL, MAX_CELL)); }

uint64_t CellKey(int64_t x, int64_t y) {
  return (static_cast<uint64_t>(x + (int64_t{1} << 31)) << 32) | static_cast<uint64_t>(y + (int64_t{1} << 31));
}

// Each edge under every grid cell its box touches (at most four: no edge is longer than a cell).
std::vector<std::pair<uint64_t, uint32_t>> BinEdges(std::span<const Vec2> loop, double cell) {
  std::vector<std::pair<uint64_t, uint32_t>> bins;
  bins.reserve(loop.size() * 2);
  for (size_t i = 0; i < loop.size(); ++i) {
    const Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
    const int64_t x0 = CellOf(std::min(a.x, b.x), cell), x1 = CellOf(std::max(a.x, b.x), cell);
    const int64_t y0 = CellOf(std::min(a.y, b.y), cell), y1 = CellOf(std::max(a.y, b.y), cell);
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y) bins.emplace_back(CellKey(x, y), static_cast<uint32_t>(i));
  }
  std::sort(bins.begin(), bins.end());
  return bins;
}

bool Neighbours(size_t i, size_t j, size_t n) {
  const size_t lo = std::min(i, j), hi = std::max(i, j);
  return hi - lo <= 1 || (lo == 0 && hi == n - 1);
}

bool AnyMeetInCell(std::span<const Vec2> loop, std::span<const std::pair<uint64_t, uint32_t>> cell) {
  const size_t n = loop.size();
  for (size_t p = 0; p < cell.size(); ++p)
    for (size_t q = p + 1; q < cell.size(); ++q) {
      const size_t i = cell[p].second, j = cell[q].second;
      if (Neighbours(i, j, n)) continue;
      if (EdgesMeet(loop[i], loop[(i + 1) % n], loop[j], loop[(j + 1) % n])) return true;
    }
  return false;
}

}  // namespace

int OutlineShape::DistinctPoints(std::span<const Vec2> points, int upTo) {
  std::vector<Vec2> found;
  for (const Vec2& p : points) {
    if (static_cast<int>(found.size()) >= upTo) break;
    const bool seen = std::any_of(found.begin(), found.end(), [p](Vec2 q) { return Distance(p, q) < SAME_POINT; });
    if (!seen) found.push_back(p);
  }
  return static_cast<int>(found.size());
}

bool OutlineShape::OnOneLine(std::span<const Vec2> points) {
  if (points.size() < 3) return true;
  const Vec2 a = points[0];
  const Vec2 far = *std::max_element(points.begin(), points.end(),
                                     [a](Vec2 p, Vec2 q) { return Distance(a, p) < Distance(a, q); });
  const double spread = Distance(a, far);
  if (!(spread > SAME_POINT)) return true;
  const double tolerance = std::max(SAME_POINT, LINE_TOLERANCE * spread);
  // |Orient| / spread is the point's distance from the line.
  return std::all_of(points.begin(), points.end(),
                     [&](Vec2 p) { return std::fabs(Orient(a, far, p)) / spread <= tolerance; });
}

bool OutlineShape::CrossesItself(std::span<const Vec2> loop) {
  const size_t n = loop.size();
  if (std::any_of(loop.begin(), loop.end(), [](Vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }))
    return true;  // no sound outline at all
  if (n < 4) return false;
  double cell = 0.0;
  for (size_t i = 0; i < n; ++i) cell = std::max(cell, Distance(loop[i], loop[(i + 1) % n]));
  if (!(cell > 0.0)) return true;  // every point is the same point
  const auto bins = BinEdges(loop, cell);
  for (size_t start = 0; start < bins.size();) {
    size_t end = start;
    while (end < bins.size() && bins[end].first == bins[start].first) ++end;
    if (AnyMeetInCell(loop, std::span(bins).subspan(start, end - start))) return true;
    start = end;
  }
  return false;
}
