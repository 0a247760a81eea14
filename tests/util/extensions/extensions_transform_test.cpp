// Placement helpers keep what they are not asked to change.
#include "util/extensions/extensions_transform.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

using engine::Vec3;
using Qel::ExtensionsTransform;

// Checks that the placement helpers change only the axis they are asked to, for scale and for
// world rotation about z. Angles are compared with a tolerance, because converting rotations back
// and forth leaves small rounding errors.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(ExtensionsTransformTest, ScaleHelpersKeepTheOtherAxes) {
  engine::Engine e;
  engine::SceneObject* o = engine::SceneObject::Create("o");
  o->GetTransform().SetLocalScale({2, 3, 4});
  ExtensionsTransform::SetLocalScale2D(o, {5, 6});
  EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(5, 6, 4));
  ExtensionsTransform::SetLocalScaleX(o->GetTransform(), 7);
  EXPECT_EQ(o->GetTransform().LocalScale(), Vec3(7, 6, 4));
}

TEST(ExtensionsTransformTest, AbsoluteRotZSetsTheWorldAngleUnderARotatedParent) {
  engine::Engine e;
  engine::SceneObject* parent = engine::SceneObject::Create("parent");
  parent->GetTransform().SetEulerAngles({0, 0, 45});
  engine::SceneObject* child = engine::SceneObject::Create("child", parent);
  // Tilted about x and y as well, so that a helper which resets those angles is caught.
  child->GetTransform().SetEulerAngles({10, 20, 30});

  ExtensionsTransform::SetAbsoluteRotZ(child, 75);
  // Writing 75 as a local angle would add the parent's 45, so the helper has to allow for the
  // parent.
  ExpectNear(child->GetTransform().EulerAngles(), {10, 20, 75});
  ExtensionsTransform::SetAbsoluteRotZ(child, -90);
  // Angles read back as positive values, so -90 appears as 270.
  ExpectNear(child->GetTransform().EulerAngles(), {10, 20, 270});
}

}  // namespace
