// Every level the catalog names, and the tutorial: each blob is a proper closed shape that meshes,
// runs so that its left normal points out, lies inside the level's authored bounds, keeps clear of
// its neighbours, and the groups come in runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/resource_load.h"
#include "engine/geom/closed_spline.h"
#include "engine/geom/triangulator.h"

namespace {

using engine::Vec2;

std::vector<std::string> LevelIds() {
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  std::vector<std::string> ids = {"tutorial"};
  auto catalog = engine::Resources::LoadJson("inventory");
  if (!catalog) return ids;
  for (const auto& item : (*catalog)["m_catalog"]["Catalog"])
    if (item.value("ItemClass", "") == "level") ids.push_back(item["Id"]);
  return ids;
}

struct LoadedBlob {
  std::string name;
  Vec2 position;
  int group = 0;
  engine::ClosedSpline spline;
  std::vector<Vec2> outline;  // world space, coarse
};

Vec2 ReadVec2(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const float d1 = Vec2::Cross(b - a, c - a), d2 = Vec2::Cross(b - a, d - a);
  const float d3 = Vec2::Cross(d - c, a - c), d4 = Vec2::Cross(d - c, b - c);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool SelfIntersects(const std::vector<Vec2>& loop) {
  const size_t n = loop.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the seam
      if (SegmentsCross(loop[i], loop[(i + 1) % n], loop[j], loop[(j + 1) % n])) return true;
    }
  return false;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(Vec2::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-9f), 0.0f, 1.0f);
  return Vec2::Distance(p, a + ab * t);
}

float Gap(const LoadedBlob& a, const LoadedBlob& b) {
  float best = 1e9f;
  for (Vec2 p : a.outline)
    for (size_t i = 0; i < b.outline.size(); ++i)
      best = std::min(best, DistanceToSegment(p, b.outline[i], b.outline[(i + 1) % b.outline.size()]));
  return best;
}

class LevelContentTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelContentTest, BlobsAreSoundShapesInsideTheBoundsInGroupRuns) {
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  const std::string id = GetParam();
  auto json = engine::Resources::LoadJson("Levels/" + id);
  ASSERT_TRUE(json) << "no level asset for " << id;
  const Vec2 boundsMin = ReadVec2((*json)["bounds"]["min"]);
  const Vec2 boundsMax = ReadVec2((*json)["bounds"]["max"]);

  std::vector<LoadedBlob> blobs;
  for (const auto& b : (*json)["blobs"]) {
    LoadedBlob blob;
    blob.name = b["name"];
    blob.position = ReadVec2(b["position"]);
    blob.group = b["group"];
    std::vector<Vec2> points;
    for (const auto& p : b["points"]) points.push_back(ReadVec2(p));
    ASSERT_GT(points.size(), 2u) << id << "/" << blob.name;
    blob.spline.SetControlPoints(points);
    blobs.push_back(std::move(blob));
  }
  ASSERT_FALSE(blobs.empty()) << id;

  for (LoadedBlob& blob : blobs) {
    const std::string where = id + "/" + blob.name;
    // Meshes with the blob's own tolerances.
    engine::Triangles triangles;
    engine::Triangulator triangulator;
    EXPECT_TRUE(triangulator.TriangulateClosed(blob.spline.Polyline(3.5f, 0.05f), triangles))
        << where << ": " << triangulator.ErrorText();
    EXPECT_GT(triangles.TriangleCount(), 0) << where;
    // The left normal (-t.y, t.x) points out: the outline runs clockwise.
    EXPECT_FALSE(blob.spline.IsCounterClockwise()) << where;
    const Vec2 p = blob.spline.PositionAt(0.3f), t = blob.spline.TangentAt(0.3f);
    const Vec2 centroid = [&] {
      Vec2 sum;
      for (float s = 0; s < 1.0f; s += 0.01f) sum += blob.spline.PositionAt(s);
      return sum / 100.0f;
    }();
    EXPECT_GT(Vec2::Dot(Vec2{-t.y, t.x}, p - centroid), 0.0f) << where;
    // Inside the authored bounds.
    const engine::Rect r = blob.spline.Bounds();
    EXPECT_GE(blob.position.x + r.x, boundsMin.x - 1e-3f) << where;
    EXPECT_GE(blob.position.y + r.y, boundsMin.y - 1e-3f) << where;
    EXPECT_LE(blob.position.x + r.x + r.width, boundsMax.x + 1e-3f) << where;
    EXPECT_LE(blob.position.y + r.y + r.height, boundsMax.y + 1e-3f) << where;
    // A soft shape: its outline never crosses itself.
    for (Vec2 q : blob.spline.Polyline(10.0f, 0.1f)) blob.outline.push_back(blob.position + q);
    EXPECT_FALSE(SelfIntersects(blob.outline)) << where;
  }

  // Groups come in runs: once a group number is left behind it never comes back.
  std::set<int> finished;
  for (size_t i = 0; i < blobs.size(); ++i) {
    EXPECT_FALSE(finished.count(blobs[i].group)) << id << ": group " << blobs[i].group << " comes back";
    if (i + 1 < blobs.size() && blobs[i + 1].group != blobs[i].group) finished.insert(blobs[i].group);
  }

  // Neighbours keep apart (no blob touches another) and none is stranded beyond a jump.
  constexpr float MIN_GAP = 1.0f, MAX_NEAREST_GAP = 5.0f;
  for (size_t i = 0; i < blobs.size(); ++i) {
    float nearest = 1e9f;
    for (size_t j = 0; j < blobs.size(); ++j) {
      if (i == j) continue;
      if (Vec2::Distance(blobs[i].position, blobs[j].position) > 20.0f) continue;
      const float gap = Gap(blobs[i], blobs[j]);
      EXPECT_GE(gap, MIN_GAP) << id << ": " << blobs[i].name << " and " << blobs[j].name;
      nearest = std::min(nearest, gap);
    }
    if (blobs.size() > 1) {
      EXPECT_LE(nearest, MAX_NEAREST_GAP) << id << ": " << blobs[i].name << " is stranded";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalog, LevelContentTest, ::testing::ValuesIn(LevelIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
