// Shared by the input tests: a fixture that starts from empty input on a known screen, and
// hand-filled SDL events (no window and no SDL_Init needed).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/display.h"
#include "engine/input/input.h"

namespace input_test {

// A 1080 x 1920 portrait screen at `dpi`; Input empty before and after.
class ScreenFixture : public ::testing::Test {
 protected:
  static constexpr int WIDTH = 1080;
  static constexpr int HEIGHT = 1920;

  void SetUp() override {
    m_renderWidth = engine::Display::RenderWidth();
    m_renderHeight = engine::Display::RenderHeight();
    m_fullScreen = engine::Display::FullScreen();
    SetDpi(400.0f);
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::Display::SetScreen(m_screenWidth, m_screenHeight, 0.0f);
    engine::Display::SetResolution(m_renderWidth, m_renderHeight, m_fullScreen);
  }
  static void SetDpi(float dpi) { engine::Display::SetScreen(WIDTH, HEIGHT, dpi); }

  // This frame's touches, copied so they outlive the next BeginFrame.
  static std::vector<engine::Touch> Frame() {
    engine::Input::BeginFrame();
    auto touches = engine::Input::Touches();
    return {touches.begin(), touches.end()};
  }

 private:
  int m_screenWidth = engine::Display::ScreenWidth();
  int m_screenHeight = engine::Display::ScreenHeight();
  int m_renderWidth = 0;
  int m_renderHeight = 0;
  bool m_fullScreen = false;
};

inline SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

inline SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

inline SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

inline SDL_Event ControllerButton(Uint8 button, SDL_JoystickID which = 0) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.which = which;
  e.cbutton.button = button;
  e.cbutton.state = SDL_PRESSED;
  return e;
}

inline SDL_Event ControllerAxis(Uint8 axis, Sint16 value, SDL_JoystickID which = 0) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

inline SDL_Event Window(Uint8 windowEvent, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = 9999;  // no such window: the handler must not need one
  e.window.event = windowEvent;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

}  // namespace input_test
