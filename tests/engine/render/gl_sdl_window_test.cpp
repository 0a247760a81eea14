// The SDL window: sizes from "WxH" text, a real window with a GL 3.3 core context under Xvfb, and
// the clear error (pointing at --headless) when there is no display to open it on.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <optional>

#include "engine/platform/sdl_window.h"
#include "support/xvfb_display.h"

namespace {

using engine::SdlWindow;

TEST(GlSdlWindowTest, ParseSizeReadsWidthByHeightAndRejectsTheRest) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> expected;
  };
  // Upper-case X separates as well as lower-case, while a missing side, zero, a minus sign, stray
  // letters, a third number, an oversized value and empty text must each give nullopt, not a
  // partly read size.
  const Case cases[] = {
      {"540x960", std::make_pair(540, 960)}, {"1280X720", std::make_pair(1280, 720)},
      {"x960", std::nullopt},  {"540x", std::nullopt},   {"540", std::nullopt},
      {"0x960", std::nullopt}, {"-5x10", std::nullopt},  {"54ax960", std::nullopt},
      {"540x960x2", std::nullopt}, {"99999x10", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlWindow::ParseSize(c.text), c.expected) << c.text;
}

TEST(GlSdlWindowTest, OpensAPortraitWindowWithACoreContextOfAtLeast33) {
  ORBDREAM_REQUIRE_X_DISPLAY();
  engine::SdlWindowSettings settings;
  settings.vsync = false;
  std::string error;
  auto window = SdlWindow::Create(settings, &error);
  ASSERT_TRUE(window) << error;
  test_support::KeepGlDriversLoaded();
  EXPECT_EQ(window->DrawableWidth(), 540);  // no high-DPI scaling on X11
  EXPECT_EQ(window->DrawableHeight(), 960);
  // epoxy packs the version as major * 10 + minor, so 33 means 3.3. It asks the current context,
  // so Create has to leave the new one current.
  EXPECT_GE(epoxy_gl_version(), 33);
  EXPECT_TRUE(epoxy_is_desktop_gl());
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_GE(window->Dpi(), 0.0f);
  window->Swap();
}

TEST(GlSdlWindowTest, ABadSizeIsRefusedWithAClearError) {
  engine::SdlWindowSettings settings;
  // Only the width changes; the 960 in the expected message is the default height. No display is
  // requested here, so the size must be refused before one is needed.
  settings.width = 0;
  std::string error;
  EXPECT_FALSE(SdlWindow::Create(settings, &error));
  EXPECT_NE(error.find("bad window size 0x960"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // Copied before setenv runs, because changing the environment can invalidate the pointer
    // getenv returned. An empty optional means the variable was not set at all.
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  // Not copied, so the name must outlive the object; the string literals used below do.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(GlSdlWindowTest, WithoutADisplayCreateFailsWithTheCauseAndPointsAtHeadless) {
  ScopedEnv display("DISPLAY", ":65000");  // nothing listens there
  // Pins SDL to X11; otherwise it could pick another video driver and open a window despite the
  // dead display.
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  std::string error;
  auto window = SdlWindow::Create({}, &error);
  EXPECT_FALSE(window);
  // rfind with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(error.rfind("orbdream: cannot open a window (", 0), 0u) << error;
  EXPECT_NE(error.find("); run with --headless to play without one"), std::string::npos) << error;
}

}  // namespace
