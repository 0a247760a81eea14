/*
 * Sorts each SDL event by type in HandleEvent and feeds it on, pointers straight to Input and key,
 * button and stick gestures to KeyGestures. Mouse and finger positions are first converted from
 * SDL's y-down coordinates to drawable pixels with y up, using the sizes kept by SetWindowSize.
 * Nothing becomes a touch until BeginFrame runs, so a frame's events are handled before it. The
 * finger map gives SDL's large ids small stable ones for as long as a finger is down, and
 * CancelAll empties it together with Input and the gestures.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

constexpr float STICK_FULL_SCALE = 32767.0f;  // SDL axis values run -32768..32767

bool IsBackKey(SDL_Keycode key) {
  return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

bool IsTapKey(SDL_Keycode key) {
  return key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// Arrow keys and WASD; y up. Zero for any other key.
Vec2 SwipeDirection(SDL_Keycode key) {
  switch (key) {
    // Keycodes follow the active keyboard layout, so WASD here means the letters, wherever they
    // sit on the keyboard.
    case SDLK_UP: case SDLK_w: return {0.0f, 1.0f};
    case SDLK_DOWN: case SDLK_s: return {0.0f, -1.0f};
    case SDLK_LEFT: case SDLK_a: return {-1.0f, 0.0f};
    case SDLK_RIGHT: case SDLK_d: return {1.0f, 0.0f};
    default: return {};
  }
}

// Zero for a button that is not on the d-pad, which the caller takes as no swipe.
Vec2 DpadDirection(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return {0.0f, 1.0f};
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return {0.0f, -1.0f};
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return {-1.0f, 0.0f};
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return {1.0f, 0.0f};
    default: return {};
  }
}

}  // namespace

// Defined here so that the header gets by with a forward declaration of SDL's controller type.
void SdlInput::ControllerCloser::operator()(_SDL_GameController* controller) const {
  SDL_GameControllerClose(controller);
}

// Window and drawable start out equal, so mouse positions are scaled by 1 until SetWindowSize
// reports a high-DPI drawable.
SdlInput::SdlInput()
    : m_windowWidth(Display::ScreenWidth()),
      m_windowHeight(Display::ScreenHeight()),
      m_drawableWidth(Display::ScreenWidth()),
      m_drawableHeight(Display::ScreenHeight()) {}

SdlInput::~SdlInput() = default;

void SdlInput::BeginFrame() {
  // Steps first, so that what the synthetic fingers do now is already fed when Input builds this
  // frame's touches; the other way round every gesture would show a frame late.
  m_gestures.Step();
  Input::BeginFrame();
}

void SdlInput::SetWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // WindowToPixels divides by the window size, so a zero must never be stored. All four values are
  // refused together, which keeps the scale consistent.
  if (windowWidth < 1 || windowHeight < 1 || drawableWidth < 1 || drawableHeight < 1) {
    Log::Error("SdlInput: window size " + std::to_string(windowWidth) + "x" + std::to_string(windowHeight) +
               " (drawable " + std::to_string(drawableWidth) + "x" + std::to_string(drawableHeight) +
               ") is not usable; keeping " + std::to_string(m_drawableWidth) + "x" +
               std::to_string(m_drawableHeight));
    return;
  }
  m_windowWidth = windowWidth;
  m_windowHeight = windowHeight;
  m_drawableWidth = drawableWidth;
  m_drawableHeight = drawableHeight;
}

// With an 800x600 window and a 1600x1200 drawable both scales are 2, so the mouse at (100, 50)
// gives (200, 1200 - 100) = (200, 1100).
Vec2 SdlInput::WindowToPixels(int x, int y) const {
  float sx = static_cast<float>(m_drawableWidth) / static_cast<float>(m_windowWidth);
  float sy = static_cast<float>(m_drawableHeight) / static_cast<float>(m_windowHeight);
  return {static_cast<float>(x) * sx, static_cast<float>(m_drawableHeight) - static_cast<float>(y) * sy};
}

// SDL gives finger positions as fractions of the window from its top left, so only the drawable
// size matters: (0.25, 0.25) on 1600x1200 gives (400, 900).
Vec2 SdlInput::NormalisedToPixels(float x, float y) const {
  return {x * static_cast<float>(m_drawableWidth), (1.0f - y) * static_cast<float>(m_drawableHeight)};
}

bool SdlInput::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) return false;  // the finger events carry it
      HandleMouseButton(event, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    case SDL_MOUSEMOTION:
      // The same filter as for buttons: a finger's emulated mouse motion would otherwise be fed a
      // second time as finger -1.
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      HandleMouseMotion(event);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      HandleFinger(event);
      return true;
    // Only presses are handled. KeyGestures lifts its synthetic finger by counting frames, so key
    // and controller button releases fall through to the default.
    case SDL_KEYDOWN:
      return HandleKey(event);
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      HandleControllerButton(event);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      HandleControllerAxis(event);
      return true;
    case SDL_WINDOWEVENT:
      return HandleWindow(event);
    case SDL_APP_WILLENTERBACKGROUND:
      CancelAll();
      return true;
    default:
      return false;
  }
}

void SdlInput::HandleMouseButton(const SDL_Event& event, bool down) {
  Vec2 position = WindowToPixels(event.button.x, event.button.y);
  if (down) Input::PressKey();  // any mouse button counts as a key for "press any key"
  // Other buttons make no touch; they only refresh the last known mouse position.
  if (event.button.button != SDL_BUTTON_LEFT) {
    Input::SetMousePosition(position);
    return;
  }
  if (down) {
    Input::PointerDown(Input::MOUSE_FINGER_ID, position, TouchSource::Mouse);
  } else {
    Input::PointerUp(Input::MOUSE_FINGER_ID, position);
  }
}

void SdlInput::HandleMouseMotion(const SDL_Event& event) {
  // PointerMove also records the mouse position; it moves the finger only while it is down.
  Input::PointerMove(Input::MOUSE_FINGER_ID, WindowToPixels(event.motion.x, event.motion.y));
}

void SdlInput::HandleFinger(const SDL_Event& event) {
  SdlFinger finger{static_cast<std::int64_t>(event.tfinger.touchId),
                   static_cast<std::int64_t>(event.tfinger.fingerId)};
  Vec2 position = NormalisedToPixels(event.tfinger.x, event.tfinger.y);
  if (event.type == SDL_FINGERDOWN) {
    int id = FingerIdFor(finger);
    // With no id free the finger is not in the map either, so its later motion and lift are
    // ignored below.
    if (id >= 0) Input::PointerDown(id, position, TouchSource::Finger);
    return;
  }
  auto it = m_fingers.find(finger);
  if (it == m_fingers.end()) return;  // never seen going down (or cancelled since)
  if (event.type == SDL_FINGERMOTION) {
    Input::PointerMove(it->second, position);
  } else {
    Input::PointerUp(it->second, position);
    m_fingers.erase(it);
  }
}

// The smallest id that no finger holds and that Input no longer reports, so a new finger never
// waits behind the press an old one left on screen.
int SdlInput::FingerIdFor(SdlFinger finger) {
  // A repeated down for a finger already in the map keeps its id.
  if (auto it = m_fingers.find(finger); it != m_fingers.end()) return it->second;
  for (int id = 0; id < Input::MAX_POINTERS; ++id) {
    bool held = false;
    for (const auto& entry : m_fingers) held = held || entry.second == id;
    // With ids 0 and 2 held, a new finger gets 1; if the finger that had 1 was lifted but Input
    // has not finished reporting it, the new one gets 3.
    if (held || Input::HasPointer(id)) continue;
    m_fingers.emplace(finger, id);
    return id;
  }
  Log::Error("SdlInput: too many fingers down; finger " + std::to_string(finger.second) + " ignored");
  return -1;
}

bool SdlInput::HandleKey(const SDL_Event& event) {
  if (event.key.repeat != 0) return true;  // a held key acts once
  SDL_Keycode key = event.key.keysym.sym;
  // Comes before the key is sorted, so shortcuts and keys with no gesture also count as "any key".
  Input::PressKey();
  // Ctrl+W, Alt+Return and the like are the desktop's shortcuts, not gestures.
  bool shortcut = (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
  if (key == SDLK_q && (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0) {
    m_quitShortcut = true;
  } else if (IsBackKey(key)) {
    // Modifiers are not checked here, so Escape goes back even with Ctrl or Alt held.
    Input::PressBack();
  } else if (!shortcut && IsTapKey(key)) {
    m_gestures.Tap(TouchSource::Keyboard);
  } else if (Vec2 direction = SwipeDirection(key); !shortcut && direction.SqrLength() > 0.0f) {
    m_gestures.Swipe(direction, TouchSource::Keyboard);
  }
  return true;
}

void SdlInput::HandleControllerButton(const SDL_Event& event) {
  Uint8 button = event.cbutton.button;
  Input::PressKey();
  if (button == SDL_CONTROLLER_BUTTON_B) {
    Input::PressBack();
  } else if (button == SDL_CONTROLLER_BUTTON_A) {
    m_gestures.Tap(TouchSource::Gamepad);
  } else if (Vec2 direction = DpadDirection(button); direction.SqrLength() > 0.0f) {
    m_gestures.Swipe(direction, TouchSource::Gamepad);
  }
}

void SdlInput::HandleControllerAxis(const SDL_Event& event) {
  Uint8 axis = event.caxis.axis;
  // The right stick and the triggers make no gestures.
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  float value = static_cast<float>(event.caxis.value) / STICK_FULL_SCALE;
  bool vertical = axis == SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's stick y grows downwards; ours grows upwards like the screen.
  m_gestures.StickAxis(event.caxis.which, vertical, vertical ? -value : value);
}

bool SdlInput::HandleWindow(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      CancelAll();
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
      if (window) {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
        SetWindowSize(w, h, pw, ph);
      } else {
        // No window to ask (a test, or the window is already gone): keep the pixel scale.
        double sx = static_cast<double>(m_drawableWidth) / m_windowWidth;
        double sy = static_cast<double>(m_drawableHeight) / m_windowHeight;
        // Growing from 800x600 to 1000x700 with a 1600x1200 drawable keeps the scale of 2 and
        // gives 2000x1400.
        SetWindowSize(event.window.data1, event.window.data2,
                      static_cast<int>(std::lround(event.window.data1 * sx)),
                      static_cast<int>(std::lround(event.window.data2 * sy)));
      }
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::OpenController(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Error("SdlInput: could not open game controller " + std::to_string(deviceIndex) + ": " + SDL_GetError());
    return;
  }
  // The added event carries a device index, which shifts as devices come and go; removal, button
  // and axis events carry the instance id, so that is the key.
  SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL counts opens, so replacing the old pointer closes one of the two and the controller stays
  // open.
  m_controllers[instance] = ControllerPtr(controller);  // a repeat notice reopens the same one
  Log::Info(std::string("SdlInput: game controller connected: ") +
            (SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "unnamed"));
}

void SdlInput::CloseController(int instanceId) {
  // Erasing the entry closes the controller; an id that was never opened is simply not found.
  m_controllers.erase(instanceId);
  m_gestures.ForgetController(instanceId);
}

void SdlInput::CancelAll() {
  Input::CancelAll();
  m_gestures.CancelAll();
  // Fingers still on the glass lose their ids, so their later motion and lift are ignored until
  // they go down again.
  m_fingers.clear();
}

float SdlInput::ScreenDpi(int displayIndex) {
  float diagonal = 0.0f, horizontal = 0.0f, vertical = 0.0f;
  if (SDL_GetDisplayDPI(displayIndex, &diagonal, &horizontal, &vertical) != 0) return 0.0f;
  // A display can report success with a useless value, so zero, negative and non-finite ones also
  // count as unknown.
  if (std::isfinite(diagonal) && diagonal > 0.0f) return diagonal;
  return 0.0f;
}

}  // namespace engine
