// A phone-shaped screen for scene tests, and everything around it a test must leave as it found:
// the display's size (restored at the end), input and the UI's pointer events, the language tables
// and the asset root. Declare it before the objects that draw on it, so it ends after them.
#pragma once

#include <utility>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/uikit/pointer_events.h"
#include "util/localisation/localisation.h"

namespace test_support {

class TestScreen {
 public:
  TestScreen(int width, int height)
      : m_screen(engine::Display::ScreenWidth(), engine::Display::ScreenHeight()),
        m_render(engine::Display::RenderWidth(), engine::Display::RenderHeight()) {
    engine::Display::SetScreen(width, height, 160.0f);
    engine::Display::SetResolution(width, height, false);
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    Reset();
  }
  ~TestScreen() {
    Reset();
    engine::Display::SetScreen(m_screen.first, m_screen.second, 0.0f);
    engine::Display::SetResolution(m_render.first, m_render.second, false);
  }
  TestScreen(const TestScreen&) = delete;
  TestScreen& operator=(const TestScreen&) = delete;

  // Each frame of `engine` reads the fed touches, then lets the UI take the ones that land on it.
  static void FeedTouches(engine::Engine& engine) {
    engine.inputHook = [] {
      engine::Input::BeginFrame();
      engine::UiEventSystem::Update();
    };
  }

 private:
  static void Reset() {
    engine::Input::Reset();
    engine::UiEventSystem::Reset();
    Qel::Localisation::Reset();
  }

  std::pair<int, int> m_screen;
  std::pair<int, int> m_render;
};

}  // namespace test_support
