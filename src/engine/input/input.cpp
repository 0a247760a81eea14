/*
 * Collects pointer and key events as they are fed and turns them into one stable set of touches
 * per frame. Feeding calls only edit the pointer records or pending flags; BeginFrame then reports
 * each record's next phase, so a press passes through Began, any Moved or Stationary frames, and
 * Ended or Canceled. A record is kept for the frame that reports its end and erased by the
 * following BeginFrame. Events between two frames collapse into the latest position, apart from
 * the press position, which is kept separately for Began.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= TouchCount()) {
    Log::Error("Input: touch index " + std::to_string(index) + " is out of range (" +
               std::to_string(TouchCount()) + " touches this frame)");
    return Touch{};
  }
  return s_touches[static_cast<size_t>(index)];
}

float Input::Dpi() { return Display::Dpi(); }

void Input::BeginFrame() {
  // Must come before the reporting loop: dropping a pointer whose end was reported last frame
  // frees its id, so a waiting press of that id can begin in this frame.
  std::erase_if(s_pointers, [](const Pointer& p) { return p.finished; });
  s_touches.clear();
  const double now = Time::RealtimeSinceStartup();
  for (Pointer& pointer : s_pointers) {
    // A second press of an id still on screen waits for the first to be reported gone, so a
    // reader never sees one finger id twice in a frame.
    bool shadowed = std::any_of(s_touches.begin(), s_touches.end(),
                                [&](const Touch& t) { return t.fingerId == pointer.fingerId; });
    // The skipped record is left untouched, so its Began is still due later.
    if (shadowed) continue;
    s_touches.push_back(Report(pointer, now));
  }
  // Copying and then clearing makes a press visible for exactly one frame; one that arrives after
  // this call shows up in the next.
  s_backPressed = s_backPending;
  s_backPending = false;
  s_anyKeyDown = s_keyPending;
  s_keyPending = false;
}

// Gives one phase per call and moves the record on, so calling it twice in a frame would lose a
// step for readers.
Touch Input::Report(Pointer& pointer, double now) {
  Touch touch;
  touch.fingerId = pointer.fingerId;
  touch.source = pointer.source;
  if (!pointer.began) {
    pointer.began = true;
    // Starting from the press position keeps early movement. Down at (10, 10) and moved to (30,
    // 10) before the first frame gives Began at (10, 10), then Moved with a delta of (20, 0).
    pointer.reportedPosition = pointer.downPosition;
    pointer.reportedTime = now;
    touch.phase = TouchPhase::Began;
    touch.position = pointer.downPosition;
    return touch;
  }
  if (pointer.canceled) {
    touch.phase = TouchPhase::Canceled;
  } else if (pointer.lifted) {
    touch.phase = TouchPhase::Ended;
  } else {
    // Compares with the last report, so a finger that moved away and came back between frames is
    // Stationary.
    touch.phase = pointer.position == pointer.reportedPosition ? TouchPhase::Stationary : TouchPhase::Moved;
  }
  touch.position = pointer.position;
  touch.deltaPosition = pointer.position - pointer.reportedPosition;
  touch.deltaTime = static_cast<float>(now - pointer.reportedTime);
  pointer.reportedPosition = pointer.position;
  pointer.reportedTime = now;
  pointer.finished = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  return touch;
}

// Searches from the newest press, since an id may also have older, lifted records. If the newest
// has ended, the id has no live pointer. The result points into s_pointers and must not be kept
// across an insertion or erasure.
Input::Pointer* Input::LivePointer(int fingerId) {
  for (auto it = s_pointers.rbegin(); it != s_pointers.rend(); ++it) {
    if (it->fingerId != fingerId) continue;
    return it->lifted || it->canceled ? nullptr : &*it;
  }
  return nullptr;
}

bool Input::ValidPosition(int fingerId, Vec2 position) {
  if (std::isfinite(position.x) && std::isfinite(position.y)) return true;
  Log::Error("Input: finger " + std::to_string(fingerId) + " reported a position that is not a number; ignored");
  return false;
}

void Input::PointerDown(int fingerId, Vec2 position, TouchSource source) {
  if (!ValidPosition(fingerId, position)) return;
  if (source == TouchSource::Mouse) s_mousePosition = position;
  if (Pointer* live = LivePointer(fingerId)) {
    // A second down without an up between: the finger is still there, it just moved.
    live->position = position;
    return;
  }
  // Lifted pointers count until they are erased. The live check comes first, so a repeated down
  // still works when the list is full.
  if (static_cast<int>(s_pointers.size()) >= MAX_POINTERS) {
    Log::Error("Input: too many pointers at once; finger " + std::to_string(fingerId) + " ignored");
    return;
  }
  Pointer pointer;
  pointer.fingerId = fingerId;
  pointer.source = source;
  pointer.downPosition = position;
  pointer.position = position;
  // Appending keeps the list in press order, which both the touch order and LivePointer rely on.
  s_pointers.push_back(pointer);
}

void Input::PointerMove(int fingerId, Vec2 position) {
  if (!ValidPosition(fingerId, position)) return;
  if (fingerId == MOUSE_FINGER_ID) s_mousePosition = position;
  if (Pointer* live = LivePointer(fingerId)) live->position = position;
}

void Input::PointerUp(int fingerId, Vec2 position) {
  if (!ValidPosition(fingerId, position)) return;
  if (fingerId == MOUSE_FINGER_ID) s_mousePosition = position;
  Pointer* live = LivePointer(fingerId);
  if (!live) return;  // an up with no down (a click that focused the window, a cancelled finger)
  // The final position is stored with the lift, so the Ended touch carries the last bit of
  // movement.
  live->position = position;
  live->lifted = true;
}

void Input::CancelAll() {
  // A press never reported is erased outright, so no reader gets a Canceled without a Began. A
  // pointer already lifted keeps its normal Ended.
  std::erase_if(s_pointers, [](const Pointer& p) { return !p.began; });
  for (Pointer& pointer : s_pointers) {
    if (!pointer.lifted && !pointer.finished) pointer.canceled = true;
  }
}

void Input::PressBack() { s_backPending = true; }
void Input::PressKey() { s_keyPending = true; }

void Input::SetMousePosition(Vec2 position) {
  if (ValidPosition(MOUSE_FINGER_ID, position)) s_mousePosition = position;
}

bool Input::HasPointer(int fingerId) {
  return std::any_of(s_pointers.begin(), s_pointers.end(),
                     [&](const Pointer& p) { return p.fingerId == fingerId; });
}

void Input::Reset() {
  s_pointers.clear();
  s_touches.clear();
  s_backPending = s_backPressed = false;
  s_keyPending = s_anyKeyDown = false;
  s_mousePosition = Vec2{};
}

}  // namespace engine
