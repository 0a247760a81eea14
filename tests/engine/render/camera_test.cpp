// Cameras: world, viewport and screen conversions (round trips and hand values, letterboxed
// windows, render textures), the matrices agreeing with the conversions, and which camera is main.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace {

using engine::Camera;
using engine::Display;
using engine::Rect;
using engine::SceneObject;
using engine::Vec3;

// Display is global: every test sets what it needs and puts the old values back.
class CameraTest : public ::testing::Test {
 protected:
  // The sizes are read through the getters before a test changes them. A test that forgets
  // SetSizes therefore runs with whatever sizes the process already had.
  void SetUp() override {
    m_screen = {Display::ScreenWidth(), Display::ScreenHeight()};
    m_render = {Display::RenderWidth(), Display::RenderHeight()};
  }
  // The test framework runs this even after a failed assertion in the test body, so one broken
  // test does not leave its sizes behind for the next.
  void TearDown() override {
    Display::SetScreen(m_screen.first, m_screen.second);
    Display::SetResolution(m_render.first, m_render.second, false);
  }
  // The window size goes first and the render resolution second. The two may differ in size and in
  // shape, and then the picture is scaled and gets bars.
  static void SetSizes(int screenW, int screenH, int renderW, int renderH) {
    Display::SetScreen(screenW, screenH);
    Display::SetResolution(renderW, renderH, false);
  }
  // The caller gets a plain pointer and does not delete it. The object is created while m_engine
  // is alive, since the fixture builds its members before the test body runs.
  static Camera* MakeCamera(Vec3 position, const char* name = "camera") {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(position);
    return o->AddComponent<Camera>();
  }
  engine::Engine m_engine;

 private:
  std::pair<int, int> m_screen;
  std::pair<int, int> m_render;
};

// The checks are non-fatal, so one failure still reports the other components. The default
// tolerance absorbs float rounding in the conversions.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct SizeCase {
  int screenW, screenH, renderW, renderH;
};

TEST_F(CameraTest, WorldToScreenToWorldRoundTripsAtDepthZero) {
  // The first three windows have the shape of their render size, at scale 1 or 1.5. In 800x600 the
  // picture is about 337 wide. In 300x1000 the width limits it, giving a picture about 533 high
  // with bars above and below.
  const SizeCase sizes[] = {{540, 960, 540, 960}, {1080, 2400, 720, 1600}, {1080, 1920, 720, 1280},
                            {800, 600, 720, 1280} /* bars left and right */, {300, 1000, 720, 1280}};
  const Vec3 points[] = {{0, 0, 0}, {3, -4, 0}, {-7.5f, 10.25f, 0}, {0.01f, 6, 0}};
  // The camera is off the axis in x and y, so a conversion that forgot its position would not pass
  // by luck. It stands 20 units in front of the points at z 0.
  Camera* cam = MakeCamera({1.5f, -2.0f, -20.0f});
  for (const SizeCase& s : sizes) {
    SetSizes(s.screenW, s.screenH, s.renderW, s.renderH);
    for (Vec3 p : points) {
      SCOPED_TRACE(testing::Message() << s.screenW << "x" << s.screenH << " point " << p.x << "," << p.y);
      Vec3 screen = cam->WorldToScreenPoint(p);
      EXPECT_NEAR(screen.z, 20.0f, 1e-4f);  // distance along the view
      // The z of the screen point carries the depth, which the way back needs: a pixel alone names
      // a ray and not a point.
      ExpectNear(cam->ScreenToWorldPoint(screen), p);
    }
  }
}

TEST_F(CameraTest, ViewportPointsMatchHandValues) {
  SetSizes(100, 200, 100, 200);  // aspect 0.5
  Camera* cam = MakeCamera({0, 0, -10});
  cam->SetFieldOfView(90.0f);  // at distance 10: half height 10, half width 5
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5f);
  ExpectNear(cam->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10});
  ExpectNear(cam->WorldToViewportPoint({5, 10, 0}), {1, 1, 10});
  // Half of each half extent towards the lower left: -2.5 / 5 and -5 / 10 are both -0.5, and -0.5
  // * 0.5 + 0.5 = 0.25.
  ExpectNear(cam->WorldToViewportPoint({-2.5f, -5, 0}), {0.25f, 0.25f, 10});
  ExpectNear(cam->WorldToViewportPoint({5, 10, 10}), {0.75f, 0.75f, 20});  // twice as far, half as far out
  ExpectNear(cam->ViewportToWorldPoint({0, 0, 10}), {-5, -10, 0});
  // At distance 5 the half width is 2.5 and the half height 5, so the middle of the right edge is
  // x 2.5, y 0, and z is -10 + 5 = -5.
  ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 5}), {2.5f, 0, -5});

  cam->GetTransform().SetPosition({2, 3, -10});
  ExpectNear(cam->WorldToViewportPoint({2, 3, 0}), {0.5f, 0.5f, 10});
  // The rectangle is centred on the camera at (2, 3) with half extents 5 and 10. Its corner is (2
  // - 5, 3 - 10) and its size 10 by 20.
  Rect visible = cam->VisibleRectAtZ(0.0f);
  EXPECT_NEAR(visible.x, -3.0f, 1e-4f);
  EXPECT_NEAR(visible.y, -7.0f, 1e-4f);
  EXPECT_NEAR(visible.width, 10.0f, 1e-4f);
  EXPECT_NEAR(visible.height, 20.0f, 1e-4f);
}

TEST_F(CameraTest, ScreenPointsAreWindowPixelsOfTheScaledUpPicture) {
  Camera* cam = MakeCamera({0, 0, -10});
  SetSizes(200, 400, 100, 200);  // scaled up 2x, no bars
  // 0.25 * 200 = 50 and 0.75 * 400 = 300. Screen y grows upwards like viewport y, and the depth
  // passes through unchanged.
  ExpectNear(cam->ViewportToScreenPoint({0.25f, 0.75f, 3}), {50, 300, 3});
  ExpectNear(cam->ScreenToViewportPoint({150, 100, 7}), {0.75f, 0.25f, 7});

  SetSizes(400, 400, 100, 200);  // 200 x 400 picture with 100-pixel bars either side
  ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), {100, 0, 1});
  ExpectNear(cam->ViewportToScreenPoint({1, 1, 1}), {300, 400, 1});
  // The left bar comes off before dividing: (200 - 100) / 200 = 0.5.
  ExpectNear(cam->ScreenToViewportPoint({200, 200, 1}), {0.5f, 0.5f, 1});
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5f);  // the render resolution, not the window, sets the aspect
}

TEST_F(CameraTest, ViewportRectNarrowsWhatTheScreenPointsCover) {
  SetSizes(200, 400, 200, 400);
  Camera* cam = MakeCamera({0, 0, -10});
  // The right half and the bottom half: 0.5 * 200 = 100 is the left edge and 0.5 * 400 = 200 the
  // top. The part is 100 by 200 pixels, so its aspect is still 0.5.
  cam->SetViewportRect({0.5f, 0.0f, 0.5f, 0.5f});
  ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), {100, 0, 1});
  ExpectNear(cam->ViewportToScreenPoint({1, 1, 1}), {200, 200, 1});
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5f);
}

TEST_F(CameraTest, TargetTextureSetsAspectAndScreenPixels) {
  SetSizes(540, 960, 540, 960);
  Camera* cam = MakeCamera({0, 0, -10});
  // With a target set, the texture's own size replaces the window: 256 / 128 = 2, and the centre
  // is pixel (128, 64).
  cam->SetTargetTexture(std::make_shared<engine::RenderTexture>("bg", 256, 128));
  EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
  ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 2}), {128, 64, 2});
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
  SetSizes(720, 1280, 720, 1280);
  Camera* cam = MakeCamera({3, -1, -25});
  cam->SetFieldOfView(40.0f);
  const Vec3 points[] = {{0, 0, 0}, {4, 5, 0}, {-6, 2, 3}};
  for (Vec3 p : points) {
    // What is drawn goes through the matrix and what is picked goes through the conversions, so
    // they have to agree. Clip space runs from -1 to 1, hence the * 0.5 + 0.5 to reach the
    // viewport's 0 to 1.
    Vec3 ndc = cam->ViewProjectionMatrix().MultiplyPoint(p);
    Vec3 vp = cam->WorldToViewportPoint(p);
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, vp.x, 1e-4f);
    EXPECT_NEAR(ndc.y * 0.5f + 0.5f, vp.y, 1e-4f);
    EXPECT_GT(ndc.z, -1.0f);  // between the clip planes
    EXPECT_LT(ndc.z, 1.0f);
  }
}

TEST_F(CameraTest, OrthographicViewHasAFixedSize) {
  SetSizes(100, 200, 100, 200);
  Camera* cam = MakeCamera({1, 1, -10});
  cam->SetOrthographic(true);
  // The size is half the visible height. With aspect 0.5 the view reaches 2 sideways and 4 up from
  // (1, 1), so its corner is (3, 5) at depth 10 and at depth 40 alike.
  cam->SetOrthographicSize(4.0f);
  ExpectNear(cam->WorldToViewportPoint({3, 5, 0}), {1, 1, 10});
  ExpectNear(cam->WorldToViewportPoint({3, 5, 30}), {1, 1, 40});
  ExpectNear(cam->ViewportToWorldPoint({0, 0, 10}), {-1, -3, 0});
}

TEST_F(CameraTest, HorizontalFieldOfViewFollowsTheAspect) {
  EXPECT_NEAR(Camera::VerticalToHorizontalFieldOfView(90.0f, 1.0f), 90.0f, 1e-3f);
  // 2 * atan(tan(30 degrees) * 0.5625) is about 35.98 degrees. Scaling the angle itself would give
  // 33.75.
  EXPECT_NEAR(Camera::VerticalToHorizontalFieldOfView(60.0f, 0.5625f), 35.98f, 1e-2f);
}

TEST_F(CameraTest, MainIsTheEnabledMainCameraTagElseTheFirstEnabled) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* first = MakeCamera({0, 0, -10}, "first");
  Camera* tagged = MakeCamera({0, 0, -10}, "tagged");
  EXPECT_EQ(Camera::Main(), first);
  // The tag wins over the order of creation.
  tagged->GetSceneObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), tagged);
  // A disabled camera is passed over even with the tag, and the choice falls back to the first
  // enabled one.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), first);
  // Switching off the scene object takes its camera out as well, though the component itself stays
  // enabled.
  first->GetSceneObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_TRUE(Camera::AllCameras().empty());
  tagged->SetEnabled(true);
  // A fatal check, because the next line indexes the list.
  ASSERT_EQ(Camera::AllCameras().size(), 1u);
  EXPECT_EQ(Camera::AllCameras()[0], tagged);
}

TEST_F(CameraTest, CullingMaskSeesLayersByBit) {
  Camera* cam = MakeCamera({0, 0, -10});
  EXPECT_TRUE(cam->Sees(0));
  EXPECT_TRUE(cam->Sees(31));
  cam->SetCullingMask(1u << 5);
  EXPECT_TRUE(cam->Sees(5));
  EXPECT_FALSE(cam->Sees(0));
  // Layers outside 0 to 31 have to be turned down before any shift, since C++ leaves shifting a
  // 32-bit value by a negative count or by 32 undefined.
  EXPECT_FALSE(cam->Sees(-1));
  EXPECT_FALSE(cam->Sees(32));
}

TEST_F(CameraTest, BadSettingsAreRefusedWithAnError) {
  Camera* cam = MakeCamera({0, 0, -10});
  engine::LogCapture log;
  // Comparisons with NaN are false, so a plain too-small or too-large test would let it through.
  cam->SetFieldOfView(std::numeric_limits<float>::quiet_NaN());
  cam->SetClipPlanes(5.0f, 1.0f);
  // A refused setting leaves the old value in place, here the defaults of a new camera.
  EXPECT_FLOAT_EQ(cam->FieldOfView(), 60.0f);
  EXPECT_FLOAT_EQ(cam->NearClipPlane(), 0.3f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "field of view"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "clip planes"));
}

TEST(LetterboxRectTest, FitsTheSourceAspectCentred) {
  struct Case {
    int sw, sh, dw, dh;
    Rect expected;
  };
  // The scale is the smaller of the two side ratios. For 100x200 in 400x400 that is min(4, 2) = 2,
  // so the picture is 200x400 and the spare 200 pixels split into 100 each side. An empty
  // destination gives an empty rectangle.
  const Case cases[] = {
      {720, 1280, 1080, 1920, {0, 0, 1080, 1920}},
      {100, 200, 400, 400, {100, 0, 200, 400}},
      {200, 100, 400, 400, {0, 100, 400, 200}},
      {720, 1280, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::LetterboxRect(c.sw, c.sh, c.dw, c.dh), c.expected);
}

}  // namespace
