// The table on a real GL window under Xvfb, seen as the prize camera first sees it (from z = -32,
// portrait): the whole rim inside the window, the glowing bumpers where their rings put them, the
// bubbles with their icons and the orb on its pad. Set ORBDREAM_KEEP_SCREENSHOTS=1 to keep the
// picture (its path is printed).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/circle_collider_2d.h"
#include "engine/render/camera.h"
#include "prize/prize_machine_builder.h"
#include "prize_machine_rig.h"
#include "support/gl_window_rig.h"
#include "support/xvfb_display.h"

namespace prize_test {
namespace {

constexpr int WIDTH = 360;
constexpr int HEIGHT = 640;

class PrizeMachineScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    std::string error;
    ASSERT_TRUE(m_gl.Open(WIDTH, HEIGHT, &error)) << error;
    engine::SceneObject* o = engine::SceneObject::Create("camera");
    o->SetTag("MainCamera");
    o->GetTransform().SetPosition({0.0f, 0.0f, -32.0f});
    camera = o->AddComponent<engine::Camera>();
    camera->SetBackgroundColor({0.01f, 0.01f, 0.03f, 1.0f});
  }
  void TearDown() override { m_gl.Close(); }

  // The window pixel of a world point (x right, y up from the bottom-left corner).
  Vec2 Pixel(Vec2 world) const {
    const engine::Vec3 v = camera->WorldToViewportPoint({world, 0.0f});
    return {v.x * WIDTH, v.y * HEIGHT};
  }
  engine::Rgba At(const engine::Image& shot, Vec2 world) const {
    const Vec2 p = Pixel(world);
    return shot.ColorAt(static_cast<int>(p.x), HEIGHT - 1 - static_cast<int>(p.y));
  }
  static float Brightness(engine::Rgba c) { return (c.r + c.g + c.b) / 3.0f; }

  PrizeMachineRig rig;
  test_support::GlWindowRig m_gl;
  engine::Camera* camera = nullptr;
};

TEST_F(PrizeMachineScreenshotTest, TheTableGlowsWhereItsPartsAreAndFitsTheWindow) {
  PrizeMachine* m = rig.BuildStocked();
  ASSERT_NE(m, nullptr);
  rig.Frames(10);
  const engine::Image shot = m_gl.Shoot(rig.eng.GetScene(), "orbdream_prize_machine");
  ASSERT_EQ(shot.width, WIDTH);

  const PrizeMachineLayout layout = PrizeMachineBuilder::LoadLayout();
  // The rim: its top and its sides inside the window.
  for (Vec2 p : {Vec2{0.0f, layout.rim.radius}, Vec2{layout.rim.radius, 0.0f}, Vec2{-layout.rim.radius, 0.0f},
                 Vec2{0.0f, -layout.rim.bottom}}) {
    const Vec2 s = Pixel(p);
    EXPECT_GT(s.x, 0.0f);
    EXPECT_LT(s.x, WIDTH);
    EXPECT_GT(s.y, 0.0f);
    EXPECT_LT(s.y, HEIGHT);
    EXPECT_GT(Brightness(At(shot, p)), 0.2f) << "the rim's light at " << p.x << ", " << p.y;
  }
  // Every bumper glows round its centre (where a paying one shows its number in dark ink); the
  // field between the outer ring and the rim is darker.
  for (PrizeMachineBumper* b : m->GetParts().bumpers) {
    const Vec2 at = b->GetTransform().Position().XY();
    const float r = 0.6f * static_cast<engine::CircleCollider2D*>(b->Collider())->Radius();
    const float glow = std::max({Brightness(At(shot, at + Vec2{r, 0.0f})), Brightness(At(shot, at - Vec2{r, 0.0f})),
                                 Brightness(At(shot, at + Vec2{0.0f, r})), Brightness(At(shot, at - Vec2{0.0f, r}))});
    EXPECT_GT(glow, 0.35f) << "the bumper at " << at.x << ", " << at.y;
  }
  float ringsEnd = 0.0f;
  for (const PrizeMachineLayout::BumperRing& ring : layout.bumperRings)
    ringsEnd = std::max(ringsEnd, ring.radius + ring.bumperRadius);
  EXPECT_LT(Brightness(At(shot, {0.0f, 0.5f * (ringsEnd + layout.rim.radius)})), 0.3f);
  // The primary bubble and the orb.
  EXPECT_GT(Brightness(At(shot, m->GetCenter().XY())), 0.35f);
  EXPECT_GT(Brightness(At(shot, m->GetPlayerPos())), 0.5f);
}

}  // namespace
}  // namespace prize_test
