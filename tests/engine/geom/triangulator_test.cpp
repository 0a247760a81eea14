// Triangulation: filled areas match the outline's, either winding through TriangulateClosed,
// errors leave the mesh empty with a readable text, self-intersections do not crash.
#include "engine/geom/triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/geom/closed_spline.h"
#include "geom_test_shapes.h"

namespace {

using engine::Mesh;
using engine::Triangulator;
using engine::Vec2;

// Sum of the triangles' signed areas; also checks each one is counter-clockwise and well formed.
double MeshArea(const Mesh& mesh) {
  EXPECT_EQ(mesh.indices.size() % 3, 0u);
  double area = 0.0;
  // The bound i + 2 leaves out an incomplete last triple, so a wrong index count is reported above
  // without reading past the end.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    for (size_t k = 0; k < 3; ++k) EXPECT_LT(mesh.indices[i + k], mesh.vertices.size());
    if (mesh.indices[i + 2] >= mesh.vertices.size()) return 0.0;
    engine::Vec3 a = mesh.vertices[mesh.indices[i]].position;
    engine::Vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
    engine::Vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
    // Cross product of two edges, twice the signed area and positive when counter-clockwise. For
    // (0,0), (3,0), (3,3) it is 3 * 3 - 3 * 0 = 9, so the triangle adds 4.5.
    double twice = double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y);
    // The small negative margin lets triangles of zero area through.
    EXPECT_GE(twice, -1e-9) << "triangle " << i / 3 << " is clockwise";
    area += 0.5 * twice;
  }
  return area;
}

// `ccw` must be counter-clockwise: the expected area is taken from it with its sign, and the
// clockwise variant is made by reversing it.
struct Shape {
  const char* name;
  std::vector<Vec2> ccw;
};

// The square and the circle are convex; the C and the star have inward corners, where a simple fan
// of triangles could spill outside the outline.
std::vector<Shape> Shapes() {
  return {{"square", {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
          {"C", geom_test::CShape()},
          {"star", geom_test::Star()},
          {"circle", geom_test::Circle(40, 2.0f, {5, 5})}};
}

TEST(TriangulatorTest, EitherWindingFillsTheOutlineArea) {
  for (const Shape& shape : Shapes()) {
    // Taken from the counter-clockwise points for both windings, since the mesh must come out the
    // same way round whichever way the outline ran.
    const double area = geom_test::Shoelace(shape.ccw);
    for (bool reverse : {false, true}) {
      SCOPED_TRACE(testing::Message() << shape.name << (reverse ? " clockwise" : " counter-clockwise"));
      std::vector<Vec2> outline = reverse ? geom_test::Reversed(shape.ccw) : shape.ccw;
      Triangulator tri;
      Mesh mesh;
      ASSERT_TRUE(tri.TriangulateClosed(outline, mesh)) << tri.ErrorText();
      EXPECT_TRUE(tri.ErrorText().empty());
      EXPECT_NEAR(MeshArea(mesh), area, 1e-4);
      // A simple outline of n points splits into n - 2 triangles when no vertex is added: 2 for
      // the square, 6 for the C, 8 for the star, 38 for the circle.
      EXPECT_EQ(mesh.TriangleCount(), static_cast<int>(shape.ccw.size()) - 2);
      for (const engine::Vertex& v : mesh.vertices) {
        EXPECT_EQ(v.position.z, 0.0f);
        EXPECT_EQ(v.uv, Vec2{});
        EXPECT_EQ(v.color, engine::Rgba::White());
      }
    }
  }
}

TEST(TriangulatorTest, PositiveWindingRefusesAClockwiseOutline) {
  Triangulator tri;
  Mesh mesh;
  // A successful build comes first so that the refused one has real content to clear.
  ASSERT_TRUE(tri.Triangulate(geom_test::Star(), mesh));
  EXPECT_GT(mesh.TriangleCount(), 0);
  // Read after the good build, so only the refused call can raise it further.
  const uint64_t version = mesh.Version();
  EXPECT_FALSE(tri.Triangulate(geom_test::Reversed(geom_test::Star()), mesh));
  EXPECT_NE(tri.ErrorText().find("clockwise"), std::string::npos) << tri.ErrorText();
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
  EXPECT_GT(mesh.Version(), version);  // the device learns the mesh went empty
}

TEST(TriangulatorTest, BadOutlinesGiveAnErrorAndAnEmptyMesh) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    const char* text;
  };
  // The first two fail on their count. The next two have enough points but enclose nothing. The
  // last has its NaN at index 2, counted from zero, and the text must name that point.
  const Case cases[] = {
      {"none", {}, "at least 3"},
      {"two", {{0, 0}, {1, 0}}, "at least 3"},
      {"line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "no area"},
      {"same point", {{1, 1}, {1, 1}, {1, 1}}, "no area"},
      {"not a number", {{0, 0}, {1, 0}, {NAN, 1}, {0, 1}}, "point 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Triangulator tri;
    Mesh mesh;
    mesh.vertices.resize(3);  // stale content from an earlier build
    mesh.indices = {0, 1, 2};
    EXPECT_FALSE(tri.TriangulateClosed(c.outline, mesh));
    // Only a fragment is matched, so the rest of the wording can change freely.
    EXPECT_NE(tri.ErrorText().find(c.text), std::string::npos) << tri.ErrorText();
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
  }
}

TEST(TriangulatorTest, BowTieFillsItsCounterClockwiseLobe) {
  // crosses itself at (1, 1): the lower lobe runs counter-clockwise, the upper one clockwise
  const std::vector<Vec2> bowTie = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
  Triangulator tri;
  Mesh mesh;
  bool ok = tri.Triangulate(bowTie, mesh);
  ASSERT_TRUE(ok) << tri.ErrorText();
  // The lower lobe (0,0), (2,0), (1,1) has base 2 and height 1, so area 1. Filling both lobes
  // would give 2, and the signed area of the whole outline is 0.
  EXPECT_NEAR(MeshArea(mesh), 1.0, 1e-5);  // the crossing came back as a new vertex
  EXPECT_GT(mesh.vertices.size(), bowTie.size());
}

TEST(TriangulatorTest, AnErrorIsClearedByTheNextSuccess) {
  Triangulator tri;
  Mesh mesh;
  // One triangulator serves both calls, because the error text is state that outlives a call.
  EXPECT_FALSE(tri.Triangulate({}, mesh));
  EXPECT_FALSE(tri.ErrorText().empty());
  EXPECT_TRUE(tri.Triangulate(geom_test::CShape(), mesh));
  EXPECT_TRUE(tri.ErrorText().empty());
}

TEST(TriangulatorTest, SplinePolylineMeshCoversTheSplineArea) {
  // blob outlines run clockwise
  engine::ClosedSpline spline(geom_test::Reversed(geom_test::Star()));
  std::vector<Vec2> line = spline.Polyline(3.5f, 0.05f);
  Triangulator tri;
  Mesh mesh;
  ASSERT_TRUE(tri.TriangulateClosed(line, mesh)) << tri.ErrorText();
  // The polyline keeps the spline's clockwise direction, so it is reversed to give a positive area
  // to compare with. The same reason puts the minus sign before SignedArea below, where the
  // allowance is a strip as wide as the tolerance along the whole curve.
  EXPECT_NEAR(MeshArea(mesh), geom_test::Shoelace(geom_test::Reversed(line)), 1e-4);
  // the chords cut inside convex bulges and outside concave ones by at most the tolerance
  EXPECT_NEAR(MeshArea(mesh), -spline.SignedArea(), 0.05 * spline.Length());
}

}  // namespace
