// Taps and swipes made from the keyboard and game controllers, played to Input as the very
// touches a finger makes: a synthetic finger goes down at the screen centre, a swipe moves it half
// an inch in its direction on the next frame and lifts it on the frame after, a tap lifts it on
// the next frame without moving. The game's one touch reader then handles keys like fingers;
// the touch source tells the UI to keep them off its buttons. Main thread only.
#pragma once

#include <deque>
#include <map>

#include "engine/input/touch.h"

namespace engine {

class KeyGestures {
 public:
  static constexpr int KEYBOARD_FINGER_ID = -2;
  static constexpr int GAMEPAD_FINGER_ID = -3;
  static constexpr float SWIPE_DISTANCE_INCH = 0.5f;  // well past a swipe reader's threshold
  static constexpr float STICK_FLICK = 0.6f;   // fraction of full deflection that makes a swipe
  static constexpr float STICK_REARM = 0.3f;   // back below this, the stick may flick again
  // Gestures waiting behind the running one, per finger; a key mashed faster is not kept.
  static constexpr int MAX_QUEUED = 4;

  KeyGestures();

  // `source` is Keyboard or Gamepad; anything else logs an error and is ignored.
  void Tap(TouchSource source);
  // `direction` need not be unit length (y up). Swipes of one source in the same frame add up,
  // so two arrows pressed together give the diagonal; opposite ones cancel out to nothing.
  void Swipe(Vec2 direction, TouchSource source);
  // One axis of a controller's left stick, -1..1, y up. A flick past STICK_FLICK swipes in the
  // stick's direction; the stick must come back below STICK_REARM before it swipes again.
  void StickAxis(int controller, bool vertical, float value);
  void ForgetController(int controller);

  // Once a frame, before Input::BeginFrame(): moves each synthetic finger one step on.
  void Step();
  // Drops every queued and running gesture (the window lost focus; Input cancels the fingers).
  void CancelAll();

  // A gesture is running or waiting for this source.
  bool Busy(TouchSource source) const;

 private:
  struct Gesture {
    bool swipe = false;
    Vec2 direction;  // sum of the key directions pressed in its frame
  };
  enum class Stage { Idle, Down, Moved };
  struct Lane {
    int fingerId = 0;
    TouchSource source = TouchSource::Keyboard;
    std::deque<Gesture> queue;
    bool backOpen = false;  // the last queued swipe was pressed this frame and still takes keys
    Stage stage = Stage::Idle;
    Gesture current;
    Vec2 start;  // pixels, y up: the screen centre when the gesture began
    Vec2 end;    // where a swipe moved to
  };
  struct Stick {
    Vec2 value;
    bool armed = true;
  };

  Lane* LaneFor(TouchSource source);
  void Enqueue(Lane& lane, Gesture gesture);
  void StepLane(Lane& lane);
  void StartNext(Lane& lane);

  Lane m_keyboard;
  Lane m_gamepad;
  std::map<int, Stick> m_sticks;  // by controller instance id
};

}  // namespace engine
