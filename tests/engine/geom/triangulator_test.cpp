// Triangulation: filled areas match the outline's, either winding through TriangulateClosed,
// errors leave the result empty with a readable text, self-intersections do not crash.
#include "engine/geom/triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/geom/closed_spline.h"
#include "geom_test_shapes.h"

namespace {

using engine::Triangles;
using engine::Triangulator;
using engine::Vec2;

// Sum of the triangles' signed areas; also checks each one is counter-clockwise and well formed.
double TrianglesArea(const Triangles& tris) {
  EXPECT_EQ(tris.indices.size() % 3, 0u);
  double area = 0.0;
  for (size_t i = 0; i + 2 < tris.indices.size(); i += 3) {
    for (size_t k = 0; k < 3; ++k) EXPECT_LT(tris.indices[i + k], tris.vertices.size());
    if (tris.indices[i + 2] >= tris.vertices.size()) return 0.0;
    Vec2 a = tris.vertices[tris.indices[i]];
    Vec2 b = tris.vertices[tris.indices[i + 1]];
    Vec2 c = tris.vertices[tris.indices[i + 2]];
    double twice = double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y);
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
    const double area = geom_test::Shoelace(shape.ccw);
    for (bool reverse : {false, true}) {
      SCOPED_TRACE(testing::Message() << shape.name << (reverse ? " clockwise" : " counter-clockwise"));
      std::vector<Vec2> outline = reverse ? geom_test::Reversed(shape.ccw) : shape.ccw;
      Triangulator tri;
      Triangles tris;
      ASSERT_TRUE(tri.TriangulateClosed(outline, tris)) << tri.ErrorText();
      EXPECT_TRUE(tri.ErrorText().empty());
      EXPECT_NEAR(TrianglesArea(tris), area, 1e-4);
      EXPECT_EQ(tris.TriangleCount(), static_cast<int>(shape.ccw.size()) - 2);
      // no crossings: the vertices are the outline's points, counter-clockwise whichever way it came
      EXPECT_EQ(tris.vertices, shape.ccw);
    }
  }
}

TEST(TriangulatorTest, PositiveWindingRefusesAClockwiseOutline) {
  Triangulator tri;
  Triangles tris;
  ASSERT_TRUE(tri.Triangulate(geom_test::Star(), tris));
  EXPECT_GT(tris.TriangleCount(), 0);
  EXPECT_FALSE(tri.Triangulate(geom_test::Reversed(geom_test::Star()), tris));
  EXPECT_NE(tri.ErrorText().find("clockwise"), std::string::npos) << tri.ErrorText();
  EXPECT_TRUE(tris.vertices.empty());
  EXPECT_TRUE(tris.indices.empty());
}

TEST(TriangulatorTest, BadOutlinesGiveAnErrorAndAnEmptyResult) {
  struct Case {
    const char* name;
    std::vector<Vec2> outline;
    const char* text;
  };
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
    Triangles tris;
    tris.vertices.resize(3);  // stale content from an earlier build
    tris.indices = {0, 1, 2};
    EXPECT_FALSE(tri.TriangulateClosed(c.outline, tris));
    EXPECT_NE(tri.ErrorText().find(c.text), std::string::npos) << tri.ErrorText();
    EXPECT_TRUE(tris.vertices.empty());
    EXPECT_TRUE(tris.indices.empty());
  }
}

TEST(TriangulatorTest, BowTieFillsItsCounterClockwiseLobe) {
  // crosses itself at (1, 1): the lower lobe runs counter-clockwise, the upper one clockwise
  const std::vector<Vec2> bowTie = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
  Triangulator tri;
  Triangles tris;
  bool ok = tri.Triangulate(bowTie, tris);
  ASSERT_TRUE(ok) << tri.ErrorText();
  EXPECT_NEAR(TrianglesArea(tris), 1.0, 1e-5);  // the crossing came back as a new vertex
  ASSERT_EQ(tris.vertices.size(), bowTie.size() + 1);
  EXPECT_NEAR(tris.vertices.back().x, 1.0f, 1e-6f);  // after the outline's own points
  EXPECT_NEAR(tris.vertices.back().y, 1.0f, 1e-6f);
}

TEST(TriangulatorTest, AnErrorIsClearedByTheNextSuccess) {
  Triangulator tri;
  Triangles tris;
  EXPECT_FALSE(tri.Triangulate({}, tris));
  EXPECT_FALSE(tri.ErrorText().empty());
  EXPECT_TRUE(tri.Triangulate(geom_test::CShape(), tris));
  EXPECT_TRUE(tri.ErrorText().empty());
}

TEST(TriangulatorTest, SplinePolylineTrianglesCoverTheSplineArea) {
  // blob outlines run clockwise
  engine::ClosedSpline spline(geom_test::Reversed(geom_test::Star()));
  std::vector<Vec2> line = spline.Polyline(3.5f, 0.05f);
  Triangulator tri;
  Triangles tris;
  ASSERT_TRUE(tri.TriangulateClosed(line, tris)) << tri.ErrorText();
  EXPECT_NEAR(TrianglesArea(tris), geom_test::Shoelace(geom_test::Reversed(line)), 1e-4);
  // the chords cut inside convex bulges and outside concave ones by at most the tolerance
  EXPECT_NEAR(TrianglesArea(tris), -spline.SignedArea(), 0.05 * spline.Length());
}

}  // namespace
