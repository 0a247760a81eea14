// The frame's input as the game reads it: the touch list (fingers, the mouse as finger -1 and the
// synthetic keyboard/gamepad fingers), the back key, any key, the mouse position and the screen's
// dots per inch. Everything is fed between frames (by SdlInput, KeyGestures, a test or the
// autoplay bot) and turned into this frame's touches by BeginFrame(), which the frame loop's input
// hook calls. Main thread only.
#pragma once

#include <span>
#include <vector>

#include "engine/input/touch.h"

namespace engine {

class Input {
 public:
  static constexpr int MOUSE_FINGER_ID = -1;
  // More pointers than this at once is a broken event stream, not a hand; extra ones are refused.
  static constexpr int MAX_POINTERS = 32;

  // ---- Reading (stable for the whole frame) ----
  static int TouchCount() { return static_cast<int>(s_touches.size()); }
  // An index outside [0, TouchCount()) logs an error and gives a default touch.
  static Touch GetTouch(int index);
  // In the order the fingers went down.
  static std::span<const Touch> Touches() { return s_touches; }
  static bool BackPressed() { return s_backPressed; }  // the back key went down this frame
  static bool AnyKeyDown() { return s_anyKeyDown; }    // a key or button went down this frame
  static Vec2 MousePosition() { return s_mousePosition; }  // pixels, y up; last known
  static float Dpi();                                       // the display's, 160 when unknown

  // ---- The frame ----
  // Turns what was fed since the last call into this frame's touches. A finger that went down
  // and up between two frames is still Began now and Ended on the next call; a finger whose id is
  // still on screen from an earlier press waits until that press has gone.
  static void BeginFrame();

  // ---- Feeding (applied at the next BeginFrame) ----
  static void PointerDown(int fingerId, Vec2 position, TouchSource source);
  static void PointerMove(int fingerId, Vec2 position);
  static void PointerUp(int fingerId, Vec2 position);
  // Every finger still down is Canceled next frame; presses nobody has seen yet are dropped.
  static void CancelAll();
  static void PressBack();
  static void PressKey();
  static void SetMousePosition(Vec2 position);

  // True while the id has a pointer in flight (down, or lifted and not yet reported gone).
  static bool HasPointer(int fingerId);
  // Back to nothing at all; for tests and restarts.
  static void Reset();

 private:
  struct Pointer {
    int fingerId = 0;
    TouchSource source = TouchSource::Finger;
    Vec2 downPosition;      // where it went down; the Began touch reports this
    Vec2 position;          // latest fed position
    Vec2 reportedPosition;  // position in the last touch reported for it
    double reportedTime = 0.0;  // real seconds at that report
    bool began = false;     // Began has been reported
    bool lifted = false;
    bool canceled = false;
    bool finished = false;  // Ended or Canceled has been reported; removed next frame
  };

  static Pointer* LivePointer(int fingerId);
  static bool ValidPosition(int fingerId, Vec2 position);
  static Touch Report(Pointer& pointer, double now);

  static inline std::vector<Pointer> s_pointers;
  static inline std::vector<Touch> s_touches;
  static inline bool s_backPending = false;
  static inline bool s_backPressed = false;
  static inline bool s_keyPending = false;
  static inline bool s_anyKeyDown = false;
  static inline Vec2 s_mousePosition;
};

}  // namespace engine
