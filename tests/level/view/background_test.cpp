// The themed backdrop: themes applied on the Background layer in sibling order, a missing theme
// kept out, the backdrop that fills the view at any depth, the camera tracking and the falloff.
#include "level/view/background.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_device.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/texture.h"
#include "engine/render/visual_effect.h"
#include "level/view/game_camera.h"
#include "level/view/theme_textures.h"
#include "util/layers.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using L = Qel::Layers;

// Half of a 60 degree view angle: at distance d the view is 2 * d * TAN30 high.
const float TAN30 = std::tan(30.0f * engine::DEG2RAD);

// Builds a camera and a background joined as in a level, in a 720 x 1280 portrait view. Tests move
// the camera, run frames and read the background's state.
class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The display settings are global, so they are read before the first change and put back in
    // TearDown for the tests that follow.
    m_screen = {engine::Display::ScreenWidth(), engine::Display::ScreenHeight(), engine::Display::RenderWidth(),
                engine::Display::RenderHeight()};
    m_caps = engine::Display::GetCapabilities();
    engine::Display::SetScreen(720, 1280);
    engine::Display::SetResolution(720, 1280, false);
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    // The textures and both builders are registered before the first Instantiate, which finds its
    // builder by the resource name.
    RegisterThemeTextures();
    GameCamera::RegisterBuilder();
    Background::RegisterBuilder();
    cameraObject = engine::Resources::Instantiate(GameCamera::RESOURCE);
    camera = cameraObject->GetComponent<GameCamera>();
    camera->Init();
    // In this mode the camera stays where a test puts it, so positions can be compared exactly.
    camera->SetCameraMode(GameCamera::CameraMode::STATIC);
    engine::SceneObject* b = engine::Resources::Instantiate(Background::RESOURCE);
    ASSERT_NE(b, nullptr);
    background = b->GetComponent<Background>();
    ASSERT_NE(background, nullptr);
    // The camera comes first, since the background takes its object and its height proportion. It
    // is handed to the camera last, because from then on the camera's update drives it.
    background->Init(cameraObject, camera->HalfHeightProportion());
    camera->SetBackground(background);
  }

  void TearDown() override {
    engine::Display::SetScreen(m_screen[0], m_screen[1]);
    engine::Display::SetResolution(m_screen[2], m_screen[3], false);
    engine::Display::SetCapabilities(m_caps);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng.Frame();
  }

  // Walks down through the children, so that a part added deep in the tree on another layer is
  // found and named.
  static void ExpectWholeTreeOnLayer(const engine::SceneObject* o, int layer) {
    EXPECT_EQ(o->Layer(), layer) << o->Name();
    for (int i = 0; i < o->ChildCount(); ++i) ExpectWholeTreeOnLayer(o->GetChild(i), layer);
  }

  std::array<int, 4> m_screen{};
  engine::DisplayCapabilities m_caps;
  // Built before SetUp and destroyed after TearDown. The pointers below refer to objects in its
  // scene and are not deleted here.
  engine::Engine eng;
  engine::SceneObject* cameraObject = nullptr;
  GameCamera* camera = nullptr;
  Background* background = nullptr;
};

TEST_F(BackgroundTest, InitAppliesTheDreamscapeOnTheBackgroundLayer) {
  EXPECT_EQ(background->CurrentThemeID(), "dreamscape");
  EXPECT_FLOAT_EQ(background->Falloff(), Background::FALLOFF_ZOOMED_OUT);
  ASSERT_EQ(background->MeshRenderers().size(), 1u);
  ASSERT_EQ(background->VisualEffects().size(), 1u);
  EXPECT_EQ(background->VisualEffects()[0]->AssetName(), "Effects/themeDreamscapeDust");
  // Without an emitter the loop below would pass with nothing checked.
  EXPECT_GT(background->VisualEffects()[0]->EmitterCount(), 0);

  engine::MeshRenderer* backdrop = background->MeshRenderers()[0];
  const int sortingLayer = L::SortingLayerOrder("Background");
  EXPECT_EQ(backdrop->SortingLayer(), sortingLayer);
  EXPECT_EQ(backdrop->SortingOrder(), 0);  // the backdrop is at the very back
  for (int i = 0; i < background->VisualEffects()[0]->EmitterCount(); ++i) {
    EXPECT_EQ(background->VisualEffects()[0]->Renderer(i)->SortingLayer(), sortingLayer);
    // Within one sorting layer the order decides, so each emitter needs a higher one than the
    // backdrop to be drawn over it.
    EXPECT_GT(background->VisualEffects()[0]->Renderer(i)->SortingOrder(), backdrop->SortingOrder());
  }
  ExpectWholeTreeOnLayer(background->GetSceneObject(), L::Background);
  ASSERT_EQ(background->BackgroundMaterials().size(), 1u);
  EXPECT_NE(background->BackgroundMaterials()[0]->MainTexture(), engine::TextureLibrary::Placeholder());
}

TEST_F(BackgroundTest, AMissingThemeIsReportedAndTheCurrentOneStays) {
  // Kept to show by address that the failed call left the very same effect in place, not a new
  // copy of it.
  engine::VisualEffect* effect = background->VisualEffects()[0];
  engine::LogCapture log;
  background->ApplyTheme("nowhere");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nowhere theme not found."));
  EXPECT_EQ(background->CurrentThemeID(), "dreamscape");
  ASSERT_EQ(background->VisualEffects().size(), 1u);
  EXPECT_EQ(background->VisualEffects()[0], effect);
  // The old theme must not be given up before the new one is found.
  EXPECT_FALSE(effect->GetSceneObject()->IsDestroyPending());
}

TEST_F(BackgroundTest, ANewThemeReplacesTheOldAndAnEmptyIdMeansTheDreamscape) {
  engine::SceneObject* oldEffect = background->VisualEffects()[0]->GetSceneObject();
  background->ApplyTheme("space");
  EXPECT_EQ(background->CurrentThemeID(), "space");
  // Asked before any frame runs: the object is only marked at this point, and after the next frame
  // the pointer could no longer be used.
  EXPECT_TRUE(oldEffect->IsDestroyPending());
  ASSERT_EQ(background->VisualEffects().size(), 1u);
  EXPECT_EQ(background->VisualEffects()[0]->AssetName(), "Effects/themeSpaceStars");
  Frames(1);
  ExpectWholeTreeOnLayer(background->GetSceneObject(), L::Background);

  // An unchanged address proves that applying the current theme again does not rebuild it.
  engine::VisualEffect* stars = background->VisualEffects()[0];
  background->ApplyTheme("space");  // the same theme again changes nothing
  EXPECT_EQ(background->VisualEffects()[0], stars);
  background->ApplyTheme("");
  EXPECT_EQ(background->CurrentThemeID(), "dreamscape");
}

TEST_F(BackgroundTest, TheBackdropFillsTheViewAtAnyDepth) {
  struct Case {
    Vec3 camera;
  };
  for (const Case& c : {Case{{0.0f, 0.0f, -20.0f}}, Case{{3.0f, 4.0f, -40.0f}}, Case{{-7.0f, 2.0f, -10.0f}}}) {
    camera->SetPosition(c.camera);
    Frames(1);  // the camera updates the background after its own move
    const engine::Transform& backdrop = background->MeshRenderers()[0]->GetTransform();
    const float depth = backdrop.Position().z;
    EXPECT_FLOAT_EQ(depth, 30.0f);  // the theme's depth behind the level
    EXPECT_NEAR(backdrop.Position().x, c.camera.x, 1e-5f);
    EXPECT_NEAR(backdrop.Position().y, c.camera.y, 1e-5f);
    // With the camera at z -20 the distance is 50 and the scale 100 * 0.577 = 57.7; at -40 it is
    // 80.8 and at -10 it is 46.2.
    const float scale = 2.0f * (depth - c.camera.z) * TAN30;
    EXPECT_NEAR(backdrop.LocalScale().x, scale, 1e-3f) << c.camera.z;
    EXPECT_NEAR(backdrop.LocalScale().y, scale, 1e-3f) << c.camera.z;
    // The backdrop quad (0.8 x 1.6 units before scaling) covers the portrait view at its depth.
    const engine::Rect view = camera->Camera()->VisibleRectAtZ(depth);
    // At z -20 the quad is 0.8 * 57.7 = 46.2 wide, and the view is 57.7 * 720 / 1280 = 32.5. In
    // height it is 92.4 against 57.7.
    EXPECT_GE(0.8f * scale, view.width);
    EXPECT_GE(1.6f * scale, view.height);
  }
}

TEST_F(BackgroundTest, TrackingFollowsTheCameraLessTheLevelStart) {
  camera->SetPosition({5.0f, 5.0f, -20.0f});
  Frames(1);
  EXPECT_EQ(background->GetTransform().Position(), (Vec3{0.0f, 0.0f, 0.0f}));  // not tracking yet
  background->TrackCamera(true);
  background->SetLevelStartOffset({1.0f, 2.0f});
  Frames(1);
  // The camera at (5, 5) less the start at (1, 2) gives (4, 3). The camera's z is not followed:
  // the root stays at 0, which keeps the backdrop at its depth.
  EXPECT_EQ(background->GetTransform().Position(), (Vec3{4.0f, 3.0f, 0.0f}));
  // Tracking goes off before the reset, so that the next frame does not move the background after
  // the camera again.
  background->TrackCamera(false);
  background->ResetMesh();
  Frames(1);
  EXPECT_EQ(background->GetTransform().Position(), (Vec3{0.0f, 0.0f, 0.0f}));
}

TEST_F(BackgroundTest, TheFalloffRisesForTheLevelAndFallsAfterIt) {
  const int falloff = engine::Material::PropertyToID(Background::FALLOFF);
  background->OnLevelStart(1.0f);
  // Half of the one second rise: past 1.5 but not yet at 2. The 35 frames that follow pass the
  // full second by 5, so the end value is reached and held.
  Frames(30);
  EXPECT_GT(background->Falloff(), 1.5f);
  EXPECT_LT(background->Falloff(), 2.0f);
  Frames(35);
  EXPECT_FLOAT_EQ(background->Falloff(), Background::FALLOFF_ZOOMED_IN);
  // The material is read as well, since the shader uses its value and not the one Falloff()
  // returns.
  EXPECT_FLOAT_EQ(background->BackgroundMaterials()[0]->GetFloat(falloff), Background::FALLOFF_ZOOMED_IN);
  background->OnLevelComplete(0.5f);
  // The fall takes 0.5 s, which is 30 frames, with 5 to spare.
  Frames(35);
  EXPECT_FLOAT_EQ(background->Falloff(), Background::FALLOFF_ZOOMED_OUT);
  EXPECT_FLOAT_EQ(background->BackgroundMaterials()[0]->GetFloat(falloff), Background::FALLOFF_ZOOMED_OUT);
}

// Only the background camera draws the theme, into the camera's background texture; the frame's
// shaders get the background's position as "origin".
TEST_F(BackgroundTest, TheThemeIsDrawnOnlyIntoTheBackgroundTexture) {
  auto device = std::make_unique<engine::NullRenderDevice>(720, 1280);
  // The renderer takes over the device, so this pointer is good for as long as the renderer lives,
  // here to the end of the test.
  engine::NullRenderDevice* null = device.get();
  engine::Renderer renderer(std::move(device));
  // Tracking puts the background at the camera's x and y. No start offset is set in this test, so
  // "origin" is expected to be (2, 3).
  background->TrackCamera(true);
  camera->SetPosition({2.0f, 3.0f, -20.0f});
  Frames(2);  // "origin" is handed over at the start of the next frame drawn
  renderer.RenderFrame(eng.GetScene());

  const std::string target = camera->GetBackgroundTexture()->Name();
  int backdropDraws = 0;
  for (const auto& r : null->RecordsOf(engine::NullRenderDevice::Kind::Draw)) {
    // The draw is recognised by its depth, as the backdrop stands at z 30.
    const bool isBackdrop = std::abs(r.translation.z - 30.0f) < 1e-3f;
    if (isBackdrop) {
      EXPECT_EQ(r.target, target);
      ++backdropDraws;
    }
  }
  // The count matters both ways: with 0 the check in the loop never ran, and with 2 the backdrop
  // would have been drawn twice in one frame.
  EXPECT_EQ(backdropDraws, 1);
  const engine::Vec4 origin = null->GlobalVector(engine::Material::PropertyToID(Background::ORIGIN));
  EXPECT_FLOAT_EQ(origin.x, 2.0f);
  EXPECT_FLOAT_EQ(origin.y, 3.0f);
}

TEST(BackgroundRules, TheBackdropScaleIsTheViewHeightAtItsDistance) {
  // Twice the distance times the tangent: 2 * (30 + 20) * TAN30 is 100 * TAN30, and below 2 * (30
  // + 50) * 0.5 is 80.
  EXPECT_NEAR(Background::BackdropScale(30.0f, -20.0f, TAN30), 100.0f * TAN30, 1e-4f);
  EXPECT_NEAR(Background::BackdropScale(30.0f, -50.0f, 0.5f), 80.0f, 1e-4f);
}

}  // namespace
