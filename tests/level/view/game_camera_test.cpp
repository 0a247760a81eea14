// The game camera: the "Prefabs/camera" rig, following the orb's lead and the nearest unlit blob,
// the reveal of a finished level, the zoom transitions, the prize machine's dead zone, the coast
// after a level and the full-screen fades.
#include "level/view/game_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "level/beat_song_rig.h"
#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/geom/spline_component.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "level/blobs/blob.h"
#include "level/blobs/blob_edge_render.h"
#include "level/blobs/level.h"
#include "support/temp_folder.h"
#include "util/layers.h"

namespace {

using engine::Rect;
using engine::Rgba;
using engine::Vec2;
using engine::Vec3;
using Mode = GameCamera::CameraMode;
using Zoom = GameCamera::ZoomLevel;
using L = Qel::Layers;

// Half the height seen per unit of depth with a 60 degree field of view, about 0.577. At 20 units
// away the view reaches 11.55 units up and as many down.
const float TAN30 = std::tan(30.0f * engine::DEG2RAD);
constexpr float PORTRAIT = 9.0f / 16.0f;

// A 720 x 1280 portrait screen for the length of a test, put back afterwards.
class ScreenScope {
 public:
  // The initialisers read the old display settings before the body overwrites them, so the
  // destructor has the true earlier values to put back.
  ScreenScope(int width, int height, engine::DisplayCapabilities caps = {})
      : m_width(engine::Display::ScreenWidth()),
        m_height(engine::Display::ScreenHeight()),
        m_renderWidth(engine::Display::RenderWidth()),
        m_renderHeight(engine::Display::RenderHeight()),
        m_caps(engine::Display::GetCapabilities()) {
    engine::Display::SetScreen(width, height);
    engine::Display::SetResolution(width, height, false);
    engine::Display::SetCapabilities(caps);
  }
  ~ScreenScope() {
    engine::Display::SetScreen(m_width, m_height);
    engine::Display::SetResolution(m_renderWidth, m_renderHeight, false);
    engine::Display::SetCapabilities(m_caps);
    // The time scale is global too, and the paused fade test sets it to 0. Putting it back to 1
    // here lets a later test's clock run even when that test ended early.
    engine::Time::SetTimeScale(1.0f);
  }

 private:
  int m_width, m_height, m_renderWidth, m_renderHeight;
  engine::DisplayCapabilities m_caps;
};

// Members are built in the order they are declared and destroyed in reverse. The screen size is
// therefore in place before the engine and the rig exist, and is put back after they are gone.
// SetUp leaves the camera initialised but in no level, so each test sets its own position and
// mode.
class GameCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    GameCamera::RegisterBuilder();
    root = engine::Resources::Instantiate(GameCamera::RESOURCE);
    ASSERT_NE(root, nullptr);
    camera = root->GetComponent<GameCamera>();
    ASSERT_NE(camera, nullptr);
    // The view proportions are taken here from the display, so the portrait screen has to be set
    // by now.
    camera->Init();
  }

  // At the default step 60 frames make one second of game time. The fade tests pass a longer step
  // to get whole frame counts.
  void Frames(int n, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) eng.Frame(seconds);
  }

  // A level of hand-made blobs: `at` in hierarchy order, all appeared and unlit.
  Level* MakeLevel(const std::vector<Vec2>& at) {
    // The fixture remembers a single level object, so a test that calls this twice must destroy
    // the first level before the next call overwrites the pointer.
    levelObject = engine::SceneObject::Create("testLevel");
    Level* level = levelObject->AddComponent<Level>();
    level->SetAuthoredSet("forest");
    level->SetMaterialTemplate(std::make_shared<engine::Material>("Blob"));
    for (size_t i = 0; i < at.size(); ++i) {
      // The blobs are children of the level object, so destroying that object takes them along.
      engine::SceneObject* o = engine::SceneObject::Create("blob" + std::to_string(i), levelObject);
      o->GetTransform().SetLocalPosition({at[i].x, at[i].y, 0.0f});
      o->AddComponent<engine::SplineComponent>()->SetControlPoints(ClockwiseCircle(1.5f, 8));
      o->AddComponent<Blob>()->SetGroup(1);
    }
    // Init runs after the last blob is attached, since Tracks() is read right below. The tests
    // rely on its order: Tracks()[0] is the first point given.
    level->Init(nullptr, nullptr);
    for (Blob* b : level->Tracks()) b->Renderer()->SetEnabled(true);
    return level;
  }

  ScreenScope screen{720, 1280};
  engine::Engine eng;
  engine::PhysicsWorld world;
  engine::SceneObject* root = nullptr;
  engine::SceneObject* levelObject = nullptr;
  GameCamera* camera = nullptr;
};

void ExpectVec3Near(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectRgbaNear(Rgba actual, Rgba expected, float tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Reads the shared material, which is where the fades write their colour, so the tests see the
// colour of the moment and not the one at the start.
Rgba ColorOf(const engine::MeshRenderer* r) { return r->SharedMaterial()->Color(); }

// --- the rig --------------------------------------------------------------------------------

TEST_F(GameCameraTest, TheMainCameraSeesTheWorldButNotTheUiOrTheBackdrop) {
  engine::Camera* main = camera->Camera();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(engine::Camera::Main(), main);
  EXPECT_EQ(root->Tag(), "MainCamera");
  EXPECT_FALSE(main->Orthographic());
  EXPECT_TRUE(main->Hdr());
  EXPECT_EQ(main->ClearFlags(), engine::CameraClearFlags::Color);
  EXPECT_EQ(main->BackgroundColor(), Rgba::Black());
  for (int layer : {L::Default, L::TransparentFX, L::Player, L::Track}) EXPECT_TRUE(main->Sees(layer)) << layer;
  // The main camera leaves out the Background layer because another camera draws it into a
  // texture. The backdrop reaches the screen through the quad that shows this texture.
  for (int layer : {L::UI, L::Hidden, L::Background, L::OffScreenRender}) EXPECT_FALSE(main->Sees(layer)) << layer;

  engine::Camera* back = camera->BackgroundCamera();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->CullingMask(), L::GetMask({L::Background}));
  EXPECT_EQ(back->TargetTexture(), camera->GetBackgroundTexture());
  // Equal fields of view keep the backdrop, and below it the edge mask, in line with what the main
  // camera sees.
  EXPECT_FLOAT_EQ(back->FieldOfView(), main->FieldOfView());
  ASSERT_NE(camera->EdgeRender(), nullptr);
  EXPECT_FLOAT_EQ(camera->EdgeRender()->GetCamera()->FieldOfView(), main->FieldOfView());
}

TEST_F(GameCameraTest, InitTakesTheViewProportionsAndStartsAtTheMapDepth) {
  // With 60 degrees and 9:16 the proportions are about 0.577 up and 0.325 sideways. Multiplied by
  // a depth they give half the view's size there.
  EXPECT_NEAR(camera->HalfHeightProportion(), TAN30, 1e-5f);
  EXPECT_NEAR(camera->HalfWidthProportion(), TAN30 * PORTRAIT, 1e-5f);
  EXPECT_NEAR(camera->GetNormalCameraHalfHeight(), 20.0f * TAN30, 1e-4f);  // about 11.5
  ExpectVec3Near(camera->Position3(), {0.0f, 0.0f, -30.0f}, 1e-5f);
}

TEST_F(GameCameraTest, AtTheNormalDepthAPortraitScreenSeesAbout13By23Units) {
  // The camera sits at negative z and looks towards the level at z = 0, so a larger distance means
  // a more negative z.
  camera->SetPosition({2.0f, 1.0f, GameCamera::NORMAL_DISTANCE});
  Frames(1);
  const Rect view = camera->ViewRectAtGameZ();
  EXPECT_NEAR(view.height, 40.0f * TAN30, 1e-3f);
  EXPECT_NEAR(view.width, 40.0f * TAN30 * PORTRAIT, 1e-3f);
  EXPECT_NEAR(view.Center().x, 2.0f, 1e-4f);
  EXPECT_NEAR(view.Center().y, 1.0f, 1e-4f);
  // The corner distance is half the view's diagonal: with halves of about 6.5 and 11.5 it comes to
  // about 13.2.
  EXPECT_NEAR(camera->GetDistanceToCorner(), std::hypot(view.width * 0.5f, view.height * 0.5f), 1e-3f);
}

TEST_F(GameCameraTest, TheBackgroundTextureIsAThirdOfTheScreenAndMirrored) {
  std::shared_ptr<engine::Texture> texture = camera->GetBackgroundTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->IsRenderTexture());
  EXPECT_EQ(texture->Width(), 240);
  // 1280 / 3 is 426.67, and the fraction is dropped.
  EXPECT_EQ(texture->Height(), 426);
  EXPECT_EQ(texture->Wrap(), engine::WrapMode::Mirror);
  EXPECT_EQ(texture->Format(), engine::TextureFormat::Rgba8);  // this device has no half floats

  // The quad behind the level shows it, as wide as the screen's proportions ask.
  engine::MeshRenderer* quad = camera->MeshRenderer();
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->SharedMaterial()->MainTexture(), texture);
  const Vec3 scale = quad->GetTransform().LocalScale();
  EXPECT_NEAR(scale.x / scale.y, PORTRAIT, 1e-5f);
  // At distance z the view is 2 x tan(30) x z high. A quad of that height fills the view exactly,
  // and with the width ratio checked above it leaves no gap at the sides.
  EXPECT_NEAR(scale.y, 2.0f * TAN30 * quad->GetTransform().LocalPosition().z, 1e-2f);
}

TEST(GameCameraRig, TheBackgroundTextureIsHalfFloatWhenTheDeviceHasIt) {
  engine::DisplayCapabilities caps;
  caps.floatRenderTextures16 = true;
  // The capabilities have to be set before the rig is made, because the texture format is chosen
  // from them.
  ScreenScope screen(1080, 2400, caps);
  engine::Engine eng;
  GameCamera::RegisterBuilder();
  auto* camera = engine::Resources::Instantiate(GameCamera::RESOURCE)->GetComponent<GameCamera>();
  camera->Init();
  EXPECT_EQ(camera->GetBackgroundTexture()->Format(), engine::TextureFormat::Rgba16F);
  EXPECT_EQ(camera->GetBackgroundTexture()->Width(), 360);
  EXPECT_EQ(camera->GetBackgroundTexture()->Height(), 800);
}

// The asset settings come from "Prefabs/camera" when the asset is there; a field of view no camera
// can have is refused with an error naming the asset.
TEST(GameCameraRig, TheAssetSettingsAreReadWhenPresent) {
  namespace fs = std::filesystem;
  const test_support::TempFolder temp("camera");
  const fs::path root = temp.Path();
  fs::create_directories(root / "Prefabs");
  struct Case {
    const char* json;
    float fov;
    float freeAnticipation;
    bool error;
  };
  // A number out of range and a value of the wrong type end alike: the field of view falls back to
  // 60, the anticipation keeps its default of 0.25, and an error is logged.
  for (const Case& c : {Case{R"({"fieldOfView": 50, "freeAnticipation": 0.4})", 50.0f, 0.4f, false},
                        Case{R"({"fieldOfView": 500})", 60.0f, 0.25f, true},
                        Case{R"({"fieldOfView": "wide"})", 60.0f, 0.25f, true}}) {
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // the asset is read. Each turn overwrites the file of the one before.
    std::ofstream(root / "Prefabs" / "camera.json") << c.json;
    ScreenScope screen(720, 1280);
    engine::Engine eng;
    engine::Resources::SetAssetRoot(root);
    GameCamera::RegisterBuilder();
    // The capture starts before the rig is instantiated, so that an error logged while the asset
    // is read is caught.
    engine::LogCapture log;
    auto* camera = engine::Resources::Instantiate(GameCamera::RESOURCE)->GetComponent<GameCamera>();
    camera->Init();
    EXPECT_FLOAT_EQ(camera->Camera()->FieldOfView(), c.fov) << c.json;
    EXPECT_FLOAT_EQ(camera->Tuning().freeAnticipation, c.freeAnticipation) << c.json;
    // The proportion has to follow the field of view really in use: 50 degrees gives tan(25),
    // about 0.466, and a refused value gives tan(30).
    EXPECT_NEAR(camera->HalfHeightProportion(), std::tan(c.fov * 0.5f * engine::DEG2RAD), 1e-5f) << c.json;
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Prefabs/camera"), c.error) << c.json;
  }
  // The asset root is global and still points into the temporary folder. A test outside the
  // fixture may not set it itself, so it is put back here.
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
}

TEST_F(GameCameraTest, TheFadersLieOnTheFaderLayerAndOnlyTheInitialOneShowsAtFirst) {
  for (engine::MeshRenderer* f : {camera->Fader(), camera->ZoneFader(), camera->InitialFader()}) {
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SortingLayer(), L::SortingLayerOrder("Fader"));
    EXPECT_EQ(f->SortingOrder(), 0);
    // A fader nearer than the near clip plane would be cut away and cover nothing.
    EXPECT_GT(f->GetTransform().LocalPosition().z, camera->Camera()->NearClipPlane());
  }
  EXPECT_FALSE(camera->Fader()->Enabled());
  EXPECT_FALSE(camera->ZoneFader()->Enabled());
  // The screen starts out black and stays covered until DoInitialFade clears it.
  EXPECT_TRUE(camera->InitialFader()->Enabled());
  EXPECT_EQ(ColorOf(camera->InitialFader()), Rgba::Black());
}

TEST_F(GameCameraTest, TheEdgeMaskIsTheRigsFinalMask) {
  ASSERT_NE(camera->GetEdgeMaskTexture(), nullptr);
  EXPECT_EQ(camera->GetEdgeMaskTexture(), camera->EdgeRender()->FinalMask());
}

// What the renderer would draw: the backdrop camera into the background texture, and the main
// camera's first draw the quad that shows it.
TEST_F(GameCameraTest, TheRendererDrawsTheBackgroundQuadBehindEverythingElse) {
  auto device = std::make_unique<engine::NullRenderDevice>(720, 1280);
  // Ownership moves into the renderer on the next line. The raw pointer stays usable for as long
  // as the renderer lives.
  engine::NullRenderDevice* null = device.get();
  engine::Renderer renderer(std::move(device));
  renderer.RenderFrame(eng.GetScene());

  // The quad is recognised as a Sprite draw more than 100 units deep, and its target is taken as
  // the main camera's. An empty string means that no such draw was recorded.
  const std::string quadTarget = [&] {
    for (const auto& r : null->RecordsOf(engine::NullRenderDevice::Kind::Draw))
      if (r.shader == "Sprite" && r.translation.z > 100.0f) return r.target;
    return std::string();
  }();
  ASSERT_FALSE(quadTarget.empty());
  EXPECT_NE(quadTarget, camera->GetBackgroundTexture()->Name());
  // The loop stops after the first draw into that target. Had anything else been drawn there
  // before the quad, its shader or its depth would fail the checks.
  for (const auto& r : null->RecordsOf(engine::NullRenderDevice::Kind::Draw)) {
    if (r.target != quadTarget) continue;
    EXPECT_EQ(r.shader, "Sprite") << "the quad is drawn first";
    EXPECT_GT(r.translation.z, 100.0f);
    break;
  }
}

// --- pure rules -----------------------------------------------------------------------------

TEST(GameCameraRules, AFortyByTwentyLevelOnAPortraitScreenIsFramedFromAfar) {
  // 40 x 20 grows to 48 x 24, then to 48 x 31.2; wider than the screen, so h = (48/31.2)/(9/16) x 15.6.
  const Vec3 target = GameCamera::RevealTarget(Rect{-20.0f, -10.0f, 40.0f, 20.0f}, PORTRAIT, TAN30);
  // The height is half of 31.2, widened by how much the level's ratio of 1.54 exceeds the screen's
  // 0.5625. Divided by tan(30) it puts the camera about 73.9 units away. The aim lies 0.8 above
  // the centre, 4 % of the level's height of 20.
  const float h = (48.0f / 31.2f) / PORTRAIT * 15.6f;
  EXPECT_NEAR(h, 42.67f, 0.01f);
  ExpectVec3Near(target, {0.0f, 0.8f, -h / TAN30}, 1e-3f);
}

TEST(GameCameraRules, ATallLevelIsFramedByItsHeight) {
  // 10 x 40 grows to 12 x 62.4: narrower than the screen, so h is half its height.
  const Vec3 target = GameCamera::RevealTarget(Rect{0.0f, 0.0f, 10.0f, 40.0f}, PORTRAIT, TAN30);
  // 12 / 62.4 is 0.19, below the screen's 0.5625, so no widening applies and the camera stands
  // about 54 units away. The upward shift is again 4 % of the height: 1.6 for 40.
  ExpectVec3Near(target, {5.0f, 20.0f + 1.6f, -31.2f / TAN30}, 1e-3f);
}

TEST(GameCameraRules, ALevelWithoutBoundsIsFramedAtTheNormalDepth) {
  const Vec3 target = GameCamera::RevealTarget(Rect{3.0f, 4.0f, 0.0f, 0.0f}, PORTRAIT, TAN30);
  // An empty rectangle has no ratio to work from and would put the camera right on the level, so
  // the normal depth stands in while x and y are kept.
  ExpectVec3Near(target, {3.0f, 4.0f, GameCamera::NORMAL_DISTANCE}, 1e-5f);
}

TEST(GameCameraRules, ZoomLevelsHaveTheirDepths) {
  struct Case {
    Zoom zoom;
    float depth;
  };
  for (const Case& c : {Case{Zoom::NORMAL, -20.0f}, Case{Zoom::DREAMCATCHER, -30.0f}, Case{Zoom::DREAMZONE, -35.0f},
                        Case{Zoom::ZOOMED_IN, -10.0f}, Case{Zoom::ZOOMED_OUT, -50.0f}, Case{Zoom::EXTRA_OUT, -30.0f}})
    EXPECT_FLOAT_EQ(GameCamera::ZoomDepth(c.zoom, -20.0f), c.depth) << static_cast<int>(c.zoom);
  // EXTRA_OUT is relative: it takes the depth passed in times 1.5, so -20 gives -30 and -40 gives
  // -60.
  EXPECT_FLOAT_EQ(GameCamera::ZoomDepth(Zoom::EXTRA_OUT, -40.0f), -60.0f);
}

TEST(GameCameraRules, ThePrizeMachineKeepsItsDepthInsideTheDeadZone) {
  const float hw = TAN30 * PORTRAIT;
  // The ball's distance that gives the raw depth z before the centre blend and the dead zone.
  auto distanceFor = [&](float z) { return (-2.5f - z) * hw; };
  struct Case {
    float rawDepth;
    float ballX;
    float expected;
  };
  // Outside the dead zone its 3.5 units are taken off the difference from -30, so the depth leaves
  // -30 without a jump: -35 becomes -31.5 and -40 becomes -36.5. The nearest limit is applied
  // first: -10 is held at -16, which then becomes -19.5.
  for (const Case& c : {
           Case{-28.0f, 0.0f, -30.0f},    // within 3.5 of -30: stays at -30
           Case{-33.0f, 20.0f, -30.0f},   // still inside the dead zone
           Case{-35.0f, 9.0f, -31.5f},    // a ball at the edge lets the view go beyond -32
           Case{-40.0f, 9.0f, -36.5f},
           Case{-40.0f, 0.0f, -30.0f},    // a ball near the centre holds the view at -32, inside the zone
           Case{-40.0f, 6.75f, -32.5f},   // halfway between: blended to -36, then out of the zone
           Case{-10.0f, 0.0f, -19.5f},    // never nearer than -16, then out of the zone
       })
    EXPECT_NEAR(GameCamera::PrizeTargetDepth(distanceFor(c.rawDepth), c.ballX, hw), c.expected, 1e-3f)
        << c.rawDepth << " at x " << c.ballX;
}

TEST(GameCameraRules, TheOrbIsLookedAheadOfByItsState) {
  const Vec2 at{1.0f, 2.0f}, velocity{4.0f, -2.0f}, tangent{0.0f, 1.0f};
  struct Case {
    Player::State state;
    Vec2 expected;
  };
  // FREE looks a quarter of a second along the velocity: (1, 2) + 0.25 x (4, -2) = (2, 1.5).
  // ATTACHED looks 2 units along the tangent instead, and SKIN_SELECT ends 2.5 above the orb. IDLE
  // and LEVEL_COMPLETE look at the orb itself.
  for (const Case& c : {Case{Player::State::FREE, {2.0f, 1.5f}}, Case{Player::State::ATTACHED, {1.0f, 4.0f}},
                        Case{Player::State::SKIN_SELECT, {1.0f, 4.5f}}, Case{Player::State::IDLE, {1.0f, 2.0f}},
                        Case{Player::State::LEVEL_COMPLETE, {1.0f, 2.0f}}}) {
    const Vec2 a = GameCamera::AnticipationPoint(c.state, at, velocity, tangent, 0.25f, 2.0f);
    EXPECT_NEAR(a.x, c.expected.x, 1e-5f) << static_cast<int>(c.state);
    EXPECT_NEAR(a.y, c.expected.y, 1e-5f) << static_cast<int>(c.state);
  }
}

TEST(GameCameraRules, ASmallDockedBlobDrawsTheLookAheadHalfwayToItsCentre) {
  const Vec2 half{6.5f, 11.5f};  // 1.5 x: under 9.75 wide and under 17.25 tall counts as small
  const Vec2 a{10.0f, 10.0f};
  struct Case {
    Rect bounds;
    Vec2 expected;
  };
  // Both sides must be strictly below the limits. For 9.7 x 17.2 the centre is (4.85, 8.6), and
  // halfway to it from (10, 10) is (7.425, 9.3). At exactly 9.75 wide the point stays where it
  // was.
  for (const Case& c : {Case{{-2.0f, -2.0f, 4.0f, 4.0f}, {5.0f, 5.0f}},   // small: halfway to (0, 0)
                        Case{{0.0f, 0.0f, 9.7f, 17.2f}, {7.425f, 9.3f}},  // just small enough
                        Case{{0.0f, 0.0f, 9.75f, 4.0f}, a},               // too wide
                        Case{{0.0f, 0.0f, 4.0f, 17.25f}, a},              // too tall
                        Case{{3.0f, 3.0f, 0.0f, 0.0f}, a}}) {             // no mesh, no bounds
    const Vec2 got = GameCamera::CentreOnSmallBlob(a, c.bounds, half);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.bounds.width << " x " << c.bounds.height;
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.bounds.width << " x " << c.bounds.height;
  }
}

TEST(GameCameraRules, ABlobOutsideTheNormalViewLeadsAndZoomsByHowFarOutItIs) {
  const Vec2 half{6.5f, 11.5f};
  // The result is the larger overshoot of the two axes: 10 - 6.5 = 3.5 sideways, against -11.5
  // upwards. It is negative when the point lies inside on both.
  EXPECT_NEAR(GameCamera::OutsideNormalView({10.0f, 0.0f}, {0.0f, 0.0f}, half), 3.5f, 1e-5f);
  EXPECT_NEAR(GameCamera::OutsideNormalView({0.0f, -12.5f}, {0.0f, 0.0f}, half), 1.0f, 1e-5f);
  EXPECT_LT(GameCamera::OutsideNormalView({3.0f, 3.0f}, {0.0f, 0.0f}, half), 0.0f);

  struct Case {
    float outside;
    float lead;
    float depth;
  };
  const float aspect = 16.0f / 9.0f;
  // The lead grows in step with the distance outside and is full at 2 units, so 8 gives the same
  // as 2. At 0.5 a quarter applies: 0.75 of the 3 units, and a depth of -20 x (1 + 0.25 x 0.35) =
  // -21.75.
  for (const Case& c : {Case{0.5f, 0.75f, -21.75f}, Case{1.0f, 1.5f, -23.5f}, Case{2.0f, 3.0f, -27.0f},
                        Case{8.0f, 3.0f, -27.0f}}) {
    const GameCamera::BlobLead lead = GameCamera::ClosestBlobLead(c.outside, {0.6f, 0.8f}, aspect, 2.0f, 3.0f, 1.35f);
    EXPECT_NEAR(lead.offset.x, 0.6f * c.lead, 1e-4f) << c.outside;
    EXPECT_NEAR(lead.offset.y, 0.8f * aspect * c.lead, 1e-4f) << c.outside;  // vertical leads scale by the aspect
    EXPECT_NEAR(lead.depth, c.depth, 1e-4f) << c.outside;
  }
}

// --- play -----------------------------------------------------------------------------------

TEST_F(GameCameraTest, AFarUnlitBlobPullsTheViewThreeUnitsAndZoomsOutToMinus27) {
  struct Case {
    Vec2 blob;
    Vec2 lead;
  };
  // The vertical case expects 3 x 16 / 9, about 5.33 units, because the view is taller than it is
  // wide.
  for (const Case& c : {Case{{30.0f, 0.0f}, {3.0f, 0.0f}}, Case{{0.0f, -40.0f}, {0.0f, -3.0f * 16.0f / 9.0f}}}) {
    // Blob 0 never counts as the nearest; it lies far away on the other side.
    Level* level = MakeLevel({{-c.blob.x * 10.0f - 200.0f, -c.blob.y * 10.0f}, c.blob});
    camera->SetPosition({0.0f, 0.0f, GameCamera::NORMAL_DISTANCE});
    // No orb is passed, so the lead towards the blob is all that moves the view.
    camera->StartLevel(nullptr, level);
    EXPECT_EQ(camera->Mode(), Mode::PLAYING);
    // The view closes 2 % of the gap each frame, so it takes many frames to settle. After 900
    // practically nothing of the gap remains.
    Frames(900);
    EXPECT_NEAR(camera->LeadingPos().x, c.lead.x, 1e-3f);
    EXPECT_NEAR(camera->LeadingPos().y, c.lead.y, 1e-3f);
    ExpectVec3Near(camera->Position3(), {c.lead.x, c.lead.y, -27.0f}, 1e-2f);
    EXPECT_NEAR(camera->TargetDistance(), -27.0f, 1e-3f);
    // The next turn builds a new level into the same pointer, so this one goes first, with a frame
    // to let the removal finish.
    engine::Destroy(levelObject);
    Frames(1);
  }
}

TEST_F(GameCameraTest, WithNoUnlitBlobTheTargetDepthReturnsAFifthOfTheWayEachFrame) {
  Level* level = MakeLevel({{-300.0f, 0.0f}, {30.0f, 0.0f}});
  camera->SetPosition({0.0f, 0.0f, GameCamera::NORMAL_DISTANCE});
  camera->StartLevel(nullptr, level);
  Frames(300);
  ASSERT_LT(camera->TargetDistance(), -26.0f);
  level->Tracks()[1]->SetTouched(true);  // lit: nothing unlit remains beyond blob 0
  float previous = camera->TargetDistance();
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    // The gap to -20 shrinks by a fifth: from -27 the next values are -25.6 and then -24.48. Each
    // frame is checked against the one before, so the start value need not be exact.
    EXPECT_NEAR(camera->TargetDistance(), -20.0f + 0.8f * (previous + 20.0f), 1e-4f) << "frame " << i;
    previous = camera->TargetDistance();
  }
}

TEST_F(GameCameraTest, ABlobInsideTheViewLetsTheLeadFadeBack) {
  Level* level = MakeLevel({{-300.0f, 0.0f}, {30.0f, 0.0f}});
  camera->SetPosition({0.0f, 0.0f, GameCamera::NORMAL_DISTANCE});
  camera->StartLevel(nullptr, level);
  Frames(120);
  const float lead = camera->LeadingPos().x;
  ASSERT_GT(lead, 2.0f);
  // One unit from the view's centre is well inside the half width of 6.5, so the blob no longer
  // pulls and a tenth of the lead goes each frame.
  level->Tracks()[1]->GetTransform().SetPosition({camera->Position().x + 1.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_NEAR(camera->LeadingPos().x, lead * 0.9f, 1e-3f);
}

TEST_F(GameCameraTest, PlayStandsStillWhilePausedOrBeforeTheLevel) {
  Level* level = MakeLevel({{-300.0f, 0.0f}, {30.0f, 0.0f}});
  camera->SetPosition({5.0f, 5.0f, -25.0f});
  bool paused = true;
  // The query reads the local variable by reference, so changing it below lifts the pause without
  // another call to the camera.
  camera->SetPausedQuery([&paused] { return paused; });
  camera->StartLevel(nullptr, level);
  Frames(30);
  ExpectVec3Near(camera->Position3(), {5.0f, 5.0f, -25.0f}, 1e-6f);
  paused = false;
  Frames(1);
  // With no orb the view heads for the lead at 2 % a frame.
  EXPECT_NEAR(camera->Position3().z, -25.0f + 0.02f * (camera->TargetDistance() + 25.0f), 1e-3f);
}

TEST_F(GameCameraTest, ATrackedBlobIsForgottenWhenTheOrbJumpsOffOrItGoes) {
  Level* level = MakeLevel({{0.0f, 0.0f}, {10.0f, 0.0f}});
  Blob* a = level->Tracks()[0];
  Blob* b = level->Tracks()[1];
  camera->SetTrack(a);
  // The detach signal is shared by all blobs, so the camera has to compare the sender with its own
  // track. Another blob's jump must leave the track alone.
  b->OnDetatch();
  EXPECT_EQ(camera->Track(), a);
  a->OnDetatch();
  EXPECT_EQ(camera->Track(), nullptr);
  camera->SetTrack(b);
  engine::Destroy(levelObject);
  // Checked before a frame has run: the track must already be empty here, or the camera could use
  // a blob that is going away.
  EXPECT_EQ(camera->Track(), nullptr);
  Frames(1);

  engine::Destroy(root);
  Frames(1);
  // The signal is static and outlives the camera. A handler left in it would call into a destroyed
  // object at the next detach.
  EXPECT_FALSE(static_cast<bool>(Blob::s_onDetatch));
}

TEST_F(GameCameraTest, AfterTheLevelTheViewCoastsToAStop) {
  Level* level = MakeLevel({{-300.0f, 0.0f}, {30.0f, 0.0f}});
  camera->SetPosition({0.0f, 0.0f, GameCamera::NORMAL_DISTANCE});
  camera->StartLevel(nullptr, level);
  Frames(30);
  camera->SetCameraMode(Mode::LEVEL_COMPLETE);
  Frames(1);  // takes the speed of one more play step
  std::vector<float> xs{camera->Position().x};
  const float z = camera->Position3().z;
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    xs.push_back(camera->Position().x);
  }
  const float step1 = xs[1] - xs[0], step2 = xs[2] - xs[1], step3 = xs[3] - xs[2];
  EXPECT_GT(step1, 0.0f);
  // The speed is multiplied by 0.98 each frame, so the ratio of successive steps is checked and
  // not their length, which depends on how fast the view was moving.
  EXPECT_NEAR(step2 / step1, 0.98f, 1e-3f);
  EXPECT_NEAR(step3 / step2, 0.98f, 1e-3f);
  EXPECT_FLOAT_EQ(camera->Position3().z, z);  // only x and y coast
  // After 600 frames the speed is down to a few millionths of its first value, so ten more frames
  // move the view by less than the tolerance.
  Frames(600);
  const float stopped = camera->Position().x;
  Frames(10);
  EXPECT_NEAR(camera->Position().x, stopped, 1e-4f);
}

// --- other modes ----------------------------------------------------------------------------

TEST_F(GameCameraTest, TheRevealFramesTheFinishedLevelWhereverItLies) {
  levelObject = engine::SceneObject::Create("revealLevel");
  Level* level = levelObject->AddComponent<Level>();
  level->SetBounds(Rect{-20.0f, -10.0f, 40.0f, 20.0f});
  // The bounds are relative to the level object, so the framed point moves with it: y becomes 0.8
  // - 3 = -2.2, while the distance stays the same.
  levelObject->GetTransform().SetPosition({5.0f, -3.0f, 0.0f});
  camera->SetCameraMode(Mode::PLAYING);
  camera->RevealLevel(*level, 1.0f);
  EXPECT_EQ(camera->Mode(), Mode::STATIC);
  EXPECT_TRUE(camera->LevelCompleteFramed());
  // The reveal was asked to take one second. Ten extra frames make sure it has landed.
  Frames(70);
  const float h = (48.0f / 31.2f) / PORTRAIT * 15.6f;
  ExpectVec3Near(camera->Position3(), {5.0f, -2.2f, -h / TAN30}, 1e-3f);
}

TEST_F(GameCameraTest, AnExtraOutTransitionFromMinus20GlidesToMinus30) {
  camera->SetPosition({1.0f, 2.0f, -20.0f});
  // With no target point given, x and y stay and the depth alone moves, to -20 x 1.5.
  camera->DoTransition(Zoom::EXTRA_OUT);
  EXPECT_EQ(camera->Mode(), Mode::STATIC);
  Frames(30);
  EXPECT_LT(camera->Position3().z, -20.0f);
  EXPECT_GT(camera->Position3().z, -30.0f);
  Frames(40);
  ExpectVec3Near(camera->Position3(), {1.0f, 2.0f, -30.0f}, 1e-4f);
}

TEST_F(GameCameraTest, AModeChangeStopsARunningTransition) {
  camera->SetPosition({0.0f, 0.0f, -20.0f});
  camera->DoTransition(Zoom::ZOOMED_OUT, Vec2{4.0f, 4.0f}, Qel::EaseKind::linear, 2.0f);
  Frames(30);
  // The transition has already put the camera in STATIC, so setting the mode it is in must stop
  // the movement too. A quarter of the two seconds has passed, which leaves z near -27.5 on the
  // way to -50.
  camera->SetCameraMode(Mode::STATIC);
  const Vec3 stopped = camera->Position3();
  EXPECT_LT(stopped.z, -20.0f);
  Frames(60);
  ExpectVec3Near(camera->Position3(), stopped, 1e-6f);
}

TEST_F(GameCameraTest, ThePrizeModeEasesTowardsTheBallsDepth) {
  // Entering the mode places the camera at once, without easing.
  camera->SetCameraMode(Mode::PRIZE);
  ExpectVec3Near(camera->Position3(), {0.0f, 0.0f, -32.0f}, 1e-6f);
  std::optional<GameCamera::PrizeBall> ball;
  camera->SetPrizeBallSource([&ball] { return ball; });
  Frames(5);  // no ball launched yet
  EXPECT_FLOAT_EQ(camera->Position3().z, -32.0f);

  const float hw = camera->HalfWidthProportion();
  // The formula turns a raw depth of -40 back into a ball distance. The step that follows covers 2
  // % of the 4.5 units to the target and gives -32.09.
  ball = GameCamera::PrizeBall{(-2.5f + 40.0f) * hw, 9.0f};  // target -36.5: zooming out at 2 %
  Frames(1);
  EXPECT_NEAR(camera->Position3().z, -32.0f + 0.02f * (-36.5f + 32.0f), 1e-4f);
  EXPECT_FLOAT_EQ(camera->TargetDistance(), camera->Position3().z);
  const float z = camera->Position3().z;
  // Zooming in is half as fast as zooming out: 1 % of the 12.59 units back to -19.5 gives about
  // -31.96.
  ball = GameCamera::PrizeBall{(-2.5f + 10.0f) * hw, 0.0f};  // target -19.5: zooming in at 1 %
  Frames(1);
  EXPECT_NEAR(camera->Position3().z, z + 0.01f * (-19.5f - z), 1e-4f);
}

TEST_F(GameCameraTest, SkinSelectWithoutAnOrbKeepsTheNormalDepth) {
  camera->SetCameraMode(Mode::SKIN_SELECT);
  EXPECT_FLOAT_EQ(camera->SkinOffset(), GameCamera::SKIN_SELECT_OFFSET);
  ExpectVec3Near(camera->Position3(), {0.0f, 0.0f, GameCamera::NORMAL_DISTANCE}, 1e-6f);
  struct Case {
    float value;
    float offset;
  };
  // The value is held between 0 and 1 and then scales the full offset of -6, so 2 gives the same
  // as 1 and -1 gives none.
  for (const Case& c : {Case{1.0f, -6.0f}, Case{0.5f, -3.0f}, Case{2.0f, -6.0f}, Case{-1.0f, 0.0f}}) {
    camera->SetSkinOffset(c.value);
    EXPECT_FLOAT_EQ(camera->SkinOffset(), c.offset) << c.value;
  }
}

// --- fades ----------------------------------------------------------------------------------

// Frames of 1/16 s, so that half a second is exactly eight frames.
constexpr double FADE_FRAME = 1.0 / 16.0;

// Frames are counted from 1, and -1 means that it did not happen. The peak is ranked by alpha and
// starts at 0, so a fader that stays clear leaves it unset.
struct FadeTrace {
  Rgba peak{0.0f, 0.0f, 0.0f, 0.0f};
  int peakFrame = -1;
  int hiddenFrame = -1;
};

FadeTrace TraceFade(engine::MeshRenderer* fader, int frames, const std::function<void()>& frame) {
  FadeTrace trace;
  for (int i = 1; i <= frames; ++i) {
    frame();
    const Rgba c = ColorOf(fader);
    // The strict comparison keeps the first frame of the highest alpha. The comma joins both
    // assignments under the one condition.
    if (c.a > trace.peak.a) trace.peak = c, trace.peakFrame = i;
    if (!fader->Enabled() && trace.hiddenFrame < 0) trace.hiddenFrame = i;
  }
  return trace;
}

TEST_F(GameCameraTest, TheNormalFadeFlashesOverBrightWhiteAtHalfTimeAndHidesAfterTwice) {
  camera->DoFade(0.5f, false);
  EXPECT_TRUE(camera->Fader()->Enabled());
  EXPECT_TRUE(camera->IsFading());
  // The fade starts as fully transparent white, so switching the fader on causes no visible jump.
  ExpectRgbaNear(ColorOf(camera->Fader()), {1.0f, 1.0f, 1.0f, 0.0f}, 1e-6f);
  const FadeTrace trace = TraceFade(camera->Fader(), 24, [this] { Frames(1, FADE_FRAME); });
  ExpectRgbaNear(trace.peak, {3.0f, 3.0f, 3.0f, 3.0f}, 1e-4f);
  // Half a second up is 8 frames and the same again down makes 16. One frame either way is allowed
  // for when the step is counted.
  EXPECT_NEAR(trace.peakFrame, 8, 1);
  EXPECT_NEAR(trace.hiddenFrame, 16, 1);
  EXPECT_FALSE(camera->IsFading());
  EXPECT_FALSE(camera->ZoneFader()->Enabled());
}

TEST_F(GameCameraTest, AFadeStartedDuringAnotherTakesTheFaderOver) {
  camera->DoFade(0.5f, false);
  Frames(4, FADE_FRAME);
  camera->DoFade(0.5f, false);
  // 4 + 13 = 17 frames, past the first fade's end at 16 but short of the second's at 4 + 16 = 20.
  // If the first one still hid the fader when it ended, these checks would fail.
  Frames(13, FADE_FRAME);  // the first fade has ended by now, and left the fader showing
  EXPECT_TRUE(camera->Fader()->Enabled());
  EXPECT_TRUE(camera->IsFading());
  // Frame 21 lies just past the end of the second fade.
  Frames(4, FADE_FRAME);
  EXPECT_FALSE(camera->Fader()->Enabled());
  EXPECT_FALSE(camera->IsFading());
}

TEST_F(GameCameraTest, TheZoneFadeGoesLinearlyToBlackAndBack) {
  camera->DoFade(0.5f, true);
  EXPECT_TRUE(camera->ZoneFader()->Enabled());
  Frames(4, FADE_FRAME);
  // Four of the eight frames up give half alpha. One frame is worth 0.125, so the tolerance of
  // 0.07 allows for about half a frame.
  ExpectRgbaNear(ColorOf(camera->ZoneFader()), {0.0f, 0.0f, 0.0f, 0.5f}, 0.07f);
  const FadeTrace trace = TraceFade(camera->ZoneFader(), 20, [this] { Frames(1, FADE_FRAME); });
  ExpectRgbaNear(trace.peak, {0.0f, 0.0f, 0.0f, 1.0f}, 1e-4f);
  // The trace began four frames into the fade, so these are added back to count from its start.
  EXPECT_NEAR(trace.hiddenFrame + 4, 16, 1);
  EXPECT_FALSE(camera->Fader()->Enabled());
}

TEST_F(GameCameraTest, AFadeStartedWhilePausedRunsInRealTime) {
  camera->SetPausedQuery([] { return true; });
  // With the scale at 0 game time stands still, and a fade running on it would stay at its first
  // colour. The pause is in place before DoFade because it concerns a fade started while paused.
  engine::Time::SetTimeScale(0.0f);
  camera->DoFade(0.5f, false);
  const FadeTrace trace = TraceFade(camera->Fader(), 24, [this] { Frames(1, FADE_FRAME); });
  ExpectRgbaNear(trace.peak, {3.0f, 3.0f, 3.0f, 3.0f}, 1e-4f);
  EXPECT_NEAR(trace.hiddenFrame, 16, 1);
}

TEST_F(GameCameraTest, TheInitialFadeClearsTheBlackOverASecondThenHides) {
  camera->DoInitialFade();
  Frames(30);
  const Rgba half = ColorOf(camera->InitialFader());
  EXPECT_GT(half.a, 0.5f);  // ease-in: most of the black is still there halfway
  EXPECT_LT(half.a, 1.0f);
  EXPECT_TRUE(camera->InitialFader()->Enabled());
  // 62 frames in all, just over the one second that the fade takes.
  Frames(32);
  EXPECT_FALSE(camera->InitialFader()->Enabled());
  EXPECT_FLOAT_EQ(ColorOf(camera->InitialFader()).a, 0.0f);
}

}  // namespace
