/*
 * Turns touches into swipe callbacks by measuring from fingerUp, where the stroke began, to
 * fingerDown, the latest position; after one swipe, m_allowSwipe blocks more until a touch ends or
 * none are left.
 */
#include "ui/swipe_detector.h"

#include <cmath>

#include "engine/input/input.h"

void SwipeDetector::Update() { ProcessTouches(engine::Input::Touches()); }

void SwipeDetector::ProcessTouches(std::span<const engine::Touch> touches) {
  for (const engine::Touch& touch : touches) {
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        fingerUp = fingerDown = touch.position;
        break;
      case engine::TouchPhase::Moved:
        if (detectSwipeOnlyAfterRelease) break;
        fingerDown = touch.position;
        CheckSwipe();
        break;
      case engine::TouchPhase::Ended:
        fingerDown = touch.position;
        CheckSwipe();
        m_allowSwipe = true;
        break;
      default:
        break;
    }
  }
  if (touches.empty()) m_allowSwipe = true;
}

void SwipeDetector::CheckSwipe() {
  if (!m_allowSwipe) return;
  const float dy = fingerDown.y - fingerUp.y;
  const float dx = fingerDown.x - fingerUp.x;
  // The larger axis wins: dx 30 and dy 40 give an up swipe if 40 passes the threshold, and an
  // exact diagonal gives nothing.
  if (std::abs(dy) > SWIPE_THRESHOLD && std::abs(dy) > std::abs(dx)) {
    dy > 0 ? OnSwipeUp() : OnSwipeDown();
  } else if (std::abs(dx) > SWIPE_THRESHOLD && std::abs(dx) > std::abs(dy)) {
    dx > 0 ? OnSwipeRight() : OnSwipeLeft();
  } else {
    // The start point stays, so a slow drag can still add up to a swipe.
    return;
  }
  fingerUp = fingerDown;
  m_allowSwipe = false;
  for (const Action& a : m_onSwipe)
    if (a) a();
}
