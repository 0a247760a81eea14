// The spline component: world queries follow the object's translation, rotation and uniform
// scale, and match transforming the local answers by hand.
#include "engine/geom/spline_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "geom_test_shapes.h"

namespace {

using engine::SceneObject;
using engine::SplineComponent;
using engine::Vec2;
using engine::Vec3;

// Each test asks a SplineComponent for world-space answers and compares them with the local
// ClosedSpline answers carried through the object's Transform. World distances are local distances
// times the uniform scale, so the tests multiply by hand before they ask, while curve parameters
// stay the same in both spaces. Tests that need a scene object set up an Engine first; one test
// builds the component alone, with neither. ExpectNear compares points and directions one
// coordinate at a time.
void ExpectNear(Vec2 a, Vec2 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

struct Placed {
  Vec3 position;
  float rotationZ;
  float scale;
};

TEST(SplineComponentTest, WorldQueriesFollowTheTransform) {
  engine::Engine e;
  for (Placed placed : {Placed{{0, 0, 0}, 0.0f, 1.0f}, Placed{{3, -2, 0}, 90.0f, 2.0f}, Placed{{-1, 4, 0}, 30.0f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << "rotation " << placed.rotationZ << ", scale " << placed.scale);
    // The translation sits on the parent and the rotation and scale on the child, so the component
    // has to answer with the combined transform, not just its own object's.
    SceneObject* parent = SceneObject::Create("level");
    parent->GetTransform().SetLocalPosition(placed.position);
    SceneObject* o = SceneObject::Create("blob", parent);
    o->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, placed.rotationZ});
    o->GetTransform().SetLocalScale(Vec3::One() * placed.scale);
    SplineComponent* c = o->AddComponent<SplineComponent>(geom_test::CShape());
    const engine::ClosedSpline& local = c->Spline();
    const engine::Transform& tf = o->GetTransform();

    // Moving and turning leave the length alone; only the uniform scale changes it.
    EXPECT_NEAR(c->LengthWorld(), local.Length() * placed.scale, 1e-4f);
    for (float d : {0.0f, 1.7f, 6.2f, 11.0f}) {
      Vec2 expected = tf.TransformPoint(Vec3{local.PositionAtDistance(d), 0.0f}).XY();
      // At scale 2 the local distance 1.7 is asked for as 3.4 and must land on the same point.
      ExpectNear(c->PositionAtDistanceWorld(d * placed.scale), expected);
      Vec2 expectedTangent = tf.TransformDirection(Vec3{local.TangentAtDistance(d), 0.0f}).XY();
      ExpectNear(c->TangentAtDistanceWorld(d * placed.scale), expectedTangent);
      // round trip: the nearest world distance of a world point on the curve is its distance
      float found = c->NearestDistanceWorld(expected);
      // The curve is closed, so distance 0 and the full length L are the same point. If `found` is
      // L - 0.0005 for d = 0, the plain gap is almost L, but L - gap is 0.0005 and passes.
      float gap = std::fabs(found - d * placed.scale);
      EXPECT_LT(std::min(gap, c->LengthWorld() - gap), 1e-3f) << "at " << d;
      EXPECT_NEAR(c->NearestParameterWorld(expected), local.DistanceToParameter(d), 1e-4f);
    }
    ExpectNear(c->PositionAtWorld(0.25f), tf.TransformPoint(Vec3{local.PositionAt(0.25f), 0.0f}).XY());
    engine::Destroy(parent);
    e.Frame();
  }
}

TEST(SplineComponentTest, WorldBoundsAreThoseOfTheTurnedCurve) {
  engine::Engine e;
  SceneObject* o = SceneObject::Create("blob");
  o->GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
  // A square box of side w turned by 45 degrees spans w * sqrt(2). The curve inside it spans less,
  // which the last check relies on.
  o->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
  SplineComponent* c = o->AddComponent<SplineComponent>(geom_test::CShape());
  engine::Rect b = c->BoundsWorld();
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  // The reference box comes from samples that are transformed first and measured afterwards;
  // measuring first would give the turned local box instead.
  for (Vec2 p : geom_test::Dense(c->Spline(), 8000)) {
    Vec2 w = o->GetTransform().TransformPoint(Vec3{p, 0.0f}).XY();
    minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
    minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
  }
  EXPECT_NEAR(b.xMin(), minX, 1e-3f);
  EXPECT_NEAR(b.xMax(), maxX, 1e-3f);
  EXPECT_NEAR(b.yMin(), minY, 1e-3f);
  EXPECT_NEAR(b.yMax(), maxY, 1e-3f);
  // turning the local box would give a larger, wrong one
  EXPECT_LT(b.width, c->Spline().Bounds().width * std::sqrt(2.0f) - 0.1f);
}

TEST(SplineComponentTest, WithoutAnObjectTheLocalSpaceIsTheWorld) {
  SplineComponent c(geom_test::Star());
  // Exact equality: with no transform to apply there is no rounding to allow for.
  EXPECT_EQ(c.LengthWorld(), c.Spline().Length());
  ExpectNear(c.PositionAtDistanceWorld(2.0f), c.Spline().PositionAtDistance(2.0f), 1e-6f);
  EXPECT_EQ(c.BoundsWorld(), c.Spline().Bounds());
}

TEST(SplineComponentTest, FlattenedObjectGivesSafeAnswers) {
  engine::Engine e;
  SceneObject* o = SceneObject::Create("flat");
  // Zero scale in x and y collapses the whole curve into one point, and converting a world
  // distance back to a local one would divide by zero.
  o->GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
  SplineComponent* c = o->AddComponent<SplineComponent>(geom_test::Star());
  EXPECT_EQ(c->LengthWorld(), 0.0f);
  EXPECT_EQ(c->NearestDistanceWorld({1.0f, 1.0f}), 0.0f);
  Vec2 p = c->PositionAtDistanceWorld(3.0f);
  // Any finite point will do here; infinity or NaN from the zero scale would not.
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
