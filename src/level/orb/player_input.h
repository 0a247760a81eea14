// Turns touches into the orb's jump input: a quick tap jumps straight off the blob, a short swipe
// jumps in the swipe's direction. Distances are physical (inches), so the feel is the same on
// every screen. Each finger gives at most one input; several fingers are read independently.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/touch.h"

class PlayerInput {
 public:
  static constexpr float PHYSICAL_SWIPE_RADIUS_INCH = 0.3f;
  static constexpr float TOUCH_TIME_MIN = 0.2f;  // seconds; a longer press is no input
  static constexpr int MOUSE_FINGER_ID = -1;

  struct TouchRecord {
    engine::Touch initialState;
    float initialTime = 0.0f;  // real seconds since start-up
  };

  // A unit direction for a swipe, none for a tap.
  using InputCallback = std::function<void(std::optional<engine::Vec2>)>;
  // Says whether a touch belongs to someone else (a finger that went down on a button).
  using TouchFilter = std::function<bool(const engine::Touch&)>;

  void Init(InputCallback onJumpInput);
  // Every touch of this frame, in the platform's order.
  void UpdateInput();
  void ProcessTouch(const engine::Touch& touch);

  float SwipeRadiusPixels() const { return m_swipeRadiusPixels; }
  size_t TrackedCount() const { return m_touches.size(); }

  // Touches the UI took are never read; a filter can claim more (tests, tools).
  static void SetTouchFilter(TouchFilter filter) { s_filter = std::move(filter); }

 private:
  std::vector<TouchRecord> m_touches;
  InputCallback m_onInput = [](std::optional<engine::Vec2>) {};
  float m_swipeRadiusPixels = 0.0f;
  static inline TouchFilter s_filter;
};
