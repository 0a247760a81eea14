// The thread renderer: where the anchors go (circle and free form), how the spiral of points is made
// and where it stops, the lines it draws, the look operations' material values once their tweens
// have run, and the thread as the GL device draws it under Xvfb (ORBDREAM_KEEP_SCREENSHOTS=1 keeps
// the pictures).
#include "collection/threader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/thread_textures.h"
#include "economy/item_set.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/shader_names.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "support/gl_window_rig.h"
#include "support/xvfb_display.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float DEGREES = 180.0f / engine::PI;

// The tolerance holds for each axis on its own, so two points may lie up to about 1.7 tolerances
// apart and still pass.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// atan2 answers between -180 and 180 degrees, so a negative angle gets a full turn added: (0, -1)
// gives -90 and comes back as 270. Angles round the ring then rise from 0 towards 360 and can be
// subtracted directly.
float AngleOf(Vec3 v) {
  float degrees = std::atan2(v.y, v.x) * DEGREES;
  return degrees < 0.0f ? degrees + 360.0f : degrees;
}

// Gives each test an engine and one object with a threader that is not built yet: a test either
// calls Build or runs a frame. The fixture deletes nothing through its plain pointers.
class ThreaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = engine::SceneObject::Create("dreamThread");
    threader = object->AddComponent<Threader>();
  }
  // The texture library is shared by all tests in the process, so gradients registered by one have
  // to go before the next starts.
  void TearDown() override { engine::TextureLibrary::Clear(); }

  // Settings and generator must be in place before Build uses them. The fixed seed makes the
  // jitter repeatable; each call seeds afresh, so a test that wants the generator to run on calls
  // threader->Build() itself.
  void Build(Threader::Settings settings, int seed = 7) {
    threader->SetSettings(std::move(settings));
    threader->SetRandom(std::make_unique<Qel::MTRandom>(seed));
    threader->Build();
  }
  // Rounds up to whole frames and adds one: 0.5 s gives 31 frames, 1 s gives 61. The extra frame
  // carries a tween of exactly this length past its end despite rounding in the frame times.
  void RunSeconds(float seconds) { eng.RunFrames(static_cast<int>(std::ceil(seconds * 60.0f)) + 1); }
  float Property(std::string_view name) const { return threader->ThreadMaterial()->GetFloat(name); }
  std::shared_ptr<engine::Texture> Gradient() const {
    return threader->ThreadMaterial()->GetTexture(engine::shaders::GRADIENT);
  }

  engine::Engine eng;  // 1/60 s frames
  engine::SceneObject* object = nullptr;
  Threader* threader = nullptr;
};

// Default settings give 12 anchors, starting at 0 degrees. Dividing the circle by 11.5 instead of
// 12 puts the last at 11 * 31.304 = 344.35 degrees, which leaves a gap of 15.65 degrees, half a
// step, before the first.
TEST_F(ThreaderTest, CircleAnchorsAreSpacedSoTheRingDoesNotQuiteClose) {
  Threader::Settings settings;
  settings.radius = 2.5f;
  Build(settings);
  const auto& anchors = threader->Anchors();
  ASSERT_EQ(anchors.size(), 12u);
  const float spacing = 360.0f / 11.5f;  // about 31.3 degrees
  for (size_t i = 0; i < anchors.size(); ++i) {
    EXPECT_NEAR(anchors[i].Length(), 2.5f, 1e-4f) << i;
    EXPECT_NEAR(anchors[i].z, 0.0f, 1e-6f);
    if (i > 0) {
      float step = AngleOf(anchors[i]) - AngleOf(anchors[i - 1]);
      EXPECT_NEAR(step, spacing, 1e-2f) << i;
    }
  }
  EXPECT_NEAR(AngleOf(anchors.back()), 344.35f, 0.05f);
  EXPECT_TRUE(threader->IsCircle());
}

// The children are the corners, in the order they were created. With an interpolation of 2 every
// edge is cut in two, the closing edge from the last corner back to the first included, so three
// corners make six anchors: (0,0) to (2,0) adds (1,0), and (0,2) to (0,0) adds (0,1).
TEST_F(ThreaderTest, FreeformTakesChildrenAndAddsInterpolatedAnchors) {
  const Vec3 corners[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  for (const Vec3& c : corners) engine::SceneObject::Create("anchor", object)->GetTransform().SetLocalPosition(c);
  Threader::Settings settings;
  settings.style = Threader::ThreadStyle::FREEFORM;
  settings.interpolation = 2;
  Build(settings);
  // A second build must not take the threader's own line objects for anchors.
  Build(settings);
  const std::vector<Vec3> expected = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 2, 0}, {0, 1, 0}};
  ASSERT_EQ(threader->Anchors().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ExpectNear(threader->Anchors()[i], expected[i]);
  EXPECT_FALSE(threader->IsCircle());
  const Vec2 centre = threader->Center();
  EXPECT_NEAR(centre.x, 4.0f / 6.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 4.0f / 6.0f, 1e-5f);
}

// A thread needs at least three anchors. With fewer, the line object and the material still exist,
// but the line holds no positions and no frame is made.
TEST_F(ThreaderTest, TwoOrFewerAnchorsDrawNoThread) {
  struct Case {
    Threader::ThreadStyle style;
    int anchors;  // circle anchors, or free-form children
  };
  for (const Case& c : {Case{Threader::ThreadStyle::CIRCLE, 0}, Case{Threader::ThreadStyle::CIRCLE, 2},
                        Case{Threader::ThreadStyle::FREEFORM, 0}, Case{Threader::ThreadStyle::FREEFORM, 2}}) {
    engine::SceneObject* host = engine::SceneObject::Create("host");
    Threader* t = host->AddComponent<Threader>();
    for (int i = 0; i < (c.style == Threader::ThreadStyle::FREEFORM ? c.anchors : 0); ++i)
      engine::SceneObject::Create("anchor", host)->GetTransform().SetLocalPosition({static_cast<float>(i), 1, 0});
    Threader::Settings settings;
    settings.style = c.style;
    settings.numAnchors = c.anchors;
    t->SetSettings(settings);
    t->Build();
    SCOPED_TRACE(c.anchors);
    EXPECT_TRUE(t->Points().empty());
    ASSERT_NE(t->Line(), nullptr);
    EXPECT_EQ(t->Line()->PositionCount(), 0);
    EXPECT_EQ(t->Frame(), nullptr);
    EXPECT_NE(t->ThreadMaterial(), nullptr) << "the look operations still have a material to work on";
  }
}

// On the first build the count is 0, so every bend is pulled all the way to the centre before the
// tightness takes its share: neither the side offset nor the jitter shows.
TEST_F(ThreaderTest, FirstBuildBendsIgnoreJitterAndSideOffset) {
  Threader::Settings settings;
  settings.dodgyness = 3.0f;
  settings.tightness = 0.6f;
  settings.tightnessBias = 2.0f;
  Build(settings);
  // The share of the way to the centre that each bend is pulled: tightness to the power of its
  // bias, 0.6 * 0.6 = 0.36.
  const float h = 0.36f;
  const auto& a = threader->Anchors();
  const auto& p = threader->Points();
  const Vec3 centre(threader->Center(), 0.0f);
  const int n = static_cast<int>(a.size());
  ASSERT_GT(static_cast<int>(p.size()), 2 * n + 2);
  // Anchors sit at even points and bends at odd ones. Bend i lies between anchors i / 2 and i / 2
  // + 1: with 12 anchors, i = 1 uses anchors 0 and 1, and the last, i = 21, uses 10 and 11.
  for (int i = 1; i < 2 * n - 1; i += 2) {
    const Vec3 middle = (a[i / 2] + a[i / 2 + 1]) * 0.5f;
    ExpectNear(p[i], middle + (centre - middle) * h);
  }
  // The outer pass ends on a bend between the last anchor and the first bend, and the next pass
  // threads through the bends.
  const Vec3 closing = (a[n - 1] + p[1]) * 0.5f;
  ExpectNear(p[2 * n - 1], closing + (centre - closing) * h);
  ExpectNear(p[2 * n], p[1]);
}

TEST_F(ThreaderTest, LaterBuildsJitterTheBends) {
  Threader::Settings settings;
  settings.dodgyness = 0.3f;
  Build(settings);
  // A copy, so that the second build cannot change the points it is compared with.
  const std::vector<Vec3> first = threader->Points();
  ASSERT_EQ(threader->Count(), static_cast<int>(first.size()));
  // Called on the threader and not through the fixture, so settings and generator carry over and
  // the count is no longer 0, which is what lets the jitter through.
  threader->Build();
  const auto& second = threader->Points();
  ASSERT_GT(second.size(), 2u);
  EXPECT_GT(Vec3::Distance(first[1], second[1]), 1e-3f) << "the count now spreads the pull and the jitter shows";
  ExpectNear(first[0], second[0]);  // the anchors do not move
}

// Points are added two at a time until the budget is reached or a bend comes close enough to the
// centre. A budget of 21 therefore stops at 22 points; a centre size of 100 is met by the first
// bend, leaving 2; a budget of -1 allows none.
TEST_F(ThreaderTest, PointBudgetAndCentreSizeEndTheSpiral) {
  struct Case {
    int maxPoints;
    float centerSize;
    size_t expected;
    // What maxPoints reads after the build, which makes an even budget odd: 20 becomes 21 and 50
    // becomes 51, while 21 and -1 are odd already.
    int madeOdd;
  };
  // Twelve anchors: 2N = 24 points go round once before the retrace of N + 1 = 13 can follow.
  for (const Case& c :
       {Case{20, 0.01f, 22, 21}, Case{21, 0.01f, 22, 21}, Case{50, 100.0f, 2, 51}, Case{-1, 0.01f, 0, -1}}) {
    Threader::Settings settings;
    settings.maxPoints = c.maxPoints;
    settings.centerSize = c.centerSize;
    Build(settings);
    SCOPED_TRACE(c.maxPoints);
    EXPECT_EQ(threader->Points().size(), c.expected);
    EXPECT_EQ(threader->GetSettings().maxPoints, c.madeOdd);
    EXPECT_EQ(threader->Count(), static_cast<int>(c.expected));
  }
}

TEST_F(ThreaderTest, SpiralClosesInAndRetracesItsLastBends) {
  Threader::Settings settings;
  settings.radius = 3.0f;
  settings.maxPoints = 50;
  Build(settings);
  const auto& p = threader->Points();
  const int n = static_cast<int>(threader->Anchors().size());
  // The last n + 1 points are the retrace; what comes before them is the spiral proper. The budget
  // of 50 is made odd and the points come in pairs, so the spiral may end one over, at 52.
  const int looped = static_cast<int>(p.size()) - (n + 1);
  ASSERT_GE(looped, 2 * n);
  EXPECT_LE(looped, 51 + 1);
  const Vec3 centre(threader->Center(), 0.0f);
  // Every later pass of n bends lies nearer the centre than the pass before.
  auto passReach = [&](int first) {
    float reach = 0.0f;
    for (int i = first; i < first + 2 * n && i < looped; i += 2) reach = std::max(reach, Vec3::Distance(p[i], centre));
    return reach;
  };
  float previous = passReach(1);
  EXPECT_LT(previous, 3.0f);
  // Only whole passes are compared. With 12 anchors and at most 52 points that is at most the pass
  // starting at 25; the next would start at 49 and need 73 points.
  for (int start = 2 * n + 1; start + 2 * n <= looped; start += 2 * n) {
    const float reach = passReach(start);
    EXPECT_LT(reach, previous) << "pass from point " << start;
    previous = reach;
  }
  // The retrace visits odd (bend) points again.
  for (int k = looped; k < static_cast<int>(p.size()); ++k) {
    bool seen = false;
    for (int j = 1; j < looped && !seen; j += 2) seen = Vec3::Distance(p[j], p[k]) < 1e-6f;
    EXPECT_TRUE(seen) << k;
  }
  // The line draws exactly the points, in the object's space; the frame runs through the anchors.
  ASSERT_NE(threader->Line(), nullptr);
  EXPECT_EQ(threader->Line()->Positions().size(), p.size());
  EXPECT_FALSE(threader->Line()->UseWorldSpace());
  ASSERT_NE(threader->Frame(), nullptr);
  EXPECT_EQ(threader->Frame()->PositionCount(), n);
  EXPECT_TRUE(threader->Frame()->GetSceneObject()->ActiveSelf());
}

TEST_F(ThreaderTest, FrameHidesWhenNotShown) {
  Threader::Settings settings;
  Build(settings);
  ASSERT_NE(threader->Frame(), nullptr);
  // The first build made the frame; this one switches its object off but keeps it, so Frame()
  // still answers with a line.
  settings.showFrame = false;
  Build(settings);
  EXPECT_FALSE(threader->Frame()->GetSceneObject()->ActiveSelf());
}

// Keys missing from the JSON keep their default values. The style is stored as a number, 1 being
// the free form.
TEST(ThreaderSettingsTest, AnAssetSetsWhatItNamesAndLeavesTheRest) {
  const auto settings = nlohmann::json::parse(R"({"style": 1, "radius": 4.5, "maxPoints": 90,
                                                  "defaultThread": "Threads/forest"})")
                            .get<Threader::Settings>();
  EXPECT_EQ(settings.style, Threader::ThreadStyle::FREEFORM);
  EXPECT_FLOAT_EQ(settings.radius, 4.5f);
  EXPECT_EQ(settings.maxPoints, 90);
  EXPECT_EQ(settings.defaultThread, "Threads/forest");
  const Threader::Settings defaults;
  EXPECT_EQ(settings.numAnchors, defaults.numAnchors);
  EXPECT_TRUE(settings.showFrame);
  EXPECT_FLOAT_EQ(settings.lineWidth, defaults.lineWidth);
}

// Nothing here calls Build: the first frame does it, with default settings. More than 24 positions
// means that the line has gone round all 12 anchors at least once.
TEST_F(ThreaderTest, BuildsByItselfBeforeTheFirstUpdate) {
  EXPECT_FALSE(threader->IsBuilt());
  eng.Frame();
  ASSERT_TRUE(threader->IsBuilt());
  EXPECT_GT(threader->Line()->PositionCount(), 24);
  EXPECT_EQ(threader->ThreadMaterial()->Shader(), engine::shaders::THREAD);
  EXPECT_EQ(threader->ThreadMaterial()->Blend(), engine::BlendMode::Additive);
}

// One look operation: the action runs on a thread at rest, the seconds pass, then shader
// properties are compared. The names are views, so they must be constants that outlive the case.
struct LookCase {
  const char* name;
  std::function<void(Threader&)> action;
  float seconds;
  std::vector<std::pair<std::string_view, float>> expected;
};

TEST_F(ThreaderTest, LookOperationsEndAtTheirValues) {
  using namespace engine::shaders;
  // Zero seconds means the values must be there without a frame. Halfway through the half-second
  // fade 0.875 of the change is done, as in a cubic ease-out (1 - 0.5^3), so the power stands at
  // 300 - 218.75 = 81.25.
  const std::vector<LookCase> cases = {
      {"default",
       [](Threader& t) { t.SetDefaultThread(); },
       0.0f,
       {{POWER, 300}, {CENTER_FADE, 5}, {TILING, 1}, {SCROLL_SPEED, 0.1f}, {THREAD_OFFSET, 0}}},
      {"faded", [](Threader& t) { t.SetFaded(true); }, 0.5f, {{POWER, 50}, {CENTER_FADE, 10}}},
      {"faded halfway", [](Threader& t) { t.SetFaded(true); }, 0.25f, {{POWER, 300 - 250 * 0.875f}}},
      {"unfaded",
       [](Threader& t) {
         // The second call has to take over from the first, or two tweens would write the same
         // properties and the thread could end dimmed.
         t.SetFaded(true);
         t.SetFaded(false);
       },
       0.5f,
       {{POWER, 300}, {CENTER_FADE, 5}}},
      {"speed ramp",
       [](Threader& t) { t.DoSpeedRamp(2.0f); },
       2.0f,
       {{THREAD_OFFSET, 4}, {TILING, 6}, {CENTER_FADE, 0}}},
      {"speed ramp fade first", [](Threader& t) { t.DoSpeedRamp(2.0f); }, 1.8f, {{CENTER_FADE, 0}}},
      {"ramp down",
       [](Threader& t) {
         t.DoZonePulse(nullptr);
         engine::Tweens().KillAll();  // the pulse's own settling would go on writing the fade
         t.RampDown();
       },
       0.25f,
       {{SCROLL_SPEED, 0.1f}, {CENTER_FADE, 5}}},
      {"level select", [](Threader& t) { t.DoLevelSelect(); }, 4.0f, {{THREAD_OFFSET, 2}, {CENTER_FADE, 0}}},
      {"default ends a fade",
       [](Threader& t) {
         t.SetFaded(true);
         t.SetDefaultThread();
       },
       0.5f,
       {{POWER, 300}, {CENTER_FADE, 5}}},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Tweens left from the case before would keep writing over the values this case starts from,
    // so they go first, before the resting look is set.
    engine::Tweens().KillAll();
    threader->Build();
    threader->SetDefaultThread();
    c.action(*threader);
    // One long frame when it fits under the frame-time cap, else whole frames.
    if (c.seconds > 0.0f && c.seconds < engine::Time::MAXIMUM_DELTA_TIME) eng.Frame(c.seconds);
    else if (c.seconds > 0.0f) RunSeconds(c.seconds);
    for (const auto& [property, value] : c.expected) EXPECT_NEAR(Property(property), value, 1e-2f) << property;
  }
}

// The pulse applies its flash values at once, then settles within a second at power 1500 and
// centre fade 2, not at the resting 300 and 5. SetDefaultThread is what brings the resting
// gradient back.
TEST_F(ThreaderTest, ZonePulseFlashesThenSettles) {
  using namespace engine::shaders;
  auto zone = std::make_shared<engine::Texture>("zone", engine::Image(4, 1));
  threader->SetFaded(true);  // still running: the pulse must end it
  threader->DoZonePulse(zone);
  EXPECT_EQ(Gradient(), zone);
  EXPECT_FLOAT_EQ(Property(POWER), 10000.0f);
  EXPECT_FLOAT_EQ(Property(TILING), 14.0f);
  EXPECT_FLOAT_EQ(Property(SCROLL_SPEED), 1.0f);
  EXPECT_FLOAT_EQ(Property(CENTER_FADE), 0.0f);
  // The first of these frames also builds the thread, which must leave the running pulse as it is.
  RunSeconds(1.0f);
  EXPECT_NEAR(Property(CENTER_FADE), 2.0f, 1e-4f);
  EXPECT_NEAR(Property(POWER), 1500.0f, 1e-2f);
  threader->SetDefaultThread();
  EXPECT_NE(Gradient(), zone);
  EXPECT_EQ(Gradient()->Name(), Threader::FALLBACK_THREAD) << "the resting gradient is there without the zones";
}

TEST_F(ThreaderTest, ScrollRunsWithTheSpeedAndNeverJumpsBack) {
  using namespace engine::shaders;
  eng.Frame();
  const float start = Property(SCROLL);
  RunSeconds(1.0f);
  const float rested = Property(SCROLL) - start;
  EXPECT_NEAR(rested, 0.1f * 61.0f / 60.0f, 1e-4f);  // 61 frames at the resting 0.1 per second
  threader->DoZonePulse(nullptr);
  threader->RampDown();
  float previous = Property(SCROLL);
  for (int frame = 0; frame < 30; ++frame) {
    eng.Frame();
    float now = Property(SCROLL);
    float step = now - previous;
    // Crossing the end looks like a fall: from 0.995 to 0.005 is -0.99, and adding 1 gives the
    // true 0.01. A real jump back of 0.1 would turn into 0.9 and break the upper limit.
    if (step < 0.0f) step += 1.0f;  // the scroll is kept within one gradient length
    EXPECT_GE(step, 0.0f);
    EXPECT_LE(step, 1.0f / 60.0f + 1e-5f) << "a speed of at most 1 moves at most 1/60 per frame";
    previous = now;
  }
}

// A ring of radius 3 seen from z = -10: the thread glows where it runs through the anchors, its
// inner end fades out, the space beside it stays dark, and the looks dim and flash it.
class ThreaderScreenshotTest : public ThreaderTest {
 protected:
  static constexpr int WIDTH = 360;
  static constexpr int HEIGHT = 640;

  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    std::string error;
    ASSERT_TRUE(gl.Open(WIDTH, HEIGHT, &error)) << error;
    engine::SceneObject* o = engine::SceneObject::Create("camera");
    o->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    camera = o->AddComponent<engine::Camera>();
    camera->SetBackgroundColor({0.02f, 0.02f, 0.05f, 1.0f});
    ThreaderTest::SetUp();
    ThreadTextures::RegisterDefault();
    Threader::Settings settings;
    settings.radius = 3.0f;
    settings.tightness = 0.55f;
    settings.maxPoints = 80;
    settings.lineWidth = 0.16f;
    Build(settings);
  }
  // GoogleTest runs this even when SetUp stopped at a failed assertion, so it does not touch the
  // threader or the camera, which may still be null.
  void TearDown() override {
    gl.Close();
    ThreaderTest::TearDown();
  }

  // The brightest pixel (mean of r, g, b) within `radius` pixels of a world point.
  float BrightestNear(const engine::Image& shot, Vec2 world, int radius = 4) const {
    const Vec3 v = camera->WorldToViewportPoint({world, 0.0f});
    // Viewport y grows upwards and image rows count downwards, so y is flipped: 0.75 of 640 is
    // 480, and the row is 639 - 480 = 159.
    const int cx = static_cast<int>(v.x * WIDTH), cy = HEIGHT - 1 - static_cast<int>(v.y * HEIGHT);
    float best = 0.0f;
    // The square is cut at the picture's edges; if it lies wholly outside, nothing is read and the
    // result stays 0.
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, HEIGHT - 1); ++y)
      for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, WIDTH - 1); ++x) {
        const engine::Rgba c = shot.ColorAt(x, y);
        best = std::max(best, (c.r + c.g + c.b) / 3.0f);
      }
    return best;
  }
  // Mean over the outer pass of the brightest pixel halfway from each anchor to its bend, where
  // neither the frame nor another stretch of thread crosses.
  float RingBrightness(const engine::Image& shot) const {
    const auto& p = threader->Points();
    const size_t n = threader->Anchors().size();
    float sum = 0.0f;
    // Points 2k and 2k + 1 are anchor k and its bend, so the thread must hold at least a full
    // first pass of 2n points.
    for (size_t k = 0; k < n; ++k) sum += BrightestNear(shot, ((p[2 * k] + p[2 * k + 1]) * 0.5f).XY(), 3);
    return sum / static_cast<float>(n);
  }

  test_support::GlWindowRig gl;
  engine::Camera* camera = nullptr;
};

TEST_F(ThreaderScreenshotTest, ThreadGlowsOnTheRingAndFadesTowardsTheCentre) {
  RunSeconds(0.5f);
  const engine::Image rest = gl.Shoot(eng.GetScene(), "orbdream_thread_rest");
  const float ring = RingBrightness(rest);
  EXPECT_GT(ring, 0.45f) << "the thread shines on its way round";
  EXPECT_LT(BrightestNear(rest, threader->Points().back().XY()), ring * 0.4f) << "the centre end fades out";
  EXPECT_LT(BrightestNear(rest, {0.0f, 4.5f}, 2), 0.1f) << "outside the ring stays dark";
  EXPECT_LT(BrightestNear(rest, {0.0f, -5.0f}, 2), 0.1f);

  threader->SetFaded(true);
  RunSeconds(0.6f);
  const float faded = RingBrightness(gl.Shoot(eng.GetScene(), "orbdream_thread_faded"));
  EXPECT_LT(faded, ring * 0.75f) << "dimmed behind the text";

  ItemSet ocean;
  ocean.id = "ocean";
  ocean.m_thread = "Threads/ocean";
  ThreadTextures::RegisterSet(ocean);
  threader->DoZonePulse(engine::TextureLibrary::Get(ocean.m_thread));
  // One frame only, because the flash settles over the following second.
  eng.Frame();
  const float pulsed = RingBrightness(gl.Shoot(eng.GetScene(), "orbdream_thread_pulse"));
  EXPECT_GT(pulsed, ring);
}

}  // namespace
