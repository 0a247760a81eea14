/*
 * Checks a parsed level from cheap to costly. Level positions come first, then the blob and point
 * counts, and only a level within those counts has its blobs walked. Each blob passes through its
 * points, its spline, its collider outline and its mesh polyline, a failed stage mostly ending the
 * work on that blob. Faults gather in one list, while outline length and vertex counts add up
 * across blobs and are judged last.
 */
#include "level/blobs/level_validator.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/geom/closed_spline.h"
#include "level/blobs/blob.h"
#include "level/blobs/level_limits.h"
#include "level/blobs/outline_shape.h"

using engine::Vec2;
using nlohmann::json;

namespace {

// Six significant digits at most, so 1234567 prints as 1.23457e+06; the longest such text fits the
// buffer.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string Count(size_t n) { return std::to_string(n); }

// The size test must come before the indexing, which is unchecked on a const json. Entries after
// the first two are ignored.
bool IsPair(const json& j) { return j.is_array() && j.size() >= 2 && j[0].is_number() && j[1].is_number(); }

// The first coordinate of a numeric pair that is not finite or lies past the limit.
std::optional<double> BadCoordinate(const json& pair) {
  // Callers test IsPair first: indexing a shorter array is undefined, and reading a non-number
  // throws. A value exactly at the limit passes.
  for (int i = 0; i < 2; ++i) {
    const double v = pair[i].get<double>();
    // The finite test is needed on its own because NaN compares false with the limit and would
    // slip through.
    if (!std::isfinite(v) || std::fabs(v) > LevelLimits::MAX_COORDINATE) return v;
  }
  return std::nullopt;
}

std::string CoordinateFault(double v) {
  if (!std::isfinite(v)) return "the coordinate " + Number(v) + ", not a finite number";
  return "the coordinate " + Number(v) + ", beyond ±" + Number(LevelLimits::MAX_COORDINATE);
}

// Walks one level asset and collects its faults.
class Checker {
 public:
  // Good for one level: the list is moved out at the end and the running totals are never reset.
  std::vector<LevelFault> Run(const json& level) {
    if (!level.is_object()) {
      Add("", "is not a JSON object");
      return std::move(m_faults);
    }
    CheckPosition(level, "startPos", "", "startPos");
    CheckBounds(level);
    CheckBlobs(level);
    return std::move(m_faults);
  }

 private:
  void Add(const std::string& blob, std::string what) { m_faults.push_back({blob, std::move(what)}); }

  // An optional [x, y] member: a numeric pair must lie within the limits (other shapes are the loader's).
  void CheckPosition(const json& owner, const char* key, const std::string& blob, const std::string& label) {
    if (!owner.contains(key) || !IsPair(owner[key])) return;
    if (auto bad = BadCoordinate(owner[key])) Add(blob, label + " has " + CoordinateFault(*bad));
  }

  void CheckBounds(const json& level) {
    if (!level.contains("bounds") || !level["bounds"].is_object()) return;
    CheckPosition(level["bounds"], "min", "", "bounds min");
    CheckPosition(level["bounds"], "max", "", "bounds max");
  }

  void CheckBlobs(const json& level) {
    if (!level.contains("blobs") || !level["blobs"].is_array() || level["blobs"].empty()) {
      Add("", "has no blobs");
      return;
    }
    const json& blobs = level["blobs"];
    // Too many blobs or points ends the check here, so no spline is built for them and the totals
    // are not judged.
    if (!CheckCounts(blobs)) return;
    for (size_t i = 0; i < blobs.size(); ++i) CheckBlob(blobs[i], i);
    CheckTotals();
  }

  // The blob and point counts, before anything is built from them.
  bool CheckCounts(const json& blobs) {
    if (blobs.size() > LevelLimits::MAX_BLOBS) {
      Add("", "has " + Count(blobs.size()) + " blobs, more than " + Count(LevelLimits::MAX_BLOBS));
      return false;
    }
    size_t points = 0;
    // Malformed blobs add nothing here; CheckBlob names them later.
    for (const json& b : blobs)
      if (b.is_object() && b.contains("points") && b["points"].is_array()) points += b["points"].size();
    if (points <= LevelLimits::MAX_POINTS_PER_LEVEL) return true;
    Add("", "has " + Count(points) + " points in all, more than " + Count(LevelLimits::MAX_POINTS_PER_LEVEL));
    return false;
  }

  void CheckBlob(const json& b, size_t index) {
    // The index stands in for a missing name, so the third blob is reported as blob2.
    std::string name = "blob" + std::to_string(index);
    if (b.is_object() && b.contains("name") && b["name"].is_string()) name = b["name"].get<std::string>();
    if (!b.is_object()) return Add(name, "is not an object");
    CheckPosition(b, "position", name, "position");
    CheckGroup(b, name);
    std::vector<Vec2> points;
    if (ReadPoints(b, name, points)) CheckShape(name, points);
  }

  void CheckGroup(const json& b, const std::string& name) {
    if (!b.contains("group") || !b["group"].is_number_integer()) return;
    const json& g = b["group"];
    const long long max = LevelLimits::MAX_GROUP;
    // An unsigned value is compared as unsigned, since 18446744073709551615 read as a signed
    // number would become -1 and pass. Negative numbers take the signed branch.
    const bool within = g.is_number_unsigned() ? g.get<unsigned long long>() <= static_cast<unsigned long long>(max)
                                               : g.get<long long>() >= -max && g.get<long long>() <= max;
    if (!within) Add(name, "group " + g.dump() + " is beyond ±" + std::to_string(LevelLimits::MAX_GROUP));
  }

  // The blob's points as the loader reads them (entries that are not [x, y] are dropped there);
  // false when the list is missing, too long, or holds a coordinate past the limits.
  bool ReadPoints(const json& b, const std::string& name, std::vector<Vec2>& points) {
    if (!b.contains("points") || !b["points"].is_array()) {
      Add(name, "has no points");
      return false;
    }
    const json& list = b["points"];
    if (list.size() > LevelLimits::MAX_POINTS_PER_BLOB) {
      Add(name, "has " + Count(list.size()) + " points, more than " + Count(LevelLimits::MAX_POINTS_PER_BLOB));
      return false;
    }
    // One message names the first bad point and a second counts the rest, so four bad points give
    // one detailed fault and "3 more points". The index is the place in the file's list, skipped
    // entries included.
    size_t bad = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!IsPair(list[i])) continue;
      auto v = BadCoordinate(list[i]);
      if (v && bad++ == 0) Add(name, "point " + std::to_string(i) + " has " + CoordinateFault(*v));
      if (!v) points.push_back({list[i][0].get<float>(), list[i][1].get<float>()});
    }
    if (bad == 2) Add(name, "1 more point has a coordinate past the limits");
    if (bad > 2) Add(name, Count(bad - 1) + " more points have coordinates past the limits");
    // One bad coordinate withholds the whole blob from the shape checks, as the remaining points
    // would describe a different outline.
    return bad == 0;
  }

  // The order matters: points that are too few or in a line are refused before a spline is built
  // from them, and the length is bounded before the curve is sampled for the collider and mesh.
  void CheckShape(const std::string& name, const std::vector<Vec2>& points) {
    // Counting stops at 3, so a result below that is the exact number the message needs.
    const int distinct = OutlineShape::DistinctPoints(points);
    if (distinct < 3)
      return Add(name, "has only " + std::to_string(distinct) + (distinct == 1 ? " distinct point" : " distinct points") +
                           "; a shape needs 3");
    if (OutlineShape::OnOneLine(points)) return Add(name, "has all its points on one line");
    const engine::ClosedSpline spline(points);
    const float length = spline.Length();
    // Written as a negated <= so that a NaN length is refused too.
    if (!(length <= LevelLimits::MAX_BLOB_LENGTH))
      return Add(name, "has an outline " + Number(length) + " world units long, more than " +
                           Number(LevelLimits::MAX_BLOB_LENGTH));
    // Only outlines within their own limit join the level's total.
    m_length += length;
    const std::vector<Vec2> outline = Blob::ColliderOutline(spline, length);
    if (outline.size() < 3)
      return Add(name, "has no collider: its outline is " + Number(length) + " world units long, under 1");
    // No return here: a crossing outline still has its mesh counted, so both faults can be
    // reported at once.
    if (OutlineShape::CrossesItself(outline)) Add(name, "has an outline that crosses itself");
    CheckMesh(name, spline);
  }

  void CheckMesh(const std::string& name, const engine::ClosedSpline& spline) {
    // Counts the points of the polyline without triangulating it, which keeps the check cheap.
    const size_t vertices = spline.Polyline(Blob::DEFAULT_ANGLE, Blob::DEFAULT_DISTANCE).size();
    // Added before the limit test, so an oversized mesh also weighs on the level's total.
    m_meshVertices += vertices;
    if (vertices > LevelLimits::MAX_MESH_VERTICES_PER_BLOB)
      Add(name, "would have a mesh of " + Count(vertices) + " vertices, more than " +
                    Count(LevelLimits::MAX_MESH_VERTICES_PER_BLOB));
  }

  // Catches levels whose blobs each pass alone but are too much together.
  void CheckTotals() {
    if (m_length > LevelLimits::MAX_LEVEL_LENGTH)
      Add("", "has outlines " + Number(m_length) + " world units long in all, more than " +
                  Number(LevelLimits::MAX_LEVEL_LENGTH));
    if (m_meshVertices > LevelLimits::MAX_MESH_VERTICES_PER_LEVEL)
      Add("", "would have meshes of " + Count(m_meshVertices) + " vertices in all, more than " +
                  Count(LevelLimits::MAX_MESH_VERTICES_PER_LEVEL));
  }

  std::vector<LevelFault> m_faults;
  double m_length = 0.0;      // world units, over the blobs measured so far
  size_t m_meshVertices = 0;  // over the blobs measured so far
};

}  // namespace

std::vector<LevelFault> LevelValidator::Check(const json& level) {
  try {
    // A fresh Checker for each call keeps totals and faults from carrying over between levels.
    return Checker().Run(level);
  } catch (const std::exception& e) {  // the reads above are guarded; this keeps the promise regardless
    // Faults found before the exception are lost with the Checker, and this single one replaces
    // them.
    return {LevelFault{"", std::string("could not be read: ") + e.what()}};
  }
}

std::string LevelValidator::Describe(const std::string& id, const LevelFault& fault) {
  return "Level " + id + (fault.blob.empty() ? "" : " blob " + fault.blob) + ": " + fault.what;
}

std::optional<Vec2> LevelValidator::ReadVec2(const json& j) {
  // IsPair guards BadCoordinate, and the range test is made on doubles before narrowing to float.
  if (!IsPair(j) || BadCoordinate(j)) return std::nullopt;
  return Vec2{j[0].get<float>(), j[1].get<float>()};
}
