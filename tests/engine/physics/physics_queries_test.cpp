// Queries: the nearest outline point, raycasts with their normals, and the overlap tests.
#include <array>

#include "engine/core/log.h"
#include "engine/physics/physics_2d.h"
#include "physics_test_fixture.h"

namespace physics_test {
namespace {

// Places a few static shapes, asks the world one question at a time and compares the answer with
// points worked out by hand. Tables of cases feed parameterised tests that run once per entry on a
// fresh world, while plain tests cover transforms, layer masks and full buffers. Outlines are
// lines without an area for ClosestPoint, Raycast and OverlapCircle, but OverlapPoint does count
// the inside of a loop. No test here calls Step, so queries must pick up moved objects and changed
// layers by themselves.
struct ClosestCase {
  Vec2 from;
  Vec2 expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in ClosestCase's
// namespace to show the case in failure messages.
void PrintTo(const ClosestCase& c, std::ostream* os) { *os << "from (" << c.from.x << ", " << c.from.y << ")"; }

class ClosestPointOnASquareLoop : public PhysicsTest, public ::testing::WithParamInterface<ClosestCase> {};

TEST_P(ClosestPointOnASquareLoop, IsOnTheOutlineFromOutsideAndInside) {
  SceneObject* blob = MakeBlob("square", {0, 0}, SquarePath(1.0f));
  auto* collider = blob->GetComponent<PolygonCollider2D>();
  std::optional<Vec2> p = world.ClosestPoint(*collider, GetParam().from);
  ASSERT_TRUE(p);
  ExpectNear(*p, GetParam().expected, 1e-5f);
  // The same answer by way of the collider and of Physics2D.
  ExpectNear(*collider->ClosestPoint(GetParam().from), GetParam().expected, 1e-5f);
  // The static form takes no world: it goes to the current one, which is the fixture's.
  ExpectNear(*Physics2D::ClosestPoint(*collider, GetParam().from), GetParam().expected, 1e-5f);
}

// From (0.5, 0.2) the right side is 0.5 away and the top 0.8, so the answer is (1, 0.2); from (2,
// 2) the corner is nearer than the rest of either side.
INSTANTIATE_TEST_SUITE_P(Points, ClosestPointOnASquareLoop,
                         ::testing::Values(ClosestCase{{3, 0}, {1, 0}}, ClosestCase{{2, 2}, {1, 1}},
                                           ClosestCase{{-0.2f, -4}, {-0.2f, -1}},
                                           ClosestCase{{0.5f, 0.2f}, {1, 0.2f}},      // inside, nearest the right side
                                           ClosestCase{{-0.1f, -0.7f}, {-0.1f, -1}},  // inside, nearest the bottom
                                           ClosestCase{{1, 0.5f}, {1, 0.5f}}));       // on the outline

TEST_F(PhysicsTest, ClosestPointFollowsTheObjectsPlacementRotationAndScale) {
  SceneObject* blob = MakeBlob("square", {10, 5}, SquarePath(1.0f));
  blob->GetTransform().SetEulerAngles({0, 0, 45});
  blob->GetTransform().SetLocalScale({2, 2, 1});
  auto* collider = blob->GetComponent<PolygonCollider2D>();
  // Scaled to half-size 2 and turned 45°: a corner now points along +x, 2√2 from the centre.
  float corner = 2.0f * std::sqrt(2.0f);
  ExpectNear(*world.ClosestPoint(*collider, {20, 5}), {10 + corner, 5}, 1e-4f);
}

TEST_F(PhysicsTest, ClosestPointOnSolidShapesIsOnTheirBoundaryToo) {
  SceneObject* box = MakeBlob("box", {0, 0}, SquarePath(1.0f), PolygonCollider2D::Mode::Solid);
  // A point inside a solid is not its own closest point: (0.6, 0) is 0.4 from the right side and
  // goes to (1, 0).
  ExpectNear(*world.ClosestPoint(*box->GetComponent<PolygonCollider2D>(), {0.6f, 0}), {1, 0}, 1e-5f);
  SceneObject* disc = SceneObject::Create("disc");
  disc->GetTransform().SetPosition({5, 0, 0});
  // The offset adds to the object's position, so the circle's centre is (6, 0) and its right edge
  // is at x = 8.
  auto* circle = disc->AddComponent<CircleCollider2D>(2.0f, Vec2{1, 0});
  ExpectNear(*world.ClosestPoint(*circle, {6, 10}), {6, 2}, 1e-5f);
  ExpectNear(*world.ClosestPoint(*circle, {6.5f, 0}), {8, 0}, 1e-5f);  // from inside
}

struct RayCase {
  const char* what;
  Vec2 origin;
  Vec2 direction;
  Vec2 point;
  Vec2 normal;
};

// A "U" open to the top: the notch between x = -1 and 1 goes down to y = 0.
std::vector<Vec2> UPath() { return {{-3, -2}, {3, -2}, {3, 2}, {1, 2}, {1, 0}, {-1, 0}, {-1, 2}, {-3, 2}}; }

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.what; }

class RaycastOnAConcaveLoop : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastOnAConcaveLoop, HitsTheNearestEdgeWithTheNormalFacingTheOrigin) {
  SceneObject* blob = MakeBlob("u", {0, 0}, UPath());
  const RayCase& c = GetParam();
  std::optional<RaycastHit2D> hit = world.Raycast(c.origin, c.direction, 20.0f);
  ASSERT_TRUE(hit) << c.what;
  EXPECT_EQ(hit->collider, blob->GetComponent<PolygonCollider2D>());
  ExpectNear(hit->point, c.point, 1e-4f);
  ExpectNear(hit->normal, c.normal, 1e-4f);
  EXPECT_NEAR(hit->distance, Vec2::Distance(c.origin, c.point), 1e-4f);
  // Fraction is the share of the maximum distance passed above, 20: the ray down into the notch
  // travels 5, giving 0.25.
  EXPECT_NEAR(hit->fraction, hit->distance / 20.0f, 1e-5f);
}

// The direction {2, 0} has length 2 yet the hit must report distance 3, so the length does not
// scale the result; its fraction is 3 / 20 = 0.15. From inside the loop the normal is (0, -1),
// back towards the origin, not outwards.
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastOnAConcaveLoop,
    ::testing::Values(RayCase{"down into the notch", {0, 5}, {0, -1}, {0, 0}, {0, 1}},
                      RayCase{"across the notch to its inner wall", {-0.5f, 1}, {1, 0}, {1, 1}, {-1, 0}},
                      RayCase{"from the left side", {-6, -1}, {2, 0}, {-3, -1}, {-1, 0}},
                      RayCase{"from inside the loop", {2, -1}, {0, 1}, {2, 2}, {0, -1}},
                      RayCase{"starting on the outline", {0, 0}, {0, -1}, {0, 0}, {0, 1}}));

TEST_F(PhysicsTest, ARayHitsACircleWithTheOutwardNormal) {
  SceneObject* disc = SceneObject::Create("disc");
  disc->AddComponent<CircleCollider2D>(1.0f);
  std::optional<RaycastHit2D> hit = world.Raycast({-5, 0}, {1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  ExpectNear(hit->point, {-1, 0}, 1e-4f);
  ExpectNear(hit->normal, {-1, 0}, 1e-4f);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit->fraction, 0.4f, 1e-5f);
  // The ray runs through the centre and meets the circle at about (0.71, 0.71).
  hit = world.Raycast({3, 3}, {-1, -1}, 10.0f);  // 45° down onto the top right
  ASSERT_TRUE(hit);
  ExpectNear(hit->normal, hit->point, 1e-4f);  // a unit circle at the origin: normal = point
  EXPECT_FALSE(world.Raycast({-5, 0}, {1, 0}, 3.9f));  // too short
  EXPECT_FALSE(world.Raycast({-5, 0}, {-1, 0}));        // the other way
}

TEST_F(PhysicsTest, ARayTakesTheNearerOfTwoCollidersAndHonoursTheLayerMask) {
  SceneObject* near = SceneObject::Create("near");
  near->GetTransform().SetPosition({2, 0, 0});
  near->AddComponent<CircleCollider2D>(0.5f);
  near->SetLayer(3);
  SceneObject* far = MakeBlob("far", {6, 0}, SquarePath(1.0f));
  far->SetLayer(6);
  auto hit = world.Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, near->GetComponent<CircleCollider2D>());
  // With the mask on layer 6 the ray passes through the nearer circle, which is on layer 3, and
  // reaches the square.
  hit = world.Raycast({0, 0}, {1, 0}, 100.0f, Physics2D::LayerMask({6}));
  ASSERT_TRUE(hit);  // layer changed after the collider was made: picked up before the query
  EXPECT_EQ(hit->collider, far->GetComponent<PolygonCollider2D>());
  EXPECT_FALSE(world.Raycast({0, 0}, {1, 0}, 100.0f, Physics2D::LayerMask({0, 1})));
}

TEST_F(PhysicsTest, ARayWithoutDirectionIsAnErrorAndHitsNothing) {
  MakeBlob("square", {0, 0}, SquarePath(1.0f));
  LogCapture log;
  // A zero vector cannot be normalised into a direction, so the result is empty and an error is
  // logged.
  EXPECT_FALSE(world.Raycast({-5, 0}, {0, 0}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Raycast"));
}

TEST_F(PhysicsTest, OverlapCircleFillsAtMostTheBuffer) {
  std::vector<Collider2D*> made;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = MakeBlob("blob" + std::to_string(i), {static_cast<float>(i), 0}, SquarePath(0.75f));
    made.push_back(o->GetComponent<PolygonCollider2D>());
  }
  std::array<Collider2D*, 2> two{};
  // Sides of the outer two squares lie at x = 0.75 and 1.25, each 0.25 from the centre, and the
  // middle one's top runs through it, so the circle reaches three. The count is what was written,
  // capped at 2, in the order the colliders were made.
  EXPECT_EQ(world.OverlapCircle({1, 0.75f}, 0.3f, ALL_LAYERS, two), 2);
  EXPECT_EQ(two[0], made[0]);
  EXPECT_EQ(two[1], made[1]);
  std::array<Collider2D*, 5> five{};
  EXPECT_EQ(world.OverlapCircle({1, 0.75f}, 0.3f, ALL_LAYERS, five), 3);
  EXPECT_EQ(five[2], made[2]);
  EXPECT_EQ(five[3], nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({1, 0.75f}, 0.3f, ALL_LAYERS, std::span<Collider2D*>{}), 0);
}

struct OverlapCase {
  const char* what;
  Vec2 center;
  float radius;
  int expected;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.what; }

class OverlapCircleOnALoop : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapCircleOnALoop, CountsWhenTheCircleReachesTheOutline) {
  MakeBlob("blob", {0, 0}, CirclePath(3.0f, 96));
  std::array<Collider2D*, 2> found{};
  EXPECT_EQ(world.OverlapCircle(GetParam().center, GetParam().radius, ALL_LAYERS, found), GetParam().expected)
      << GetParam().what;
}

// The outline crosses the axis at 3: from -3.2 a radius of 0.25 reaches -2.95 and counts, from
// -3.5 it stops at -3.25 and does not. A circle wholly inside touches no line and gives 0, while
// one around the loop contains the line and gives 1.
INSTANTIATE_TEST_SUITE_P(Circles, OverlapCircleOnALoop,
                         ::testing::Values(OverlapCase{"touching from outside", {-3.2f, 0}, 0.25f, 1},
                                           OverlapCase{"clear outside", {-3.5f, 0}, 0.25f, 0},
                                           OverlapCase{"across the edge", {0, 3}, 0.25f, 1},
                                           OverlapCase{"touching from inside", {2.8f, 0}, 0.25f, 1},
                                           OverlapCase{"wholly inside", {0, 0}, 1.0f, 0},
                                           OverlapCase{"around the whole loop", {0, 0}, 5.0f, 1}));

TEST_F(PhysicsTest, OverlapPointFindsSolidsAndTheInsideOfLoops) {
  SceneObject* loop = MakeBlob("loop", {0, 0}, UPath());
  SceneObject* disc = SceneObject::Create("disc");
  disc->GetTransform().SetPosition({10, 0, 0});
  disc->AddComponent<CircleCollider2D>(1.0f);
  // The left arm spans x from -3 to -1, so this point is inside the loop though on no line.
  EXPECT_EQ(world.OverlapPoint({-2, 1}), loop->GetComponent<PolygonCollider2D>());
  EXPECT_EQ(world.OverlapPoint({0, 1}), nullptr);  // in the notch, outside the U
  EXPECT_EQ(world.OverlapPoint({10.5f, 0.5f}), disc->GetComponent<CircleCollider2D>());
  EXPECT_EQ(world.OverlapPoint({10.5f, 0.5f}, Physics2D::LayerMask({4})), nullptr);
  EXPECT_EQ(world.OverlapPoint({20, 0}), nullptr);
}

TEST_F(PhysicsTest, QueriesSeeAStaticColliderMovedByHandWithoutWaitingForAStep) {
  SceneObject* blob = MakeBlob("blob", {0, 0}, SquarePath(1.0f));
  std::array<Collider2D*, 2> found{};
  EXPECT_EQ(world.OverlapCircle({5, 1}, 0.2f, ALL_LAYERS, found), 0);
  blob->GetTransform().SetPosition({5, 0, 0});
  // The moved square's top runs along y = 1 from x = 4 to 6, through the circle's centre; no step
  // ran since the move.
  EXPECT_EQ(world.OverlapCircle({5, 1}, 0.2f, ALL_LAYERS, found), 1);
  ExpectNear(*world.ClosestPoint(*blob->GetComponent<PolygonCollider2D>(), {5, 3}), {5, 1}, 1e-5f);
  ExpectNear(blob->GetComponent<PolygonCollider2D>()->Bounds().Center(), {5, 0}, 1e-5f);
}

}  // namespace
}  // namespace physics_test
