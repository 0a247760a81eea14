#include "engine/core/display.h"

#include <gtest/gtest.h>

namespace {

using engine::Display;

struct ResizeCase {
  int startW, startH;  // screen at start-up
  int setW, setH;      // resolution the game asked for
  int newW, newH;      // the window after resizing
  int renderW, renderH;
};
void PrintTo(const ResizeCase& c, std::ostream* os) {
  *os << "screen " << c.startW << "x" << c.startH << ", asked " << c.setW << "x" << c.setH << ", window " << c.newW
      << "x" << c.newH << " -> render " << c.renderW << "x" << c.renderH;
}

class DisplayResizeTest : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(DisplayResizeTest, RenderResolutionFollowsTheWindowInProportion) {
  const ResizeCase& c = GetParam();
  Display::ResizeScreen(c.startW, c.startH, 0.0f);
  Display::SetResolution(c.setW, c.setH, true);
  Display::ResizeScreen(c.newW, c.newH, 0.0f);
  EXPECT_EQ(Display::ScreenWidth(), c.newW);
  EXPECT_EQ(Display::RenderWidth(), c.renderW);
  EXPECT_EQ(Display::RenderHeight(), c.renderH);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayResizeTest,
                         ::testing::Values(
                             // Capped at 720: a wider window keeps the cap, a narrower one goes below it.
                             ResizeCase{1080, 1920, 720, 1280, 1440, 2560, 720, 1280},
                             ResizeCase{1080, 1920, 720, 1280, 540, 960, 540, 960},
                             ResizeCase{1080, 1920, 720, 1280, 1000, 1000, 720, 720},
                             // Not capped: the render size is the window's.
                             ResizeCase{540, 960, 540, 960, 800, 1200, 800, 1200}));

TEST(DisplayTest, DpiFallsBackWhenUnknownAndIgnoresEmptyResizes) {
  Display::ResizeScreen(540, 960, 0.0f);
  EXPECT_FLOAT_EQ(Display::Dpi(), Display::FALLBACK_DPI);
  Display::ResizeScreen(0, 960, 300.0f);  // a minimised window reports nothing useful
  EXPECT_EQ(Display::ScreenWidth(), 540);
  EXPECT_FLOAT_EQ(Display::Dpi(), Display::FALLBACK_DPI);
}

}  // namespace
