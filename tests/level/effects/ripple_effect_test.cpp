// Ripple rings: the fade over the first and last units of radius, the off-screen test against the
// camera's corner distance, the ring's shape, and its life as a pooled entity of the shipped asset.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "level/effects/effect_builders.h"
#include "level/effects/ripple_effect.h"
#include "util/entities/entity_manager.h"
#include "util/layers.h"

namespace {

using Qel::Entities::EntityManager;

// The tests look at a ripple in two ways. Some call DrawRipple with a chosen radius and view,
// which isolates the fade, the culling and the shape. Others place a main camera, spawn a ripple
// and run frames, so that it grows, draws and goes back by itself. In both, the line's Enabled
// flag tells whether the ring is shown, and the distance of its first point from the origin gives
// the radius. SetUp builds the manager from the shipped asset, so the ripple tested is the one the
// game uses.
class RippleEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    EffectBuilders::RegisterFromAsset("entityManager");
    m_manager = EntityManager::LoadAsset("entityManager");
    ASSERT_NE(m_manager, nullptr);
    m_manager->Init(engine::SceneObject::Create("entityPool"));
  }
  void TearDown() override { engine::Resources::SetAssetRoot(m_previousRoot); }

  RippleEffect* SpawnRipple(engine::Vec3 at) {
    return m_manager->Spawn<RippleEffect>("ripple", "", at);
  }
  // A camera at (x, y, -30) whose screen corners lie `cornerDistance` from its centre on z = 0.
  engine::Camera* MakeCamera(engine::Vec2 at, float cornerDistance) {
    engine::SceneObject* object = engine::SceneObject::Create("camera");
    object->GetTransform().SetLocalPosition({at.x, at.y, -30.0f});
    auto* camera = object->AddComponent<engine::Camera>();
    const float aspect = camera->Aspect();
    // Half the width is aspect times half the height h, so a corner lies h * sqrt(aspect² + 1)
    // from the centre, and this solves for h. With an aspect of 4/3 and a distance of 40, the root
    // is 5/3 and h is 24.
    const float halfHeight = cornerDistance / std::sqrt(aspect * aspect + 1.0f);
    // The 30 is the camera's distance from z = 0 and must match the -30 set above. The field of
    // view is the full vertical angle in degrees: a half height of 24 gives 2 * atan(0.8), about
    // 77.3.
    camera->SetFieldOfView(2.0f * std::atan(halfHeight / 30.0f) * 180.0f / 3.14159265f);
    return camera;
  }

  engine::Engine m_engine;
  std::filesystem::path m_previousRoot;
  std::unique_ptr<EntityManager> m_manager;
};

TEST_F(RippleEffectTest, TheRingFadesInOverItsFirstFiveUnitsAndOutOverItsLast) {
  struct Case {
    float radius;
    std::optional<float> alpha;  // none: hidden
  };
  // Between radius 1 and 5 alpha rises in a straight line to 0.25, so 3 gives 0.25 * 2 / 4 =
  // 0.125; 95 to 99 mirrors it. At exactly 1 and 99 the ring is enabled with alpha 0, while nearer
  // the ends it is switched off, which is why the expected value is optional.
  const Case cases[] = {{0.0f, std::nullopt},  {0.5f, std::nullopt},  {0.99f, std::nullopt}, {1.0f, 0.0f},
                        {3.0f, 0.125f},        {5.0f, 0.25f},         {50.0f, 0.25f},        {95.0f, 0.25f},
                        {97.0f, 0.125f},       {99.0f, 0.0f},         {99.5f, std::nullopt}, {100.0f, std::nullopt}};
  RippleEffect* ripple = SpawnRipple({4, -2, 0});
  ASSERT_NE(ripple, nullptr);
  // The camera sits right over the ripple with its corners 1000 out, far beyond any radius used,
  // so culling never hides the ring and only the fade is tested.
  const RippleView onTop{{4, -2}, 1000.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const std::optional<float> alpha = RippleEffect::AlphaAtRadius(c.radius);
    ASSERT_EQ(alpha.has_value(), c.alpha.has_value());
    ripple->DrawRipple(c.radius, onTop);
    EXPECT_EQ(ripple->Line()->Enabled(), c.alpha.has_value());
    // A hidden ring has no expected alpha, and reading the empty optional below would be
    // undefined.
    if (!c.alpha) continue;
    EXPECT_NEAR(*alpha, *c.alpha, 1e-5f);
    // The fade is written to all four channels, not to alpha alone.
    const engine::Rgba colour = ripple->Line()->GetMaterial()->Color();
    EXPECT_NEAR(colour.r, *c.alpha, 1e-5f);
    EXPECT_NEAR(colour.g, *c.alpha, 1e-5f);
    EXPECT_NEAR(colour.b, *c.alpha, 1e-5f);
    EXPECT_NEAR(colour.a, *c.alpha, 1e-5f);
  }
}

TEST_F(RippleEffectTest, ARingWhollyOffScreenIsHidden) {
  RippleEffect* ripple = SpawnRipple({0, 0, 0});
  ASSERT_NE(ripple, nullptr);
  // 200 units away with corners 30 out: |200 - r| > 30 for every radius the ring reaches.
  const RippleView far{{200, 0}, 30.0f};
  // Steps of 0.25 are exact in binary, so the loop reaches the largest radius itself. Even there
  // the ring is still 100 units from the camera, against corners at 30.
  for (float r = 0.0f; r <= RippleEffect::MAX_SIZE; r += 0.25f) {
    ripple->DrawRipple(r, far);
    ASSERT_FALSE(ripple->Line()->Enabled()) << r;
  }
  // 50 units away: the ring reaches the corner circle at radius 20 and leaves it past 80.
  const RippleView near{{0, 50}, 30.0f};
  // Half a unit to either side of 20 and 80. All four radii lie between 5 and 95, where the fade
  // is at its full value, so only culling can change the result.
  const std::pair<float, bool> edges[] = {{19.5f, false}, {20.5f, true}, {79.5f, true}, {80.5f, false}};
  for (const auto& [radius, shown] : edges) {
    ripple->DrawRipple(radius, near);
    EXPECT_EQ(ripple->Line()->Enabled(), shown) << radius;
  }
  // Without a camera nothing can be culled: the fade alone decides.
  ripple->DrawRipple(50.0f, std::nullopt);
  EXPECT_TRUE(ripple->Line()->Enabled());
}

TEST_F(RippleEffectTest, TheRingIsACircleOfTheRadiusAroundTheRipple) {
  RippleEffect* ripple = SpawnRipple({10, 20, 0});
  ASSERT_NE(ripple, nullptr);
  engine::LineRenderer* line = ripple->Line();
  // The points are relative to the ripple's own object, so the expected ones below are centred on
  // the origin although the ripple stands at (10, 20).
  EXPECT_FALSE(line->UseWorldSpace());
  EXPECT_FLOAT_EQ(line->StartWidth(), 1.2f);
  EXPECT_FLOAT_EQ(line->EndWidth(), 1.2f);
  EXPECT_EQ(line->StartColor(), engine::Rgba::White());
  EXPECT_EQ(line->EndColor(), engine::Rgba::White());
  EXPECT_EQ(line->SortingLayer(), static_cast<int>(Qel::Layers::SortingLayerIds::LevelBack));
  ripple->DrawRipple(12.0f, RippleView{{10, 20}, 100.0f});
  // One point more than there are segments: the last repeats the first to close the ring.
  ASSERT_EQ(line->PositionCount(), RippleEffect::NUM_LINE_SEGMENTS + 1);
  // The ring starts at the top and runs clockwise, one degree a point: index i is at (12 sin i, 12
  // cos i), so 90 is (12, 0) and 180 is (0, -12).
  const struct {
    int index;
    engine::Vec3 point;
  } expected[] = {{0, {0, 12, 0}}, {90, {12, 0, 0}}, {180, {0, -12, 0}}, {270, {-12, 0, 0}}, {360, {0, 12, 0}}};
  for (const auto& e : expected) {
    const engine::Vec3 p = line->Positions()[static_cast<size_t>(e.index)];
    EXPECT_NEAR(p.x, e.point.x, 1e-4f) << e.index;
    EXPECT_NEAR(p.y, e.point.y, 1e-4f) << e.index;
    EXPECT_NEAR(p.z, e.point.z, 1e-4f) << e.index;
  }
}

TEST_F(RippleEffectTest, ASpawnedRippleGrowsThenGoesBackToItsPool) {
  // Corners 40 out, with the ripple at the centre, keep the ring on screen until its radius passes
  // 40, so it is visible when checked after one second.
  MakeCamera({0, 0}, 40.0f);
  engine::LogCapture log;
  RippleEffect* ripple = SpawnRipple({0, 0, 0});
  ASSERT_NE(ripple, nullptr);
  EXPECT_FALSE(ripple->Line()->Enabled());  // nothing is drawn before the first step
  m_engine.RunFrames(60);  // one second: about 12.7 units out
  EXPECT_TRUE(ripple->Line()->Enabled());
  const float radius = engine::Vec3::Distance(ripple->Line()->Positions()[0], {});
  // Growth is even over the whole life: 100 / 7.9 is about 12.66 units a second. The tolerance of
  // 0.5 is a little more than two frames of growth.
  EXPECT_NEAR(radius, RippleEffect::MAX_SIZE / RippleEffect::RIPPLE_SECONDS, 0.5f);
  m_engine.RunFrames(60 * 7);  // 8 s in all: past 7.9 s
  EXPECT_FALSE(ripple->IsSpawned());
  EXPECT_FALSE(ripple->Line()->Enabled());
  EXPECT_EQ(m_manager->GetNumActiveEntities("ripple"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(RippleEffectTest, ARippleFarFromTheCameraIsNeverShown) {
  engine::Camera* camera = MakeCamera({0, 0}, 30.0f);
  const std::optional<RippleView> view = MainCameraRippleView();
  ASSERT_TRUE(view.has_value());
  // Checked first, so that the ring is known to be hidden by distance and not by a camera that
  // came out wrong.
  ASSERT_NEAR(view->cornerDistance, 30.0f, 1e-3f);
  EXPECT_EQ(engine::Camera::Main(), camera);
  RippleEffect* ripple = SpawnRipple({200, 0, 0});
  ASSERT_NE(ripple, nullptr);
  // 480 frames, or 8 s, outlast the ripple's 7.9 s. The line is checked after each frame, so a
  // ring that flashed up for a single one would be caught.
  for (int frame = 0; frame < 60 * 8 && ripple->IsSpawned(); ++frame) {
    m_engine.Frame();
    ASSERT_FALSE(ripple->Line()->Enabled()) << frame;
  }
  EXPECT_FALSE(ripple->IsSpawned());
}

TEST_F(RippleEffectTest, DespawningEarlyStopsTheRingWithoutASecondDespawn) {
  MakeCamera({0, 0}, 40.0f);
  RippleEffect* ripple = SpawnRipple({0, 0, 0});
  ASSERT_NE(ripple, nullptr);
  m_engine.RunFrames(60);
  ASSERT_TRUE(ripple->Line()->Enabled());
  // Opened just before the despawn, so an error from a second despawn during the frames below is
  // counted.
  engine::LogCapture log;
  m_manager->DespawnAllOfType("ripple");
  EXPECT_FALSE(ripple->IsSpawned());
  EXPECT_FALSE(ripple->Line()->Enabled());
  // Another 8 s, longer than a full life, so a tween that had survived would have reached its end
  // by now.
  m_engine.RunFrames(60 * 8);  // the cancelled tween neither draws nor despawns again
  EXPECT_FALSE(ripple->Line()->Enabled());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // The same copy comes out again and starts from radius 0.
  RippleEffect* again = SpawnRipple({0, 0, 0});
  EXPECT_EQ(again, ripple);
  // Half a second from radius 0 gives about 6.3. Had the ring carried on from the 12.7 it reached
  // before, it would be near 19.
  m_engine.RunFrames(30);
  EXPECT_NEAR(engine::Vec3::Distance(again->Line()->Positions()[0], {}), 0.5f * 100.0f / 7.9f, 0.5f);
}

TEST(RippleViewTest, TheMainCameraGivesItsPositionAndCornerDistance) {
  // A bare engine with no camera in it, which is what the first check needs: no main camera means
  // no view.
  engine::Engine engine;
  EXPECT_FALSE(MainCameraRippleView().has_value());
  engine::SceneObject* object = engine::SceneObject::Create("camera");
  object->GetTransform().SetLocalPosition({3, -4, -20});
  auto* camera = object->AddComponent<engine::Camera>();
  camera->SetFieldOfView(60.0f);
  const std::optional<RippleView> view = MainCameraRippleView();
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->position, engine::Vec2(3, -4));
  // Half of the 60 degree field of view, seen from 20 units away: 20 * tan(30°) is about 11.55.
  // With an aspect of 4/3 the corner distance would then be about 19.25.
  const float halfHeight = 20.0f * std::tan(30.0f * 3.14159265f / 180.0f);
  const float aspect = camera->Aspect();
  EXPECT_NEAR(view->cornerDistance, halfHeight * std::sqrt(aspect * aspect + 1.0f), 1e-3f);
}

}  // namespace
