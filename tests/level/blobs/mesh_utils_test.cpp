// A blob's mesh: the triangulator's triangles as flat, white, untextured vertices, or no mesh (the
// reason logged) when the shape does not fill.
#include "level/blobs/mesh_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/geom/closed_spline.h"
#include "engine/geom/triangulator.h"

namespace {

using engine::Vec2;

// The radius is 3 + 0.5 * sin(3a). With steps of 30 degrees it runs 3, 2.5, 3, 3.5 and repeats,
// which gives a curved outline with three lobes, still clockwise and free of crossings.
std::vector<Vec2> ClockwiseWobble() {
  std::vector<Vec2> points;
  for (int i = 0; i < 12; ++i) {
    float a = -2.0f * engine::PI * i / 12.0f;
    points.push_back(Vec2{std::cos(a), std::sin(a)} * (3.0f + 0.5f * std::sin(3.0f * a)));
  }
  return points;
}

TEST(MeshUtilsTest, TheMeshIsTheTriangulatorsTrianglesFlatWhiteAndUntextured) {
  engine::ClosedSpline spline(ClockwiseWobble());
  auto mesh = MeshUtils::GenerateMesh(spline, 3.5f, 0.05f);
  ASSERT_NE(mesh, nullptr);
  // The expected mesh is made separately from the same spline and the same two numbers; different
  // numbers would give another polyline and so other vertices.
  engine::Triangles expected;
  engine::Triangulator triangulator;
  ASSERT_TRUE(triangulator.TriangulateClosed(spline.Polyline(3.5f, 0.05f), expected));
  // Must hold before the loop, which reads both vertex lists by one index.
  ASSERT_EQ(mesh->vertices.size(), expected.vertices.size());
  EXPECT_EQ(mesh->indices, expected.indices);
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    const engine::Vertex& v = mesh->vertices[i];
    EXPECT_EQ(v.position, (engine::Vec3{expected.vertices[i].x, expected.vertices[i].y, 0.0f})) << i;
    EXPECT_EQ(v.uv, Vec2{}) << i;
    EXPECT_EQ(v.color, engine::Rgba::White()) << i;
  }
}

TEST(MeshUtilsTest, AShapeThatDoesNotFillGivesNoMeshAndLogsWhy) {
  engine::LogCapture capture;
  // Four points on the x axis enclose no area, so there is nothing to triangulate. The label
  // passed in must lead the logged line.
  engine::ClosedSpline line(std::vector<Vec2>{{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  EXPECT_EQ(MeshUtils::GenerateMesh(line, 3.5f, 0.05f, "level 3/blob 2"), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "level 3/blob 2: Triangulator:"));
}

}  // namespace
