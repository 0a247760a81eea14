// Four-way swipes for the map screen: one swipe per gesture, vertical or horizontal, whichever
// way the finger travelled further past the threshold.
#pragma once

#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/touch.h"

class SwipeDetector : public engine::Behaviour {
 public:
  using Action = std::function<void()>;

  engine::Vec2 fingerDown;  // the latest finger position
  engine::Vec2 fingerUp;    // the reference position
  bool detectSwipeOnlyAfterRelease = false;
  float SWIPE_THRESHOLD = 20.0f;  // pixels

  // The event lists a screen wires up, and the actions that run after any swipe.
  std::vector<Action> m_upSwipe, m_downSwipe, m_leftSwipe, m_rightSwipe;

  void AddOnSwipeAction(Action action) { m_onSwipe.push_back(std::move(action)); }
  // Ignores the rest of the current gesture.
  void CancelSwipe() { m_allowSwipe = false; }
  float VerticalMove() const { return std::abs(fingerDown.y - fingerUp.y); }
  float HorizontalValMove() const { return std::abs(fingerDown.x - fingerUp.x); }
  void OnSwipeUp() { Raise(m_upSwipe); }
  void OnSwipeDown() { Raise(m_downSwipe); }
  void OnSwipeLeft() { Raise(m_leftSwipe); }
  void OnSwipeRight() { Raise(m_rightSwipe); }

  void Update() override;
  // One frame's touches (Update reads them from the input layer).
  void ProcessTouches(std::span<const engine::Touch> touches);

 private:
  static void Raise(const std::vector<Action>& actions) {
    for (const Action& a : actions)
      if (a) a();
  }
  void CheckSwipe();

  bool m_allowSwipe = true;
  std::vector<Action> m_onSwipe;
};
