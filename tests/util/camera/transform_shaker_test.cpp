// The transform shaker's sequence: it shakes about the start position within the magnitude,
// keeps depth, and ends back where it started.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "util/camera/transform_shaker.h"

namespace {

using engine::Vec3;

// Steps the shaker's sequence with engine frames and reads the object's position after each one.
// The first test bounds every offset and checks that the sequence ends at the exact start
// position; the second points the shaker at another object's transform and checks that its own
// holder stays put. The random generator is shared state, so the first test seeds it and puts the
// saved state back at its end.
TEST(TransformShakerTest, ShakesAboutTheStartKeepingDepthAndEndsWhereItStarted) {
  const engine::Random::State saved = engine::Random::GetState();
  engine::Random::InitState(9);
  engine::Engine e;
  engine::SceneObject* o = engine::SceneObject::Create("camera");
  const Vec3 start{1.0f, 2.0f, -10.0f};
  o->GetTransform().SetLocalPosition(start);
  auto* shaker = o->AddComponent<Qel::TransformShaker>();
  engine::SequenceHandle h = engine::StartSequence(shaker, shaker->Shake(0.5f, 0.05f, 0.5f));

  int moved = 0;
  for (int i = 0; i < 30; ++i) {
    e.Frame();
    const Vec3 p = o->GetTransform().LocalPosition();
    EXPECT_EQ(p.z, start.z);
    EXPECT_LE((p - start).Length(), 0.5f + 1e-4f);
    if (p != start) ++moved;
  }
  // Some frames may land exactly on the start, so the test asks for more than 20 moved frames out
  // of 30.
  EXPECT_GT(moved, 20);
  e.RunFrames(5);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(o->GetTransform().LocalPosition(), start);
  engine::Random::SetState(saved);
}

TEST(TransformShakerTest, ShakesAnotherPlacementWhenGivenOne) {
  engine::Engine e;
  engine::SceneObject* holder = engine::SceneObject::Create("holder");
  engine::SceneObject* target = engine::SceneObject::Create("target");
  auto* shaker = holder->AddComponent<Qel::TransformShaker>();
  shaker->SetTarget(&target->GetTransform());
  engine::StartSequence(shaker, shaker->Shake(1.0f, 0.05f, 1.0f, Qel::Shake::ShakeFade::NONE));
  e.RunFrames(10);
  EXPECT_GT(target->GetTransform().LocalPosition().Length(), 0.0f);
  EXPECT_EQ(holder->GetTransform().LocalPosition(), Vec3());
}

}  // namespace
