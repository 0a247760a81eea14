// The home screen under the status bar on a real GL window (Xvfb), on a phone's 9:16 and on a
// wide desktop window: the bar's meters and the home screen's buttons drawn where their edges put
// them, inside the window. Set ORBDREAM_KEEP_SCREENSHOTS=1 to keep the pictures.
#include <gtest/gtest.h>

#include <string>

#include "engine/uikit/canvas.h"
#include "engine/uikit/rect_transform.h"
#include "screen_test_rig.h"
#include "support/gl_window_rig.h"
#include "support/xvfb_display.h"
#include "ui/screens/ui_hint_button.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_status.h"

namespace {

using engine::Vec2;

struct WindowCase {
  int width, height;
  const char* name;
};

class UiScreensScreenshotTest : public screen_test::ScreenFixture, public ::testing::WithParamInterface<WindowCase> {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    ScreenFixture::SetUp();
    SetScreen(GetParam().width, GetParam().height);
    std::string error;
    ASSERT_TRUE(m_gl.Open(GetParam().width, GetParam().height, &error)) << error;
    Qel::UiHome::RegisterBuilder();
    Qel::UiStatus::RegisterBuilder();
  }
  void TearDown() override {
    ScreenFixture::TearDown();
    m_gl.Close();
  }
  // The colour at the share (u, v) of an object's rectangle, (0.5, 0.5) its middle, as the window shows it.
  engine::Rgba At(const engine::Image& shot, const engine::SceneObject* object, float u = 0.5f, float v = 0.5f) const {
    engine::Vec3 corners[4];
    object->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vec3 world = corners[0] + (corners[1] - corners[0]) * u + (corners[3] - corners[0]) * v;
    const engine::Vec3 s = camera->WorldToScreenPoint(world);
    return shot.ColorAt(static_cast<int>(s.x), GetParam().height - 1 - static_cast<int>(s.y));
  }
  // Whether the object's rectangle lies inside the window.
  bool Inside(const engine::SceneObject* object) const {
    engine::Vec3 corners[4];
    object->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    for (const engine::Vec3& c : {corners[0], corners[2]}) {
      const engine::Vec3 s = camera->WorldToScreenPoint(c);
      if (s.x < -0.5f || s.y < -0.5f || s.x > GetParam().width + 0.5f || s.y > GetParam().height + 0.5f) return false;
    }
    return true;
  }

  test_support::GlWindowRig m_gl;
};

TEST_P(UiScreensScreenshotTest, TheHomeScreenAndTheStatusBarSitInsideTheWindowWhereTheirEdgesPutThem) {
  prizesReady = true;
  onboarding.AcknowledgePoint(OnboardingTriggers::NEW_ZONE_INTRO);
  stats->SetStat(StatDefines::TOTAL_LEVELS_COMPLETED, 9.0f);
  auto* home = MakeScreen<Qel::UiHome>(Qel::UiHome::ASSET);
  auto* status = MakeScreen<Qel::UiStatus>(Qel::UiStatus::ASSET);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(status, nullptr);
  status->m_clock = &clock;
  home->m_stats = stats;
  home->Show();
  status->Show();
  Frames(40);
  const engine::Image shot = m_gl.Shoot(m_engine.GetScene(), std::string("orbdream_home_") + GetParam().name);

  const engine::Rgba start = At(shot, home->m_startButton->GetSceneObject(), 0.2f, 0.5f);
  EXPECT_GT(start.r, 0.6f) << "the golden start button";
  EXPECT_GT(start.r, start.b * 1.5f);
  const engine::Rgba ink = At(shot, home->m_startButton->GetSceneObject()->Find("PlayIcon"), 0.4f, 0.5f);
  EXPECT_LT(ink.r, 0.4f) << "the play icon in dark ink on the gold";
  for (const engine::SceneObject* o :
       {home->m_startButton->GetSceneObject(), home->m_prizeButton->GetSceneObject(),
        home->m_shopButton->GetSceneObject(), home->m_feedbackButton, status->m_meterEnergy->GetSceneObject(),
        status->m_meterSoft->GetSceneObject(), status->m_energyStatus->GetSceneObject()})
    EXPECT_TRUE(Inside(o)) << o->Name();
  // The bar's face between the energy and gem meters: violet.
  const engine::Rgba bar = At(shot, status->m_meterPremium->GetSceneObject()->Parent(), 0.5f, 0.95f);
  EXPECT_GT(bar.b, 0.12f);
  EXPECT_GT(bar.b, bar.g * 1.3f) << "the bar's violet";
}

INSTANTIATE_TEST_SUITE_P(Windows, UiScreensScreenshotTest,
                         ::testing::Values(WindowCase{360, 640, "phone"}, WindowCase{800, 450, "desktop"}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
