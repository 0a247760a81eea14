// Blobs: the collider outline, the hidden start, the appear bounce, the light-up that ends on the
// beat, the glows, and the guard against lighting twice.
#include "level/blobs/blob.h"
#include "level/blobs/blob_edge_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "level/beat_song_rig.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/tween.h"
#include "engine/geom/spline_component.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/visual_effect.h"
#include "level/blobs/level.h"
#include "level/music/new_sound.h"
#include "level/music/song_manager.h"
#include "util/layers.h"

namespace {

using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

// Puts blobs on a level inside a headless engine and checks them both right after a call and after
// a counted number of frames. A fixture test makes its blobs first, then initialises the level,
// which gives them their mesh and collider, and from there lets time pass only through the frame
// helpers, which step engine and audio together. Completions that blobs report through the level
// land in a recording host. Point counts, overshoots and mask sizes are pure functions checked
// from tables, and the edge-mask tests build their own engine without a level.
constexpr int RATE = engine::AUDIO_SAMPLE_RATE;
// Frame counts below are seconds times 60, so 30 frames are 0.5 s. Waits of 31 frames add one
// spare frame so that rounding in the summed time can't leave a fade unfinished.
constexpr float DT = 1.0f / 60.0f;

// Channels are compared as they are, without clamping to 1, because glow colours go well above it.
// Checks made after a fade may pass a looser tolerance.
void ExpectColor(Rgba actual, Rgba expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// Keeps one entry in `delays` for each completion the level passes on, so its size shows whether a
// blob was counted twice. The empty optional and null textures stand for a level with no orb and
// no masks.
struct RecordingHost : ILevelHost {
  std::optional<Vec2> ActiveOrbPosition() const override { return std::nullopt; }
  void OnBlobCompleted(float delay) override { delays.push_back(delay); }
  void CompleteLevel() override { ++completions; }
  std::shared_ptr<engine::Texture> GetEdgeMaskTexture() const override { return nullptr; }
  std::shared_ptr<engine::Texture> GetBackgroundTexture() const override { return nullptr; }
  void ShowInGameSoftCurrency() override {}
  void SetInGameSoftCurrency(int) override {}
  void SetStatusSoftCurrency(int) override {}
  std::vector<float> delays;
  int completions = 0;
};

// An engine, a physics world and a 120 bpm silent song on the offline device (a beat is 0.5 s).
class BlobTest : public ::testing::Test, protected BeatSongRig {
 protected:
  // Runs after the song rig base and the engine member are constructed, so objects and songs
  // already exist here. The song manager and material template must be on the level before
  // InitLevel, since blobs copy that material and time their lighting by the song.
  void SetUp() override {
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    levelObject = engine::SceneObject::Create("testLevel");
    level = levelObject->AddComponent<Level>();
    level->SetSongManager(songs.get());
    level->SetMaterialTemplate(std::make_shared<engine::Material>("Blob"));
  }
  // The song clock moves by the same DT as the engine's frame, so after each call the two can be
  // compared directly. Pumping comes before Update so that Update sees the audio already advanced.
  void Frame() {
    eng.Frame();
    audio->PumpHeadless(DT);
    audio->Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A blob on the level, initialised with the level's host.
  Blob* MakeBlob(std::vector<Vec2> points, Rgba color = Rgba::White(), int group = 1) {
    // The counter gives each blob of a test its own name, and the parent makes it part of the
    // level.
    engine::SceneObject* o = engine::SceneObject::Create("blob" + std::to_string(++made), levelObject);
    // The outline has to be set before InitLevel, because the mesh and collider are built from it
    // there.
    o->AddComponent<engine::SplineComponent>()->SetControlPoints(points);
    Blob* blob = o->AddComponent<Blob>();
    blob->SetColor(color);
    blob->SetGroup(group);
    return blob;
  }
  // Call it after the last MakeBlob. The level receives a plain pointer to `host`, a member that
  // lasts as long as the fixture.
  void InitLevel() { level->Init(&host, nullptr); }

  engine::Engine eng;
  // Declared after `eng`, so it is built on a running engine and destroyed before it.
  engine::PhysicsWorld world;
  engine::SceneObject* levelObject = nullptr;
  Level* level = nullptr;
  RecordingHost host;
  int made = 0;
};

struct OutlineCase {
  float length;
  int points;
};
// GoogleTest finds this overload through the argument's namespace and uses it to name the case in
// a failure message instead of dumping bytes.
void PrintTo(const OutlineCase& c, std::ostream* os) {
  *os << "length " << c.length << " -> " << c.points << " points";
}

class BlobOutlineCountTest : public ::testing::TestWithParam<OutlineCase> {};

// The length is cut to whole units before multiplying: 12.7 gives 12 * 8 = 96, and 0.99 gives 0.
// Infinity, NaN and negative lengths give 0, while a huge finite length gets the cap.
TEST_P(BlobOutlineCountTest, EightPointsPerWholeUnitOfLength) {
  EXPECT_EQ(Blob::ColliderPointCount(GetParam().length), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Lengths, BlobOutlineCountTest,
                         ::testing::Values(OutlineCase{12.7f, 96}, OutlineCase{1.0f, 8}, OutlineCase{0.99f, 0},
                                           OutlineCase{0.0f, 0},
                                           OutlineCase{std::numeric_limits<float>::infinity(), 0},
                                           // Past the longest a level may have: capped, never an overflow.
                                           OutlineCase{1e30f, 2048 * 8}, OutlineCase{5000.5f, 2048 * 8},
                                           OutlineCase{std::numeric_limits<float>::quiet_NaN(), 0},
                                           OutlineCase{-3.0f, 0}));

TEST_F(BlobTest, InitBuildsMeshAndOutlineOnTheSplineAndHidesTheBlob) {
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10), {1.0f, 0.5f, 0.2f, 0.3f});
  InitLevel();
  ASSERT_TRUE(blob->IsInitialized());
  const float length = blob->Spline()->LengthWorld();
  EXPECT_EQ(blob->SplineLength(), length);
  ASSERT_NE(blob->Collider(), nullptr);
  const auto& path = blob->Collider()->Path();
  // Ten points on a radius of 2 make an outline about 12.5 long, hence 12 * 8 = 96 collider
  // points.
  ASSERT_EQ(static_cast<int>(path.size()), static_cast<int>(std::floor(length)) * 8);
  for (size_t i = 0; i < path.size(); i += 7) {
    // Point i lies at i / size of the way round, so the last one stops short of 1 and does not
    // repeat the first. Checking one in seven is enough to catch a shifted or reversed path.
    Vec2 expected = blob->Spline()->Spline().PositionAt(static_cast<float>(i) / static_cast<float>(path.size()));
    EXPECT_NEAR(path[i].x, expected.x, 1e-5f);
    EXPECT_NEAR(path[i].y, expected.y, 1e-5f);
  }
  ASSERT_NE(blob->Filter()->SharedMesh(), nullptr);
  EXPECT_GT(blob->Filter()->SharedMesh()->TriangleCount(), 0);
  EXPECT_EQ(blob->MeshObject()->Name(), "mesh");
  EXPECT_FALSE(blob->Renderer()->Enabled());
  EXPECT_FALSE(blob->Collider()->Enabled());
  EXPECT_FALSE(blob->IsAppeared());
  // The blob was given an alpha of 0.3, yet its colour reads back opaque.
  EXPECT_EQ(blob->Color().a, 1.0f);
  // Each blob draws with its own copy of the level's one material.
  EXPECT_NE(blob->Renderer()->SharedMaterial(), level->SharedBlobMaterial());
  // The fallback of -1 tells a property that was never set from one set to 0.
  EXPECT_EQ(blob->Renderer()->SharedMaterial()->GetFloat(Blob::LIT_AMOUNT, -1.0f), 0.0f);
}

struct OvershootCase {
  float length;
  float overshoot;
};
void PrintTo(const OvershootCase& c, std::ostream* os) {
  *os << "length " << c.length << " -> overshoot " << c.overshoot;
}

class BlobOvershootTest : public ::testing::TestWithParam<OvershootCase> {};

// Lengths are held to 0..50 before easing, so -3 bounces like 0 and 80 like 50. At 25 the result
// is 2 - 1.9 * 0.875 = 0.3375.
TEST_P(BlobOvershootTest, ShortBlobsBounceMore) {
  EXPECT_NEAR(Blob::AppearOvershoot(GetParam().length), GetParam().overshoot, 1e-5f);
}

// 25 units is halfway: ease-out-cubic gives 0.875 of the way from 2 to 0.1.
INSTANTIATE_TEST_SUITE_P(Lengths, BlobOvershootTest,
                         ::testing::Values(OvershootCase{0.0f, 2.0f}, OvershootCase{50.0f, 0.1f},
                                           OvershootCase{80.0f, 0.1f}, OvershootCase{25.0f, 2.0f - 1.9f * 0.875f},
                                           OvershootCase{-3.0f, 2.0f}));

TEST_F(BlobTest, AppearWaitsItsDelayWithTheColliderOnThenBouncesIn) {
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10));
  InitLevel();
  // The sequence runs up to its first wait inside this call, so the collider, half scale and clear
  // colour can be checked before any frame passes.
  engine::StartSequence(blob->GetSceneObject(), blob->Appear(0.5f, false));
  EXPECT_TRUE(blob->Collider()->Enabled());
  EXPECT_TRUE(blob->IsCloseToPlayer());
  EXPECT_EQ(blob->MeshObject()->GetTransform().LocalScale().x, 0.5f);
  ExpectColor(blob->MaterialColor(), Rgba::Clear());
  // 29 frames are 0.483 s, just short of the 0.5 s delay; the next frame reaches it.
  Frames(29);
  EXPECT_FALSE(blob->IsAppeared());
  Frames(1);
  EXPECT_TRUE(blob->IsAppeared());
  EXPECT_EQ(blob->AttractTimer(), Blob::ATTRACT_SECONDS);
  EXPECT_TRUE(engine::Tweens().IsTweening(blob->MeshObject()));
  Frames(60);
  EXPECT_NEAR(blob->MeshObject()->GetTransform().LocalScale().x, 1.0f, 1e-4f);
  ExpectColor(blob->MaterialColor(), Blob::DARK);  // a black silhouette until lit
  // The attract ripple timer counts down and wraps every 8 s.
  Frames(8 * 60);
  EXPECT_GT(blob->AttractTimer(), 0.0f);
  EXPECT_LE(blob->AttractTimer(), Blob::ATTRACT_SECONDS);
}

// Lighting comes first here, so the appear sequence wakes up on a blob that is already visible. It
// must leave the scale at 1 and start no tween, or a lit blob would shrink and bounce again.
TEST_F(BlobTest, ABlobLitBeforeItsAppearDelayShowsNoBounceButStillTurnsOn) {
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10));
  InitLevel();
  engine::StartSequence(blob->GetSceneObject(), blob->Appear(1.0f, false));
  blob->SetTouched(true);
  Frames(20);
  ASSERT_TRUE(blob->IsAppeared());  // SetCompleted turns the renderer on
  // Switched off by hand so that the later check can only pass if the sequence turns it on. 20 +
  // 45 frames are 1.08 s, past the 1 s delay.
  blob->Renderer()->SetEnabled(false);
  Frames(45);
  EXPECT_TRUE(blob->IsAppeared());  // and the end of the delay does it again
  EXPECT_EQ(blob->MeshObject()->GetTransform().LocalScale().x, 1.0f);
  EXPECT_FALSE(engine::Tweens().IsTweening(blob->MeshObject()));
}

TEST_F(BlobTest, LightingLastsExactlyUntilTheNextBeatThenFlashes) {
  // The song has to be running before the blob is touched, because the lighting time is taken from
  // its clock: 0.5 - 0.2 = 0.3 s.
  PlaySongAt(0.2);  // the next beat is 0.3 s away
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10), {1.0f, 0.0f, 0.0f, 1.0f});
  InitLevel();
  blob->SetTouched();
  ASSERT_EQ(host.delays.size(), 1u);
  const float t = host.delays[0];
  EXPECT_NEAR(t, 0.3f, 1e-3f);
  EXPECT_TRUE(blob->IsCompleted());
  const int lit = engine::Material::PropertyToID(Blob::LIT_AMOUNT);
  int frames = 0;
  // The limit of 120 frames turns a blob that never lights into a failed check instead of an
  // endless loop.
  while (blob->Renderer()->SharedMaterial()->GetFloat(lit) < 1.0f && frames < 120) {
    Frame();
    ++frames;
  }
  // Fully lit on the first frame at or after the beat, never before it.
  EXPECT_GE(songs->GetTimeElapsed(), 0.5f - 1e-3f);
  EXPECT_LT(songs->GetTimeElapsed(), 0.5f + DT);
  // 0.3 s at 60 frames a second is 18 frames. Taking off 1e-3 first keeps a quotient such as
  // 18.0001 from being rounded up to 19.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(t / DT - 1e-3f)));
  EXPECT_FALSE(blob->FinishedFade());
  Frames(31);
  EXPECT_TRUE(blob->FinishedFade());
  ExpectColor(blob->MaterialColor(), {1.0f, 0.0f, 0.0f, 1.0f}, 1e-3f);
}

// The light end is halfway from the blob's colour to 2 in each channel: (0.2 + 2) / 2 = 1.1, then
// 1.2 and 1.5. The charge is squared for the colour, 0.5 * 0.5 = 0.25, giving 0.25 * 1.1 = 0.275,
// but the lit amount keeps the plain 0.5.
TEST_F(BlobTest, ChargeBlendsFromDarkTowardsHalfwayToLight) {
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10), {0.2f, 0.4f, 1.0f, 1.0f});
  InitLevel();
  blob->SetChargeAmount(0.5f);  // c = 0.25 towards (1.1, 1.2, 1.5)
  ExpectColor(blob->MaterialColor(), {0.275f, 0.3f, 0.375f, 1.0f});
  EXPECT_EQ(blob->Renderer()->SharedMaterial()->GetFloat(Blob::LIT_AMOUNT), 0.5f);
  // A charge above 1 counts as 1, so the colour stops at the light end.
  blob->SetChargeAmount(3.0f);
  ExpectColor(blob->MaterialColor(), {1.1f, 1.2f, 1.5f, 1.0f});
}

struct GlowCase {
  Rgba color;
  Rgba flash;
};
void PrintTo(const GlowCase& c, std::ostream* os) {
  *os << "colour (" << c.color.r << ", " << c.color.g << ", " << c.color.b << ", " << c.color.a << ") -> flash ("
      << c.flash.r << ", " << c.flash.g << ", " << c.flash.b << ", " << c.flash.a << ")";
}

// BlobTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BlobGlowTest : public BlobTest, public ::testing::WithParamInterface<GlowCase> {};

// The flash scales the colour until its channels add up to 8: red becomes 8, white 8/3 in each.
// Black has a sum of 0 and must stay black rather than divide by it. The flash shows at once,
// before any frame.
TEST_P(BlobGlowTest, TheFinalGlowFlashesAtAHueIndependentBrightnessAndReturns) {
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10), GetParam().color);
  InitLevel();
  blob->DoFinalGlow(0.5f, false);
  ExpectColor(blob->MaterialColor(), GetParam().flash);
  Frames(31);
  ExpectColor(blob->MaterialColor(), GetParam().color, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Colors, BlobGlowTest,
                         ::testing::Values(GlowCase{{1, 0, 0, 1}, {8, 0, 0, 1}},
                                           GlowCase{{1, 1, 1, 1}, {8.0f / 3, 8.0f / 3, 8.0f / 3, 1}},
                                           GlowCase{{0, 0, 0, 1}, {0, 0, 0, 1}}));

TEST_F(BlobTest, ASlowGlowWaitsForTheRunningGlowAndComesBack) {
  // The height of the slow glow is random, so a fixed seed keeps the run repeatable, and the
  // checks accept the range from 2 to 4 times the green.
  engine::Random::InitState(5);
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10), {0.0f, 1.0f, 0.0f, 1.0f});
  InitLevel();
  blob->DoFinalGlow(0.5f, false);
  blob->DoSlowGlow();  // ignored: the flash is still running
  Frames(31);
  // Had the ignored glow been queued, green would be rising above 1 by now.
  ExpectColor(blob->MaterialColor(), {0, 1, 0, 1}, 1e-4f);
  blob->DoSlowGlow();
  Frames(90);
  const float peak = blob->MaterialColor().g;
  EXPECT_GE(peak, 2.0f - 1e-3f);
  EXPECT_LE(peak, 4.0f + 1e-3f);
  Frames(100);
  ExpectColor(blob->MaterialColor(), {0, 1, 0, 1}, 1e-3f);
}

TEST_F(BlobTest, LandingAgainOnALitBlobChangesNothing) {
  PlaySongAt(0.1);
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10));
  Blob* other = MakeBlob(ClockwiseCircle(2.0f, 10));
  InitLevel();
  // Two landings and a direct touch go through the same guard, so the host and the level's count
  // each see one completion.
  blob->OnAttach();
  blob->OnAttach();
  blob->SetTouched();
  EXPECT_EQ(host.delays.size(), 1u);
  EXPECT_EQ(level->GetNumCompletedBlobs(), 1);
  EXPECT_FALSE(other->IsCompleted());
  // A debug completion lights without telling the level.
  other->SetTouched(true);
  EXPECT_TRUE(other->IsCompleted());
  EXPECT_EQ(level->GetNumCompletedBlobs(), 1);
}

TEST_F(BlobTest, JumpingOffTellsTheCameraHook) {
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10));
  InitLevel();
  Blob* told = nullptr;
  // The hook is static and this lambda refers to a local variable, so it must be cleared before
  // the test returns or a later blob would call into a dead frame.
  Blob::s_onDetatch = [&told](Blob* b) { told = b; };
  blob->OnDetatch();
  Blob::s_onDetatch = nullptr;
  EXPECT_EQ(told, blob);
  blob->OnDetatch();  // no hook: nothing happens
}

TEST_F(BlobTest, DisablingPhysicsTurnsTheColliderOff) {
  Blob* blob = MakeBlob(ClockwiseCircle(2.0f, 10));
  InitLevel();
  // Init leaves the collider off. Lighting turns it on, so the last check can't pass merely
  // because it never was.
  blob->SetTouched(true);
  ASSERT_TRUE(blob->Collider()->Enabled());
  blob->DisablePhysics();
  EXPECT_FALSE(blob->Collider()->Enabled());
}

TEST_F(BlobTest, TheFinalGlowWithEffectsRunsTheTrackGlowAlongTheEdge) {
  Blob* blob = MakeBlob(ClockwiseCircle(3.0f, 12), {0.5f, 0.25f, 1.0f, 1.0f});
  InitLevel();
  ASSERT_NE(blob->Vfx(), nullptr);
  EXPECT_FALSE(blob->Vfx()->HasAsset());  // read on first use, not at load
  blob->DoFinalGlow(0.5f, true);
  ASSERT_EQ(blob->Vfx()->AssetName(), "Effects/trackEffect");
  // The effect gets twice the blob's colour: (0.5, 0.25, 1) becomes (1, 0.5, 2).
  engine::Vec4 c = blob->Vfx()->GetVector4(Blob::EFFECT_COLOR);
  EXPECT_FLOAT_EQ(c.x, 1.0f);
  EXPECT_FLOAT_EQ(c.y, 0.5f);
  EXPECT_FLOAT_EQ(c.z, 2.0f);
  // 15 frames are half of the 0.5 s run, and the 10 after them still end before it is over, so
  // both positions are read while the glow is moving.
  Frames(15);
  const Vec3 halfway = blob->Vfx()->GetVector3(Blob::EFFECT_POSITION);
  // On the edge (radius about 3 round the blob's centre) and moving round it.
  EXPECT_NEAR(std::hypot(halfway.x, halfway.y), 3.0f, 0.1f);
  EXPECT_GT(blob->Vfx()->AliveParticleCount(), 0);
  Frames(10);
  const Vec3 later = blob->Vfx()->GetVector3(Blob::EFFECT_POSITION);
  EXPECT_GT(std::hypot(later.x - halfway.x, later.y - halfway.y), 0.5f);
}

struct EdgeSizeCase {
  int width, screenWidth, screenHeight;
  int expectedHeight;
};
void PrintTo(const EdgeSizeCase& c, std::ostream* os) {
  *os << "width " << c.width << " on " << c.screenWidth << "x" << c.screenHeight << " -> height " << c.expectedHeight;
}

class BlobEdgeSizeTest : public ::testing::TestWithParam<EdgeSizeCase> {};

TEST_P(BlobEdgeSizeTest, TheMaskFollowsTheScreensProportions) {
  const EdgeSizeCase& c = GetParam();
  BlobEdgeRender::Size size = BlobEdgeRender::SizeForScreen(c.width, c.screenWidth, c.screenHeight);
  EXPECT_EQ(size.width, c.width);
  EXPECT_EQ(size.height, c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(Screens, BlobEdgeSizeTest,
                         ::testing::Values(EdgeSizeCase{256, 540, 960, 455}, EdgeSizeCase{512, 1080, 1920, 910},
                                           EdgeSizeCase{256, 0, 0, 256}, EdgeSizeCase{256, 1000, 1000, 256}));

TEST(BlobEdgeRenderTest, TheRigCameraDrawsOnlyBlobsAndItsBlurChainRunsAfterIt) {
  engine::Engine eng;
  // Set before the rig is created, because its textures take their proportions from the screen:
  // widths of 512 and 256 give the heights 910 and 455 below.
  engine::Display::SetScreen(540, 960);
  BlobEdgeRender* rig = BlobEdgeRender::CreateRig(nullptr);
  engine::Camera* camera = rig->GetCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->Sees(Qel::Layers::Track));
  EXPECT_FALSE(camera->Sees(Qel::Layers::Default));
  EXPECT_FALSE(camera->Sees(Qel::Layers::Player));
  ASSERT_NE(camera->TargetTexture(), nullptr);
  EXPECT_EQ(camera->TargetTexture()->Width(), BlobEdgeRender::FINAL_RES);
  EXPECT_EQ(camera->TargetTexture()->Height(), 910);
  ASSERT_NE(rig->FinalMask(), nullptr);
  EXPECT_EQ(rig->FinalMask()->Width(), BlobEdgeRender::BLUR_RES);
  EXPECT_EQ(rig->FinalMask()->Height(), 455);
  ASSERT_NE(rig->ShadowBlurCommandBuffer(), nullptr);
  EXPECT_EQ(rig->ShadowBlurCommandBuffer()->Name(), "ShadowBlur");
  // Two temporaries, three globals, three blits, two releases.
  EXPECT_EQ(rig->ShadowBlurCommandBuffer()->CommandCount(), 10);
  ASSERT_EQ(camera->CommandBuffers(engine::CameraEvent::AfterEverything).size(), 1u);
  // Disabling detaches the blur buffer and enabling attaches it again. A count of exactly 1 later
  // on shows that neither step leaves a second copy behind.
  rig->SetEnabled(false);
  EXPECT_TRUE(camera->CommandBuffers(engine::CameraEvent::AfterEverything).empty());
  rig->SetEnabled(true);
  auto blur = std::make_shared<engine::Material>("Blur");
  rig->SetMaterials(blur, blur, nullptr);  // rebuilt in place, still attached once
  EXPECT_EQ(camera->CommandBuffers(engine::CameraEvent::AfterEverything).size(), 1u);
  // The screen size is global, so it is put back to 0 x 0 for the tests that follow.
  engine::Display::SetScreen(0, 0);
}

TEST(BlobEdgeRenderTest, ARigWithoutACameraReportsItAndStaysInert) {
  engine::Engine eng;
  // The error is logged while the component is being added, so the capture has to exist before
  // that.
  engine::LogCapture log;
  engine::SceneObject* o = engine::SceneObject::Create("bareRig");
  BlobEdgeRender* rig = o->AddComponent<BlobEdgeRender>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no camera"));
  EXPECT_EQ(rig->FinalMask(), nullptr);
  // Toggling must cope with the missing camera; getting through both calls is the check.
  rig->SetEnabled(false);
  rig->SetEnabled(true);
}

}  // namespace
