// One touch as the game reads it each frame: which finger, its phase, where it is in screen pixels
// and where it came from. Real fingers, the mouse and the synthetic keyboard/gamepad fingers all
// arrive in this one shape, so the game has a single touch reader.
#pragma once

#include "engine/core/math.h"

namespace engine {

// The phase values are fixed: game code stores and compares them as numbers.
enum class TouchPhase {
  Began = 0,       // went down this frame
  Moved = 1,       // moved since last frame
  Stationary = 2,  // held without moving
  Ended = 3,       // lifted this frame; gone the frame after
  Canceled = 4,    // taken away by the system (focus lost); gone the frame after
};

enum class TouchSource {
  Finger,    // a real finger on a touch screen
  Mouse,     // the left mouse button, finger -1
  Keyboard,  // a tap or swipe made from keys, finger -2
  Gamepad,   // a tap or swipe made from a game controller, finger -3
};

// Keyboard and gamepad gestures drive play but must never press UI buttons.
constexpr bool IsSynthetic(TouchSource source) {
  return source == TouchSource::Keyboard || source == TouchSource::Gamepad;
}

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;       // screen pixels, origin bottom-left, y up
  Vec2 deltaPosition;  // pixels moved since the last frame this touch was reported
  float deltaTime = 0.0f;  // real seconds since the last frame this touch was reported; 0 on Began
  TouchSource source = TouchSource::Finger;
};

}  // namespace engine
