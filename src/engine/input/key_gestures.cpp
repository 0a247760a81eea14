/*
 * Plays key presses and stick flicks as finger gestures by feeding Input with pointer events.
 * Keyboard and gamepad each have a lane with its own finger id, queue and stage, so they can run
 * at the same time. Each Step moves a lane on by one stage: a tap is down then up, a swipe is
 * down, move, up. Spreading the events over steps lets a BeginFrame between them report every
 * phase.
 */
#include "engine/input/key_gestures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

KeyGestures::KeyGestures() {
  m_keyboard.fingerId = KEYBOARD_FINGER_ID;
  m_keyboard.source = TouchSource::Keyboard;
  m_gamepad.fingerId = GAMEPAD_FINGER_ID;
  m_gamepad.source = TouchSource::Gamepad;
}

KeyGestures::Lane* KeyGestures::LaneFor(TouchSource source) {
  if (source == TouchSource::Keyboard) return &m_keyboard;
  if (source == TouchSource::Gamepad) return &m_gamepad;
  Log::Error("KeyGestures: only keyboard and gamepad gestures are synthesised; ignored");
  return nullptr;
}

// A full queue drops the new gesture. backOpen marks that the last queued gesture is a swipe later
// directions may still join; a tap closes it.
void KeyGestures::Enqueue(Lane& lane, Gesture gesture) {
  if (static_cast<int>(lane.queue.size()) >= MAX_QUEUED) return;
  lane.queue.push_back(gesture);
  lane.backOpen = gesture.swipe;
}

void KeyGestures::Tap(TouchSource source) {
  if (Lane* lane = LaneFor(source)) Enqueue(*lane, Gesture{});
}

void KeyGestures::Swipe(Vec2 direction, TouchSource source) {
  Lane* lane = LaneFor(source);
  if (!lane) return;
  if (!std::isfinite(direction.x) || !std::isfinite(direction.y)) {
    Log::Error("KeyGestures: swipe direction is not a number; ignored");
    return;
  }
  if (lane->backOpen && !lane->queue.empty()) {
    // Directions given before the next Step add up: (0, 1) and then (1, 0) make one diagonal swipe
    // of (1, 1) instead of two swipes.
    lane->queue.back().direction += direction;
    return;
  }
  Enqueue(*lane, Gesture{true, direction});
}

void KeyGestures::StickAxis(int controller, bool vertical, float value) {
  if (!std::isfinite(value)) {
    Log::Error("KeyGestures: stick axis of controller " + std::to_string(controller) + " is not a number; ignored");
    return;
  }
  // The axes arrive one at a time, so the last value of each is kept to work out the deflection of
  // the whole stick.
  Stick& stick = m_sticks[controller];
  (vertical ? stick.value.y : stick.value.x) = std::clamp(value, -1.0f, 1.0f);
  float deflection = stick.value.Length();
  // One flick gives one swipe: the stick must fall back below STICK_REARM before it can fire
  // again, so holding it or trembling near the threshold does not repeat.
  if (stick.armed && deflection > STICK_FLICK) {
    stick.armed = false;
    Swipe(stick.value / deflection, TouchSource::Gamepad);
  } else if (!stick.armed && deflection < STICK_REARM) {
    stick.armed = true;
  }
}

void KeyGestures::ForgetController(int controller) { m_sticks.erase(controller); }

void KeyGestures::Step() {
  StepLane(m_keyboard);
  StepLane(m_gamepad);
}

void KeyGestures::StepLane(Lane& lane) {
  lane.backOpen = false;  // keys pressed from now on belong to a later frame
  switch (lane.stage) {
    case Stage::Idle:
      StartNext(lane);
      break;
    case Stage::Down:
      if (lane.current.swipe) {
        // Inches times dots per inch gives pixels. Normalising makes a merged diagonal (1, 1)
        // travel as far as a single direction.
        Vec2 offset = lane.current.direction.Normalized() * (SWIPE_DISTANCE_INCH * Input::Dpi());
        lane.end = lane.start + offset;
        Input::PointerMove(lane.fingerId, lane.end);
        lane.stage = Stage::Moved;
      } else {
        // Lifting where it went down leaves a tap without movement. The next gesture waits for
        // another Step.
        Input::PointerUp(lane.fingerId, lane.start);
        lane.stage = Stage::Idle;
      }
      break;
    case Stage::Moved:
      Input::PointerUp(lane.fingerId, lane.end);
      lane.stage = Stage::Idle;
      break;
  }
}

void KeyGestures::StartNext(Lane& lane) {
  // Loops so that an empty swipe is discarded without costing a step.
  while (!lane.queue.empty()) {
    Gesture next = lane.queue.front();
    lane.queue.pop_front();
    // Opposite keys in one frame add up to no direction: there is nothing to swipe.
    if (next.swipe && next.direction.SqrLength() < 1e-6f) continue;
    lane.current = next;
    lane.start = Vec2{Display::ScreenWidth() * 0.5f, Display::ScreenHeight() * 0.5f};
    Input::PointerDown(lane.fingerId, lane.start, lane.source);
    lane.stage = Stage::Down;
    return;
  }
}

// Sends nothing to Input, so a finger already down must be ended there, as Input::CancelAll does.
// Stick state is kept.
void KeyGestures::CancelAll() {
  for (Lane* lane : {&m_keyboard, &m_gamepad}) {
    lane->queue.clear();
    lane->backOpen = false;
    lane->stage = Stage::Idle;
  }
}

// Turns false as soon as the up has been fed, which can be before Input has reported the Ended
// touch.
bool KeyGestures::Busy(TouchSource source) const {
  if (!IsSynthetic(source)) return false;
  const Lane& lane = source == TouchSource::Gamepad ? m_gamepad : m_keyboard;
  return lane.stage != Stage::Idle || !lane.queue.empty();
}

}  // namespace engine
