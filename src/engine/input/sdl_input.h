// SDL2's events turned into Input: the left mouse button as finger -1, touch-screen fingers as
// small non-negative ids, the back key (Escape, Backspace, Android's back, a controller's B),
// keyboard and controller taps and swipes through KeyGestures, and losing focus as a cancel.
// Positions come out in drawable pixels with y up, so a high-DPI window reads the same as a phone.
// Filling SDL_Event structs by hand drives it without a window or SDL_Init.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "engine/input/key_gestures.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // True when the event was input this class used.
  bool HandleEvent(const SDL_Event& event);
  // Once a frame, at the frame loop's input hook: steps the key gestures, then Input::BeginFrame().
  void BeginFrame();

  // The window in SDL's window coordinates and its drawable size in pixels (larger on high-DPI
  // screens). Sizes below 1 log an error and keep the previous ones.
  void SetWindowSize(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  int DrawableWidth() const { return m_drawableWidth; }
  int DrawableHeight() const { return m_drawableHeight; }

  KeyGestures& Gestures() { return m_gestures; }
  // Whether Ctrl+Q (Cmd+Q) was pressed since the last call: the run quits at once.
  bool TakeQuitShortcut() { return std::exchange(m_quitShortcut, false); }

  // Dots per inch of a display from SDL, 0 when SDL does not know (Display then uses its fallback).
  static float ScreenDpi(int displayIndex);

 private:
  using SdlFinger = std::pair<std::int64_t, std::int64_t>;  // touch device id, SDL finger id
  struct ControllerCloser {
    void operator()(_SDL_GameController* controller) const;
  };
  using ControllerPtr = std::unique_ptr<_SDL_GameController, ControllerCloser>;

  Vec2 WindowToPixels(int x, int y) const;
  Vec2 NormalisedToPixels(float x, float y) const;
  void HandleMouseButton(const SDL_Event& event, bool down);
  void HandleMouseMotion(const SDL_Event& event);
  void HandleFinger(const SDL_Event& event);
  bool HandleKey(const SDL_Event& event);
  bool HandleWindow(const SDL_Event& event);
  void HandleControllerButton(const SDL_Event& event);
  void HandleControllerAxis(const SDL_Event& event);
  void OpenController(int deviceIndex);
  void CloseController(int instanceId);
  int FingerIdFor(SdlFinger finger);
  void CancelAll();

  int m_windowWidth;
  int m_windowHeight;
  int m_drawableWidth;
  int m_drawableHeight;
  KeyGestures m_gestures;
  std::map<SdlFinger, int> m_fingers;                    // fingers down -> the ids Input sees
  std::map<int, ControllerPtr> m_controllers;            // open controllers by instance id
  bool m_quitShortcut = false;
};

}  // namespace engine
