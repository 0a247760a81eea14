// The game binary in a real window under Xvfb: `--demo render --screenshot` writes what the window
// shows, and known pixels of the picture test scene have the colours the renderer promises.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/demo/render_demo.h"
#include "support/temp_folder.h"
#include "support/xvfb_display.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Channel 0..2 at a pixel counted from the top-left, 0..1.
  float At(int x, int y, int c) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + c] / 255.0f; }
};

class RenderDemoScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = m_temp.Path(); }

  // Runs the game for 120 frames in a 540 x 960 window and reads the picture of frame 100.
  bool Shoot(Picture& picture) {
    const fs::path png = dir / "shot.png";
    const std::string command = std::string("\"") + ORBDREAM_BINARY + "\" --frames 120 --demo render --screenshot \"" +
                                png.string() + "\" --at-frame 100 --data-dir \"" + (dir / "save").string() +
                                "\" > \"" + (dir / "log.txt").string() + "\" 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    int channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data) return false;
    picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(data);
    return true;
  }

  // Pixel of a world point at depth 0 for the demo's camera (60 degrees, 10 units away) on a
  // 540 x 960 picture.
  static std::pair<int, int> PixelOf(float x, float y) {
    const float pixelsPerUnit = 480.0f / (std::tan(30.0f * 3.14159265f / 180.0f) * -engine::RenderDemo::CAMERA_DEPTH);
    return {static_cast<int>(270.0f + x * pixelsPerUnit), static_cast<int>(480.0f - y * pixelsPerUnit)};
  }

  test_support::TempFolder m_temp{"shot"};
  fs::path dir;
};

TEST_F(RenderDemoScreenshotTest, KnownPixelsHaveTheirColours) {
  ORBDREAM_REQUIRE_X_DISPLAY();
  Picture p;
  ASSERT_TRUE(Shoot(p)) << "the game did not write its screenshot; see its log in " << dir;
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);

  // The red quad is red (1.0 through the tone map's shoulder: 0.926).
  auto [rx, ry] = PixelOf(engine::RenderDemo::RED_QUAD_X, engine::RenderDemo::RED_QUAD_Y);
  EXPECT_NEAR(p.At(rx, ry, 0), 0.926f, 0.02f);
  EXPECT_LT(p.At(rx, ry, 1), 0.02f);
  EXPECT_LT(p.At(rx, ry, 2), 0.02f);

  // The background, away from everything: its own colour (0.05, 0.04, 0.12).
  const float bg = p.At(520, 700, 2);
  EXPECT_NEAR(bg, 0.12f, 0.02f);

  // The disc of colour 8 glows past its edge: 6 pixels outside it is far brighter than the
  // background, and 120 pixels out the glow has gone.
  auto [gx, gy] = PixelOf(engine::RenderDemo::GLOW_X, engine::RenderDemo::GLOW_Y);
  const int edge = PixelOf(engine::RenderDemo::GLOW_X + engine::RenderDemo::GLOW_SIZE * 0.5f, 0).first;
  EXPECT_GT(p.At(gx, gy, 0), 0.95f);
  EXPECT_GT(p.At(edge + 6, gy, 0), 0.05f + 0.2f) << "no bloom past the edge";
  EXPECT_NEAR(p.At(std::min(edge + 120, 539), gy - 140, 2), 0.12f, 0.03f);

  // The fade band: 50 % grey at half opacity over the background is half-way between the two.
  const int bandY = 960 - static_cast<int>(960 * engine::RenderDemo::FADE_BAND_TOP * 0.5f);
  EXPECT_NEAR(p.At(20, bandY, 0), 0.5f * 0.5f + 0.5f * 0.05f, 0.02f);
  EXPECT_NEAR(p.At(20, bandY, 2), 0.5f * 0.5f + 0.5f * 0.12f, 0.02f);
}

}  // namespace

namespace {

TEST(WindowlessRunTest, WithoutADisplayTheGameSaysToUseHeadless) {
  const test_support::TempFolder temp("nodisplay");
  const std::string dir = (temp / "save").string();
  const std::string log = (temp / "run.log").string();
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \"") + ORBDREAM_BINARY +
                              "\" --frames 1 --data-dir \"" + dir + "\" > \"" + log + "\" 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("run with --headless"), std::string::npos) << text;
}

}  // namespace
