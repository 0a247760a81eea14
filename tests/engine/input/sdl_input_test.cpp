// SDL events to Input, from hand-filled SDL_Event structs: the mouse as finger -1 (and the
// touch screen's emulated mouse ignored), fingers in drawable pixels with y up, the back key,
// keys and buttons as gestures, focus loss, window sizes and key repeat.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/sdl_input.h"
#include "input_test_support.h"

namespace {

using engine::Input;
using engine::KeyGestures;
using engine::SdlInput;
using engine::Touch;
using engine::TouchPhase;
using engine::TouchSource;
using engine::Vec2;
using namespace input_test;

// Fixture for feeding raw events into a real SdlInput. Send hands an event over, and the touches
// it causes are read from the next Step, which begins a frame and returns that frame's touch list.
// Each test gets a new SdlInput, while Input is static state that the base fixture resets around
// every test.
class SdlInputTest : public ScreenFixture {
 protected:
  // The base runs first, so the screen is 1080 x 1920 at 400 dpi and Input is empty before
  // SdlInput exists. Window and drawable start equal, which makes one mouse unit one pixel; tests
  // about scaling call SetWindowSize again.
  void SetUp() override {
    ScreenFixture::SetUp();
    m_sdl = std::make_unique<SdlInput>();
    m_sdl->SetWindowSize(WIDTH, HEIGHT, WIDTH, HEIGHT);
  }
  void Send(const SDL_Event& e) { m_sdl->HandleEvent(e); }
  // Begins the frame through m_sdl, unlike the base's Frame(), which goes straight to Input.
  std::vector<Touch> Step() {
    m_sdl->BeginFrame();
    auto touches = Input::Touches();
    return {touches.begin(), touches.end()};
  }
  std::unique_ptr<SdlInput> m_sdl;
};

TEST_F(SdlInputTest, LeftMouseButtonIsFingerMinusOneWithYUp) {
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 20));
  auto f1 = Step();
  ASSERT_EQ(f1.size(), 1u);
  EXPECT_EQ(f1[0].fingerId, Input::MOUSE_FINGER_ID);
  EXPECT_EQ(f1[0].source, TouchSource::Mouse);
  EXPECT_EQ(f1[0].phase, TouchPhase::Began);
  // SDL counts y down from the top and Input up from the bottom, so 20 becomes 1920 - 20 = 1900.
  EXPECT_EQ(f1[0].position, Vec2(100, HEIGHT - 20));
  EXPECT_TRUE(Input::AnyKeyDown());

  Send(MouseMotion(150, 20));
  auto f2 = Step();
  ASSERT_EQ(f2.size(), 1u);
  EXPECT_EQ(f2[0].phase, TouchPhase::Moved);
  EXPECT_EQ(f2[0].deltaPosition, Vec2(50, 0));

  // No event was sent, yet a held button still reports its touch, now as Stationary.
  EXPECT_EQ(Step()[0].phase, TouchPhase::Stationary);

  Send(MouseButton(SDL_MOUSEBUTTONUP, 150, 20));
  EXPECT_EQ(Step()[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Step().empty());
}

TEST_F(SdlInputTest, MouseMotionWithoutButtonOnlyMovesTheMousePosition) {
  Send(MouseMotion(10, 30));
  // The right button makes no touch, but its position is still taken: x ends at 12, not at the 10
  // of the motion before.
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 12, 30, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(Step().empty());
  EXPECT_EQ(Input::MousePosition(), Vec2(12, HEIGHT - 30));
}

TEST_F(SdlInputTest, TouchScreenMouseEventsAreNotCountedTwice) {
  Send(Finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f));
  // HandleEvent is called directly here to check its result. SDL_TOUCH_MOUSEID marks mouse events
  // that SDL makes up from a finger; counting them would give a second touch for the same press.
  EXPECT_FALSE(m_sdl->HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 540, 960, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
  EXPECT_FALSE(m_sdl->HandleEvent(MouseMotion(600, 960, SDL_TOUCH_MOUSEID)));
  auto f = Step();
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].source, TouchSource::Finger);
  EXPECT_EQ(f[0].fingerId, 0);
  // A finger does not count as a key, whereas a real left click does.
  EXPECT_FALSE(Input::AnyKeyDown());
}

TEST_F(SdlInputTest, FingerPositionsArePixelsOfTheDrawableWithYUp) {
  struct Case {
    int drawableW, drawableH;
    float nx, ny;
    Vec2 expected;
  };
  // Expected is nx * drawableW and (1 - ny) * drawableH. In the last row that is 0.5 * 2000 = 1000
  // and 0.9 * 1000 = 900.
  const Case cases[] = {
      {1080, 1920, 0.25f, 0.25f, {270, 1440}},
      {1080, 1920, 0.0f, 1.0f, {0, 0}},
      {1080, 1920, 1.0f, 0.0f, {1080, 1920}},
      {2000, 1000, 0.5f, 0.1f, {1000, 900}},
  };
  for (const Case& c : cases) {
    Input::Reset();
    // The window is half the drawable, so scaling fingers by the window size would give half the
    // expected values.
    m_sdl->SetWindowSize(c.drawableW / 2, c.drawableH / 2, c.drawableW, c.drawableH);
    Send(Finger(SDL_FINGERDOWN, 1, c.nx, c.ny));
    auto f = Step();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_FLOAT_EQ(f[0].position.x, c.expected.x) << c.nx << "," << c.ny;
    EXPECT_FLOAT_EQ(f[0].position.y, c.expected.y) << c.nx << "," << c.ny;
    // Lifts the finger and lets its Ended frame pass, because the next case uses the same SDL
    // finger id.
    Send(Finger(SDL_FINGERUP, 1, c.nx, c.ny));
    Step();
  }
}

TEST_F(SdlInputTest, HighDpiWindowScalesMouseToDrawablePixels) {
  m_sdl->SetWindowSize(540, 960, 1080, 1920);
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  auto f = Step();
  ASSERT_EQ(f.size(), 1u);
  // The scale is 1080 / 540 = 2, applied before the flip: (100, 200) becomes (200, 400), then y is
  // 1920 - 400 = 1520.
  EXPECT_EQ(f[0].position, Vec2(200, 1920 - 400));
}

TEST_F(SdlInputTest, ResizeWithoutAWindowKeepsThePixelScale) {
  m_sdl->SetWindowSize(540, 960, 1080, 1920);
  // The event carries only the window size, and its window id matches no window to ask for the
  // drawable. The earlier ratio of 2 is kept, so 600 x 800 gives 1200 x 1600.
  Send(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800));
  EXPECT_EQ(m_sdl->DrawableWidth(), 1200);
  EXPECT_EQ(m_sdl->DrawableHeight(), 1600);
  engine::LogCapture log;
  // A zero width is refused with an error and the previous size stays in force.
  Send(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 800));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not usable"));
  EXPECT_EQ(m_sdl->DrawableWidth(), 1200);
}

TEST_F(SdlInputTest, FingersGetSmallIdsAndAFreedIdIsReusedOnlyOnceItsTouchHasGone) {
  Send(Finger(SDL_FINGERDOWN, 9001, 0.1f, 0.1f));
  Send(Finger(SDL_FINGERDOWN, 42, 0.2f, 0.2f, 3));
  auto f1 = Step();
  ASSERT_EQ(f1.size(), 2u);
  EXPECT_EQ(f1[0].fingerId, 0);
  EXPECT_EQ(f1[1].fingerId, 1);

  Send(Finger(SDL_FINGERUP, 9001, 0.1f, 0.1f));
  Send(Finger(SDL_FINGERDOWN, 77, 0.3f, 0.3f));  // id 0 still reports its Ended this frame
  auto f2 = Step();
  ASSERT_EQ(f2.size(), 3u);
  EXPECT_EQ(f2[0].fingerId, 0);
  EXPECT_EQ(f2[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f2[2].fingerId, 2);
  EXPECT_EQ(f2[2].phase, TouchPhase::Began);

  // The Ended touch drops out in this frame, which frees id 0 for the next finger.
  Step();
  Send(Finger(SDL_FINGERDOWN, 78, 0.4f, 0.4f));
  auto f4 = Step();
  ASSERT_EQ(f4.size(), 3u);
  // The new touch takes the lowest free id but is still listed last, after held fingers 1 and 2.
  EXPECT_EQ(f4[2].fingerId, 0);
}

TEST_F(SdlInputTest, FocusLossCancelsEveryFingerAndTheMouse) {
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
  Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  Step();
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  // The releases arrive in the same frame as the focus loss. They must neither turn Canceled into
  // Ended nor add touches.
  Send(MouseButton(SDL_MOUSEBUTTONUP, 5, 5));
  Send(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
  auto f = Step();
  ASSERT_EQ(f.size(), 2u);
  for (const Touch& t : f) EXPECT_EQ(t.phase, TouchPhase::Canceled) << t.fingerId;
  EXPECT_TRUE(Step().empty());
}

TEST_F(SdlInputTest, BackKeys) {
  struct Case {
    const char* name;
    SDL_Event event;
  };
  const Case cases[] = {
      {"Escape", Key(SDLK_ESCAPE)},
      {"Backspace", Key(SDLK_BACKSPACE)},
      {"AC_BACK", Key(SDLK_AC_BACK)},
      {"gamepad B", ControllerButton(SDL_CONTROLLER_BUTTON_B)},
  };
  for (const Case& c : cases) {
    Step();
    Send(c.event);
    Step();
    EXPECT_TRUE(Input::BackPressed()) << c.name;
    EXPECT_TRUE(Input::TouchCount() == 0) << c.name << " must not touch the screen";
    // A back press lasts one frame.
    Step();
    EXPECT_FALSE(Input::BackPressed()) << c.name;
  }
  Send(Key(SDLK_q));
  Step();
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_TRUE(Input::AnyKeyDown());
}

TEST_F(SdlInputTest, CtrlQAndCmdQAreTheQuitShortcutOnce) {
  EXPECT_FALSE(m_sdl->TakeQuitShortcut());
  // One left and one right modifier, so that either side of the keyboard is covered.
  for (Uint16 mod : {Uint16{KMOD_LCTRL}, Uint16{KMOD_RGUI}}) {
    Send(Key(SDLK_q, 0, mod));
    // No Step comes between: the shortcut is noted while the event is handled, and taking it
    // clears it.
    EXPECT_TRUE(m_sdl->TakeQuitShortcut()) << mod;
    EXPECT_FALSE(m_sdl->TakeQuitShortcut()) << "taken once";
  }
  Send(Key(SDLK_q));
  Send(Key(SDLK_ESCAPE, 0, KMOD_LCTRL));
  EXPECT_FALSE(m_sdl->TakeQuitShortcut()) << "a plain q, or Ctrl with another key, is not the shortcut";
}

TEST_F(SdlInputTest, HeldKeyRepeatsDoNothingAndShortcutsMakeNoGestures) {
  Send(Key(SDLK_ESCAPE, 1));
  Send(Key(SDLK_SPACE, 1));
  Step();
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_FALSE(Input::AnyKeyDown());
  EXPECT_FALSE(m_sdl->Gestures().Busy(TouchSource::Keyboard));

  // W alone is a swipe and Return alone a tap, so these show that Ctrl or Alt suppresses the
  // gesture.
  Send(Key(SDLK_w, 0, KMOD_LCTRL));
  Send(Key(SDLK_RETURN, 0, KMOD_RALT));
  EXPECT_TRUE(Step().empty());
  EXPECT_FALSE(m_sdl->Gestures().Busy(TouchSource::Keyboard));
}

TEST_F(SdlInputTest, KeysAndButtonsMakeSwipesInTheirDirection) {
  struct Case {
    const char* name;
    SDL_Event event;
    int fingerId;
    Vec2 direction;
  };
  // SDL's stick y axis is negative upwards, hence -32768 expects {0, 1}. The last row uses
  // controller 1, since the row before leaves controller 0's stick held fully left.
  const Case cases[] = {
      {"Up", Key(SDLK_UP), KeyGestures::KEYBOARD_FINGER_ID, {0, 1}},
      {"W", Key(SDLK_w), KeyGestures::KEYBOARD_FINGER_ID, {0, 1}},
      {"Down", Key(SDLK_DOWN), KeyGestures::KEYBOARD_FINGER_ID, {0, -1}},
      {"S", Key(SDLK_s), KeyGestures::KEYBOARD_FINGER_ID, {0, -1}},
      {"Left", Key(SDLK_LEFT), KeyGestures::KEYBOARD_FINGER_ID, {-1, 0}},
      {"A", Key(SDLK_a), KeyGestures::KEYBOARD_FINGER_ID, {-1, 0}},
      {"Right", Key(SDLK_RIGHT), KeyGestures::KEYBOARD_FINGER_ID, {1, 0}},
      {"D", Key(SDLK_d), KeyGestures::KEYBOARD_FINGER_ID, {1, 0}},
      {"dpad up", ControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP), KeyGestures::GAMEPAD_FINGER_ID, {0, 1}},
      {"stick left", ControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768), KeyGestures::GAMEPAD_FINGER_ID, {-1, 0}},
      {"stick up", ControllerAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768, 1), KeyGestures::GAMEPAD_FINGER_ID, {0, 1}},
  };
  // In the Moved frame Up is expected at (540, 1160) and Left at (340, 960).
  const Vec2 centre{WIDTH / 2.0f, HEIGHT / 2.0f};
  for (const Case& c : cases) {
    Send(c.event);
    // One press plays the whole swipe over three frames, Began, Moved and Ended, with no key-up
    // event sent.
    auto began = Step();
    ASSERT_EQ(began.size(), 1u) << c.name;
    EXPECT_EQ(began[0].fingerId, c.fingerId) << c.name;
    EXPECT_EQ(began[0].phase, TouchPhase::Began) << c.name;
    auto moved = Step();
    ASSERT_EQ(moved.size(), 1u) << c.name;
    EXPECT_EQ(moved[0].phase, TouchPhase::Moved) << c.name;
    EXPECT_EQ(moved[0].position, centre + c.direction * 200.0f) << c.name;  // 0.5 inch at 400 dpi
    EXPECT_EQ(Step()[0].phase, TouchPhase::Ended) << c.name;
    EXPECT_TRUE(Step().empty()) << c.name;
  }
}

TEST_F(SdlInputTest, SpaceReturnAndGamepadAAreTaps) {
  const std::pair<SDL_Event, TouchSource> cases[] = {
      {Key(SDLK_SPACE), TouchSource::Keyboard},
      {Key(SDLK_RETURN), TouchSource::Keyboard},
      {ControllerButton(SDL_CONTROLLER_BUTTON_A), TouchSource::Gamepad},
  };
  for (const auto& [event, source] : cases) {
    Send(event);
    auto began = Step();
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].source, source);
    // A tap goes from Began straight to Ended without moving.
    auto ended = Step();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].phase, TouchPhase::Ended);
    EXPECT_EQ(ended[0].deltaPosition, Vec2(0, 0));
    // Lets the Ended touch go, or the next case would count two touches.
    Step();
  }
}

TEST_F(SdlInputTest, ScreenDpiIsZeroWhenSdlCannotTell) {
  // -1 is not a valid SDL display index, so the result does not depend on the machine's screens.
  EXPECT_EQ(SdlInput::ScreenDpi(-1), 0.0f);
}

}  // namespace
