// The vector helpers, and where they differ from the float ones.
#include "util/extensions/extensions_vector.h"

#include <gtest/gtest.h>

#include "util/extensions/extensions_float.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using V = Qel::ExtensionsVector;

// Checks the vector helpers by fixed inputs and worked results, one group of helpers per test and
// with no shared state. Results that pass through trigonometry, powers or a square root are
// compared within a tolerance, while plain component work is compared exactly. Several cases sit
// right on a boundary, and those pin down which side the boundary belongs to.
TEST(ExtensionsVectorTest, ToDegreesRunsFromMinus180To180) {
  struct Case {
    Vec2 v;
    float degrees;
  };
  const Case cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, -90}, {{1, 1}, 45}};
  for (const Case& c : cases) EXPECT_NEAR(V::ToDegrees(c.v), c.degrees, 1e-4f) << c.v.x << "," << c.v.y;
}

TEST(ExtensionsVectorTest, IsInRangeIsStrict) {
  struct Case {
    Vec2 a, b;
    float radius;
    bool inRange;
  };
  // The points (0,0) and (3,4) are exactly 5 apart, so radius 5 is out of range and 5.01 is in.
  // Identical points with radius 0 are out for the same reason, since 0 is not less than 0.
  const Case cases[] = {{{0, 0}, {3, 4}, 5, false}, {{0, 0}, {3, 4}, 5.01f, true}, {{1, 1}, {1, 1}, 0, false},
                        {{1, 1}, {1, 1}, 0.1f, true}};
  for (const Case& c : cases) EXPECT_EQ(V::IsInRange(c.a, c.b, c.radius), c.inRange) << c.radius;
  EXPECT_FLOAT_EQ(V::DistanceToSquared({0, 0}, {3, 4}), 25.0f);
  EXPECT_FLOAT_EQ(V::Dot({1, 2}, {3, 4}), 11.0f);
}

TEST(ExtensionsVectorTest, DampToTargetDoesNotClampItsFactor) {
  // A negative dt would step backwards; the float form refuses, the vector form follows the formula.
  EXPECT_FLOAT_EQ(Qel::ExtensionsFloat::DampToTarget(0, 10, 0.5f, -1.0f / 60.0f), 0.0f);
  // The expected numbers fit a factor of 1 - 0.5^(60 * dt): one frame back gives 1 - 2 = -1, hence
  // -10, and one frame forward gives 0.5, half of the way.
  Vec2 away = V::DampToTarget({0, 0}, {10, 0}, 0.5f, -1.0f / 60.0f);
  EXPECT_NEAR(away.x, -10.0f, 1e-3f);
  Vec2 half = V::DampToTarget({0, 0}, {10, -4}, 0.5f, 1.0f / 60.0f);
  EXPECT_NEAR(half.x, 5.0f, 1e-4f);
  EXPECT_NEAR(half.y, -2.0f, 1e-4f);
}

TEST(ExtensionsVectorTest, ClampScalesDownOnlyLongerVectors) {
  // Length 10 is scaled by 5/10, which keeps the direction.
  Vec2 longer = V::Clamp({6, 8}, 5);
  EXPECT_NEAR(longer.x, 3.0f, 1e-5f);
  EXPECT_NEAR(longer.y, 4.0f, 1e-5f);
  EXPECT_EQ(V::Clamp({0.3f, 0.4f}, 5), Vec2(0.3f, 0.4f));
  // A vector exactly at the limit must come back unchanged, hence the exact comparison.
  EXPECT_EQ(V::Clamp({3, 4}, 5), Vec2(3, 4));
}

TEST(ExtensionsVectorTest, ComponentsAndConversions) {
  EXPECT_EQ(V::ToVector3({1, 2}), Vec3(1, 2, 0));
  EXPECT_EQ(V::ToVector2({1, 2, 3}), Vec2(1, 2));
  EXPECT_EQ(V::AddY(Vec2{1, 2}, 3), Vec2(1, 5));
  EXPECT_EQ(V::AddY(Vec3{1, 2, 3}, 3), Vec3(1, 5, 3));
  EXPECT_EQ(V::SetX({1, 2, 3}, 9), Vec3(9, 2, 3));
  EXPECT_EQ(V::SetY({1, 2, 3}, 9), Vec3(1, 9, 3));
  EXPECT_EQ(V::SetZ({1, 2, 3}, 9), Vec3(1, 2, 9));
  // A t of 1.5 runs past the end, 2 * 1.5 = 3 and 4 * 1.5 = 6, so Lerp must not clamp t.
  EXPECT_EQ(V::Lerp(Vec2{0, 0}, Vec2{2, 4}, 1.5f), Vec2(3, 6));
  EXPECT_EQ(V::Lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), Vec3(1, 2, 3));
  Vec3 mid = V::LerpHalfCos(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f);
  EXPECT_NEAR(mid.z, 3.0f, 1e-5f);
}

}  // namespace
