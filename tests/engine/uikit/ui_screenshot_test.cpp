// The toolkit on a real GL window under Xvfb: a rounded panel and a text land on the screen where
// the layout puts them — the panel's inside in its colour, its corners cut round, the text's ink
// inside its box and nothing drawn anywhere else.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/platform/sdl_window.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/renderer.h"
#include "support/gl_window_rig.h"
#include "support/xvfb_display.h"
#include "uikit_test_support.h"

namespace {

using engine::Vec2;

constexpr int WIDTH = 270;  // window pixels: 0.375 per canvas unit
constexpr int HEIGHT = 480;

class UiScreenshotTest : public uikit_test::UiFixture {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    UiFixture::SetUp();
    SetScreen(WIDTH, HEIGHT);
    std::string error;
    ASSERT_TRUE(m_gl.Open(WIDTH, HEIGHT, &error)) << error;
  }
  void TearDown() override {
    m_gl.Close();
    UiFixture::TearDown();
  }

  // Draws a frame and reads back what the window shows.
  engine::Image Shoot() { return m_gl.Shoot(m_engine.GetScene(), "orbdream_ui_shot"); }
  // The picture's colour under a canvas point (the picture counts rows from the top).
  engine::Rgba At(const engine::Image& image, Vec2 canvasPoint) const {
    const Vec2 s = Screen(canvasPoint);
    return image.ColorAt(static_cast<int>(s.x), HEIGHT - 1 - static_cast<int>(s.y));
  }

  test_support::GlWindowRig m_gl;
};

TEST_F(UiScreenshotTest, ARoundedPanelAndATextAreDrawnWhereTheLayoutPutsThem) {
  // A red panel 400 x 300 centred at (-100, 250), corners of 60; white text in 500 x 200 at (0, -300).
  engine::UiImage* panel = Image("Panel", Root(), {400, 300}, {-100, 250});
  panel->SetShape(engine::UiShape::RoundedRect, 60.0f);
  panel->SetColor({1.0f, 0.1f, 0.1f, 1.0f});
  engine::RectTransform* box = Element("Label", Root(), {500, 200}, {0, -300});
  auto* text = box->GetSceneObject()->AddComponent<engine::UiText>();
  text->SetText("ORB");
  text->SetBold(true);
  text->SetFontSize(160.0f);

  const engine::Image shot = Shoot();
  ASSERT_EQ(shot.width, WIDTH);
  ASSERT_EQ(shot.height, HEIGHT);

  const engine::Rgba centre = At(shot, {-100, 250});
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_LT(centre.g, 0.2f);
  EXPECT_GT(At(shot, {-100, 390}).r, 0.9f) << "just inside the top edge";
  EXPECT_GT(At(shot, {-290, 250}).r, 0.9f) << "just inside the left edge";
  EXPECT_LT(At(shot, {-100, 415}).r, 0.1f) << "just outside the top edge";
  EXPECT_LT(At(shot, {-296, 396}).r, 0.1f) << "the top-left corner is cut round";
  EXPECT_GT(At(shot, {-270, 370}).r, 0.9f) << "inside the corner's arc";

  // The text's ink: plenty inside its box; nothing outside the panel and the box.
  const Vec2 boxMin = Screen({-250, -400}), boxMax = Screen({250, -200});
  const Vec2 panelMin = Screen({-300, 100}), panelMax = Screen({100, 400});
  int inkInBox = 0, strayInk = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const engine::Rgba c = shot.ColorAt(x, y);
      const float sy = static_cast<float>(HEIGHT - 1 - y);
      const bool inBox = x >= boxMin.x && x <= boxMax.x && sy >= boxMin.y && sy <= boxMax.y;
      const bool inPanel = x >= panelMin.x - 1 && x <= panelMax.x + 1 && sy >= panelMin.y - 1 && sy <= panelMax.y + 1;
      const bool white = c.g > 0.5f && c.b > 0.5f;
      if (inBox && white) ++inkInBox;
      if (!inBox && !inPanel && c.r + c.g + c.b > 0.15f) ++strayInk;
    }
  EXPECT_GT(inkInBox, 300);
  EXPECT_EQ(strayInk, 0);
}

}  // namespace
