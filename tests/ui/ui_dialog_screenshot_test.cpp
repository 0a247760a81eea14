// The dialogs on a real GL window under Xvfb: the dim backdrop over the screen, the glowing panel
// where the layout puts it and its title's ink inside the title's box; the restore-energy dialog's
// panel, energy icon and amount where its layout puts them. Set
// ORBDREAM_KEEP_SCREENSHOTS=1 to keep the picture (its path is printed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/platform/sdl_window.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/renderer.h"
#include "engine/core/resources.h"
#include "engine/uikit/ui_style.h"
#include "qel_ui_test_support.h"
#include "support/gl_window_rig.h"
#include "support/xvfb_display.h"
#include "ui/dialog_extensions.h"
#include "ui/ui_dialog_restore_energy.h"

namespace {

using engine::Vec2;

constexpr int WIDTH = 360;  // window pixels: 0.5 per canvas unit
constexpr int HEIGHT = 640;

class UiDialogScreenshotTest : public ui_test::QelUiFixture {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    QelUiFixture::SetUp();
    SetScreen(WIDTH, HEIGHT);
    std::string error;
    ASSERT_TRUE(m_gl.Open(WIDTH, HEIGHT, &error)) << error;
  }
  void TearDown() override {
    QelUiFixture::TearDown();
    m_gl.Close();
  }

  engine::Image Shoot() { return m_gl.Shoot(m_engine.GetScene(), "orbdream_dialog"); }
  // Pixels of `image` inside the canvas box [lo, hi] that pass `ink`.
  template <typename Ink>
  int CountIn(const engine::Image& image, Vec2 lo, Vec2 hi, Ink ink) const {
    const Vec2 a = Screen(lo), b = Screen(hi);
    int n = 0;
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x) {
        const float sx = static_cast<float>(x), sy = static_cast<float>(HEIGHT - 1 - y);
        if (sx >= a.x && sx <= b.x && sy >= a.y && sy <= b.y && ink(image.ColorAt(x, y))) ++n;
      }
    return n;
  }
  engine::Rgba At(const engine::Image& image, Vec2 canvasPoint) const {
    const Vec2 s = Screen(canvasPoint);
    return image.ColorAt(static_cast<int>(s.x), HEIGHT - 1 - static_cast<int>(s.y));
  }

  test_support::GlWindowRig m_gl;
};

TEST_F(UiDialogScreenshotTest, TheGenericDialogsPanelAndTitleAreDrawnWhereTheLayoutPutsThem) {
  // Something bright behind the dialog, to see the backdrop dim it.
  engine::UiImage* behind = Image("Behind", Root(), {720, 200}, {0, 520});
  behind->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
  Dialogs().ShowDialogYesNo("Qel/QUIT_TITLE", "Qel/QUIT_MSG", nullptr);
  ASSERT_TRUE(UntilShown());
  Frames(5);
  const engine::Image shot = Shoot();
  ASSERT_EQ(shot.width, WIDTH);

  // The panel is 600 x 600 centred at (0, 20): its face inside, its glow just past its edge.
  const engine::Rgba face = At(shot, {-285, 20});
  EXPECT_GT(face.b, 0.12f);
  EXPECT_LT(face.b, 0.30f);
  EXPECT_GT(face.b, face.r * 1.5f) << "a violet face";
  const engine::Rgba glow = At(shot, {-304, 20});
  EXPECT_GT(glow.b, face.b + 0.05f) << "a light rim just outside the face";
  const engine::Rgba outside = At(shot, {0, -500});
  EXPECT_LT(outside.b, 0.08f) << "the backdrop's dim, no panel";
  const engine::Rgba dimmed = At(shot, {0, 520});
  EXPECT_LT(dimmed.g, 0.5f) << "what lies behind is dimmed";
  EXPECT_GT(dimmed.g, 0.2f) << "but still seen through";

  // The title's ink: plenty inside its box (520 x 110 at (0, 225)), none in the panel's top margin.
  int inkInTitle = 0, inkAbove = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const engine::Rgba c = shot.ColorAt(x, y);
      if (c.r < 0.7f || c.g < 0.7f) continue;
      const Vec2 s{static_cast<float>(x), static_cast<float>(HEIGHT - 1 - y)};
      const Vec2 lo = Screen({-260, 170}), hi = Screen({260, 280});
      const Vec2 topLo = Screen({-300, 285}), topHi = Screen({300, 320});
      if (s.x >= lo.x && s.x <= hi.x && s.y >= lo.y && s.y <= hi.y) ++inkInTitle;
      if (s.x >= topLo.x && s.x <= topHi.x && s.y >= topLo.y && s.y <= topHi.y) ++inkAbove;
    }
  EXPECT_GT(inkInTitle, 200);
  EXPECT_EQ(inkAbove, 0);
}

TEST_F(UiDialogScreenshotTest, TheGamesUiRootDrawsItsDialogsThroughItsOwnCamera) {
  engine::SceneObject* root = engine::Resources::Instantiate(Qel::UiBuilders::UI_ROOT);
  ASSERT_NE(root, nullptr);
  auto* gameUi = root->GetComponent<Qel::QelUI>();
  ASSERT_EQ(Qel::IUIRoot::Current(), gameUi);
  Qel::QelUI::AppHooks hooks;
  hooks.isLoaded = [] { return true; };
  gameUi->SetAppHooks(hooks);
  gameUi->Init();
  gameUi->DialogManager()->ShowDialogOk("Qel/QUIT_TITLE", "", nullptr);
  Frames(40);
  const engine::Image shot = Shoot();
  const engine::Rgba face = At(shot, {-285, 20});
  EXPECT_GT(face.b, 0.12f);
  EXPECT_GT(face.b, face.r * 1.5f);
  const engine::Rgba button = At(shot, {0, -180});
  EXPECT_GT(button.r, 0.8f) << "the one accent button spans the row";
  EXPECT_GT(At(shot, {-240, -180}).r, 0.8f);
}

TEST_F(UiDialogScreenshotTest, TheWaitingBlockerDimsTheScreenWithARingInTheMiddle) {
  engine::UiImage* behind = Image("Behind", Root(), {720, 1280});
  behind->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
  ASSERT_TRUE(ui->ShowWaitingBlocker(nullptr));
  Frames(30);
  const engine::Image shot = Shoot();
  const engine::Rgba corner = At(shot, {-300, -600});
  EXPECT_LT(corner.g, 0.5f) << "the screen is dimmed";
  EXPECT_GT(corner.g, 0.2f);
  // The ring (150 units across at the centre) is lighter and bluer than the dim around it.
  int ringPixels = 0;
  for (float a = 0.0f; a < 6.28f; a += 0.2f) {
    bool lit = false;
    for (float r = 40.0f; r <= 85.0f && !lit; r += 3.0f) {
      const engine::Rgba c = At(shot, {r * std::cos(a), r * std::sin(a)});
      lit = c.b > corner.b + 0.1f;
    }
    ringPixels += lit ? 1 : 0;
  }
  EXPECT_GE(ringPixels, 30) << "lit all the way round";
  const engine::Rgba far = At(shot, {0, 200});
  EXPECT_NEAR(far.b, corner.b, 0.03f) << "nothing drawn away from the ring";
}

TEST_F(UiDialogScreenshotTest, TheRestoreEnergyDialogsPanelIconAndAmountAreDrawnWhereTheLayoutPutsThem) {
  Qel::DialogExtensions::ShowRestoreEnergyDialog(Dialogs(), 7, true, nullptr);
  auto* dialog = dynamic_cast<Qel::UIDialogRestoreEnergy*>(Dialogs().CurrentDialog());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(UntilShown() || dialog->m_button1->Interactable());
  Frames(40);
  const engine::Image shot = Shoot();
  ASSERT_EQ(shot.width, WIDTH);

  // The panel: 600 x 640 centred at (0, 20), a violet face with a light rim just outside it.
  const engine::Rgba face = At(shot, {-285, 20});
  EXPECT_GT(face.b, 0.12f);
  EXPECT_GT(face.b, face.r * 1.5f);
  EXPECT_GT(At(shot, {-304, 20}).b, face.b + 0.05f);
  EXPECT_LT(At(shot, {0, -520}).b, 0.08f) << "only the dim backdrop below the panel";

  // The energy bolt (yellow, its own colours) in its 115-unit box centred at (-45, -10); the
  // amount (warm accent ink) in its 140 x 120 box centred at (85, -10).
  auto yellow = [](const engine::Rgba& c) { return c.r > 0.75f && c.g > 0.55f && c.b < 0.35f; };
  auto accent = [](const engine::Rgba& c) { return c.r > 0.75f && c.g > 0.65f && c.b > 0.3f && c.b < 0.7f; };
  const int bolt = CountIn(shot, {-103, -68}, {13, 48}, yellow);
  EXPECT_GT(bolt, 300) << "the bolt fills a good part of its box";
  EXPECT_EQ(CountIn(shot, {-300, 120}, {300, 330}, yellow), 0) << "no bolt up by the title";
  const int amount = CountIn(shot, {15, -70}, {155, 50}, accent);
  EXPECT_GT(amount, 40) << "the amount's ink";
  EXPECT_EQ(CountIn(shot, {-300, 140}, {-130, 330}, accent), 0) << "nothing warm at the panel's top left";
  EXPECT_EQ(dialog->m_rechargeAmount->Text(), "7");
}

}  // namespace
