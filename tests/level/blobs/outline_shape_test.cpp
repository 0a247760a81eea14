// The plane tests behind the level check: distinct points, points on one line, and loops that cross,
// touch or overlap themselves, down to outlines of thousands of evenly spaced points.
#include "level/blobs/outline_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Clockwise points over `turns` laps. With 15001 points and two laps, one lap is 7500.5 steps, so
// the second lap falls halfway between the points of the first and no point repeats.
std::vector<Vec2> Circle(float radius, int count, float turns = 1.0f) {
  std::vector<Vec2> points;
  for (int i = 0; i < count; ++i) {
    const double a = -2.0 * std::numbers::pi * turns * i / count;
    points.push_back({static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))});
  }
  return points;
}

// `crosses` is the expected answer for the closed loop, in which the last point joins the first.
struct LoopCase {
  std::string name;
  std::vector<Vec2> loop;
  bool crosses;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class OutlineCrossingTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(OutlineCrossingTest, FindsEveryMeetingOfEdgesThatAreNotNeighbours) {
  EXPECT_EQ(OutlineShape::CrossesItself(GetParam().loop), GetParam().crosses);
}

// The 15000-point circle has points about 0.126 apart, so near neighbours must not be taken for a
// meeting. The loop holding NaN expects true: an outline that can't be judged counts as crossing.
INSTANTIATE_TEST_SUITE_P(
    Loops, OutlineCrossingTest,
    ::testing::Values(LoopCase{"square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false},
                      LoopCase{"bowtie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
                      LoopCase{"concave", {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {2, 3}}, false},
                      // A vertex resting on an edge across the loop: a touch is a meeting.
                      LoopCase{"touch", {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {2, 4}, {1, 0}}, true},
                      // Two edges along the same line, overlapping.
                      LoopCase{"overlap", {{0, 0}, {0, 2}, {3, 2}, {3, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 0}}, true},
                      LoopCase{"collider", Circle(300.0f, 15000), false},
                      LoopCase{"twice round", Circle(300.0f, 15001, 2.0f), true},
                      LoopCase{"not a number", {{0, 0}, {0, std::numeric_limits<float>::quiet_NaN()}, {1, 1}, {1, 0}},
                               true}),
    [](const auto& info) {
      // GoogleTest allows no spaces in test names, so "twice round" becomes "twice_round".
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(OutlineShapeTest, CountsDistinctPointsUpToTheAskedNumber) {
  const std::vector<Vec2> repeats = {{0, 0}, {0, 0}, {1, 1}, {0, 0}, {1, 1}};
  EXPECT_EQ(OutlineShape::DistinctPoints(repeats), 2);
  // Without a second argument the count stops at 3, enough to tell whether a shape is possible;
  // with 100 asked for, all ten are counted.
  EXPECT_EQ(OutlineShape::DistinctPoints(Circle(1.0f, 10)), 3);
  EXPECT_EQ(OutlineShape::DistinctPoints(Circle(1.0f, 10), 100), 10);
  EXPECT_EQ(OutlineShape::DistinctPoints({}), 0);
}

TEST(OutlineShapeTest, PointsOnOneLineAtAnyScaleAndOrder) {
  // 0.1f, 0.2f and 0.3f are rounded, so the points are not exactly in line and the test needs a
  // tolerance.
  EXPECT_TRUE(OutlineShape::OnOneLine(std::vector<Vec2>{{0, 0}, {3, 0.3f}, {1, 0.1f}, {2, 0.2f}}));
  EXPECT_TRUE(OutlineShape::OnOneLine(std::vector<Vec2>{{9000, -9000}, {-9000, 9000}, {1234.5f, -1234.5f}}));
  EXPECT_TRUE(OutlineShape::OnOneLine(std::vector<Vec2>{{1, 1}, {1, 1}, {1, 1}}));
  EXPECT_FALSE(OutlineShape::OnOneLine(std::vector<Vec2>{{0, 0}, {3, 0}, {1, 0.01f}}));
  EXPECT_FALSE(OutlineShape::OnOneLine(Circle(0.01f, 3)));
}

}  // namespace
