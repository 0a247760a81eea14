// Closed paths: outlines and solids, the cleaning of degenerate paths, and the winding.
#include "engine/physics/polygon_collider_2d.h"

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "physics_test_fixture.h"

namespace physics_test {
namespace {

// One path the collider must refuse. message is a piece of text the logged error has to contain,
// and what labels the case in failure output.
struct BadPath {
  const char* what;
  std::vector<Vec2> path;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const BadPath& p, std::ostream* os) { *os << p.what; }

class DegeneratePath : public PhysicsTest, public ::testing::WithParamInterface<BadPath> {};

TEST_P(DegeneratePath, LogsAnErrorNamingTheObjectAndMakesNoCollider) {
  LogCapture log;
  // Counted before MakeBlob, so a body left behind for the refused path would show as a
  // difference.
  const int bodiesBefore = world.BodyCount();
  SceneObject* o = MakeBlob("badBlob", {0, 0}, GetParam().path);
  auto* collider = o->GetComponent<PolygonCollider2D>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "PolygonCollider2D on badBlob")) << GetParam().what;
  EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().message)) << GetParam().what;
  EXPECT_FALSE(collider->IsInWorld());
  EXPECT_EQ(world.BodyCount(), bodiesBefore);
  EXPECT_FALSE(world.ClosestPoint(*collider, {0, 0}));
  EXPECT_EQ(collider->Bounds(), Rect{});
  Step();  // and the world steps on without it
}

// Ordered comparisons with NaN are false, so a distance or area check alone could let it through.
// The table expects a message of its own for it.
const float kNaN = std::nanf("");

// The refusals are told apart by message. Four points such as 0, 0.001, 1 and 1.002 along x pass
// the count of three, but near neighbours merge and two remain. The line keeps four distinct
// points and fails on its area of zero.
INSTANTIATE_TEST_SUITE_P(
    Paths, DegeneratePath,
    ::testing::Values(BadPath{"two points", {{0, 0}, {1, 0}}, "at least 3 points, got 2"},
                      BadPath{"one point", {{0, 0}}, "at least 3 points, got 1"},
                      BadPath{"repeated within the slop", {{0, 0}, {0.001f, 0}, {1, 1}, {1.002f, 1}}, "fewer than 3 distinct"},
                      BadPath{"all one point", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, "fewer than 3 distinct"},
                      BadPath{"a line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "encloses no area"},
                      BadPath{"not a number", {{0, 0}, {1, 0}, {kNaN, 1}}, "not a finite number"}));

TEST_F(PhysicsTest, AZeroScaleCollapsesThePathAndIsRefusedNotAsserted) {
  LogCapture log;
  SceneObject* o = SceneObject::Create("flat");
  // Scaling x by 0 puts the corners (±1, ±1) on (0, -1) and (0, 1), too few distinct points for a
  // loop.
  o->GetTransform().SetLocalScale({0, 1, 1});
  auto* c = o->AddComponent<PolygonCollider2D>();
  c->SetPath(SquarePath(1.0f));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "flat"));
  EXPECT_FALSE(c->IsInWorld());
  // The path is not set again: the step itself has to notice the changed scale and build the
  // collider.
  o->GetTransform().SetLocalScale({1, 1, 1});
  Step();  // scale back: rebuilt before the step
  EXPECT_TRUE(c->IsInWorld());
}

TEST_F(PhysicsTest, RepeatedPointsAndTheClosingPointAreDroppedNotRefused) {
  LogCapture log;
  std::vector<Vec2> path = SquarePath(1.0f);
  // A near copy, 0.001 from the first corner. With the closing point added below, six points go in
  // and four must remain.
  path.insert(path.begin() + 1, path[0] + Vec2{0.001f, 0});
  path.push_back(path[0]);  // authored closed: the first point again at the end
  SceneObject* o = MakeBlob("blob", {0, 0}, path);
  auto* c = o->GetComponent<PolygonCollider2D>();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  ASSERT_TRUE(c->IsInWorld());
  // The cast holds because an outline is built as a chain. The ASSERT above guards the access to
  // the first fixture.
  const auto* chain = static_cast<const b2ChainShape*>(c->Fixtures()[0]->GetShape());
  EXPECT_EQ(chain->m_count, 5);  // four corners and the loop's repeat of the first
}

TEST(CleanClosedPathTest, TurnsClockwisePathsCounterClockwiseAndReportsTheirArea) {
  std::vector<b2Vec2> cw = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  // The result is the signed area of the path as given, -4 for this clockwise 2 by 2 square, while
  // the vector itself is reordered in place.
  EXPECT_FLOAT_EQ(CleanClosedPath(cw), -4.0f);
  float twice = 0.0f;
  // The shoelace sum, with % joining the last corner to the first. Each corner now gives +2, so 4
  // × 2 = 8, twice the area and positive because the order is counter-clockwise.
  for (size_t i = 0; i < cw.size(); ++i) twice += b2Cross(cw[i], cw[(i + 1) % cw.size()]);
  EXPECT_FLOAT_EQ(twice, 8.0f);
}

class Winding : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Winding, AnOutlineCollidesOnItsOutsideWhicheverWayThePathRuns) {
  MakeBlob("blob", {0, 0}, CirclePath(2.0f, 48, GetParam()));
  SceneObject* ball = MakeBall({0, 4});
  Step(90);
  // 2.5 is the loop's radius 2 plus 0.5 for the ball. The flat sides of 48 segments lie at most
  // about 0.004 inside the true circle, well within the tolerance.
  EXPECT_NEAR(ball->GetTransform().Position().y, 2.5f, 0.05f);  // resting on top of the loop
}

INSTANTIATE_TEST_SUITE_P(BothWays, Winding, ::testing::Bool());

TEST_F(PhysicsTest, ASolidConvexPathLongerThanEightCornersIsSplitIntoPieces) {
  LogCapture log;
  SceneObject* o = MakeBlob("disc", {0, 0}, CirclePath(2.0f, 20), PolygonCollider2D::Mode::Solid);
  auto* c = o->GetComponent<PolygonCollider2D>();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // A Box2D polygon holds at most 8 corners, which is 6 triangles. Twenty corners make 18
  // triangles, so at least 3 pieces are needed.
  ASSERT_GE(c->Fixtures().size(), 3u);
  for (b2Fixture* f : c->Fixtures()) EXPECT_LE(static_cast<const b2PolygonShape*>(f->GetShape())->m_count, 8);
  // Solid through and through: every inside point is covered, the area adds up.
  EXPECT_EQ(world.OverlapPoint({0.3f, -1.5f}), c);
  EXPECT_EQ(world.OverlapPoint({-1.7f, 0.2f}), c);
  float area = 0;
  for (b2Fixture* f : c->Fixtures()) {
    b2MassData md;
    f->GetMassData(&md);
    // Mass is density times area, so dividing by the density gives the area of the piece whatever
    // density the fixture has.
    area += md.mass / f->GetDensity();
  }
  // Twenty triangles of 0.5 × 2² × sin(18°) add up to about 12.36. Overlapping pieces would give
  // more, gaps less.
  EXPECT_NEAR(area, 0.5f * 20 * 4 * std::sin(2 * PI / 20), 1e-3f);
}

TEST_F(PhysicsTest, AConcaveSolidIsRefusedWithAnError) {
  LogCapture log;
  // The path runs counter-clockwise but turns right at (1, 0), and that notch makes it concave.
  SceneObject* o = MakeBlob("arrow", {0, 0}, {{0, 0}, {2, -1}, {1, 0}, {2, 1}}, PolygonCollider2D::Mode::Solid);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "PolygonCollider2D on arrow: a solid polygon must be convex"));
  EXPECT_FALSE(o->GetComponent<PolygonCollider2D>()->IsInWorld());
  o->GetComponent<PolygonCollider2D>()->SetMode(PolygonCollider2D::Mode::Outline);
  EXPECT_TRUE(o->GetComponent<PolygonCollider2D>()->IsInWorld());  // fine as an outline
}

TEST_F(PhysicsTest, ThePathIsInLocalSpaceScaledByTheWorldScale) {
  SceneObject* parent = SceneObject::Create("level");
  // The scale sits on the parent, so it stretches the child's local position as well as its path.
  parent->GetTransform().SetLocalScale({2, 3, 1});
  SceneObject* o = SceneObject::Create("blob", parent);
  o->GetTransform().SetLocalPosition({1, 1, 0});
  auto* c = o->AddComponent<PolygonCollider2D>();
  c->SetPath(SquarePath(1.0f));
  // Set after the path and with no step before Bounds(), so the bounds must already include the
  // offset.
  c->SetOffset({0.5f, 0});
  Rect b = c->Bounds();
  EXPECT_NEAR(b.xMin(), 1.0f, 1e-5f);  // (1 + 0.5 - 1) × 2 ... (1 + 0.5 + 1) × 2
  EXPECT_NEAR(b.xMax(), 5.0f, 1e-5f);
  EXPECT_NEAR(b.yMin(), 0.0f, 1e-5f);  // (1 - 1) × 3 ... (1 + 1) × 3
  EXPECT_NEAR(b.yMax(), 6.0f, 1e-5f);
}

}  // namespace
}  // namespace physics_test
