// The per-frame touch list: phases frame by frame, quick taps between frames, cancels, an id
// pressed again before its last press has gone, and the one-frame back and any-key flags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "input_test_support.h"

namespace {

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::TouchSource;
using engine::Vec2;

// Pointer events are posted to the static Input, and Frame() then begins a frame and returns a
// copy of its touch list for checking. Nothing posted shows up until a frame begins, and a touch
// carries one phase per frame, so events that arrive together are spread over several frames.
// Tests that care about indices read TouchCount and GetTouch after Frame() instead of using the
// copy. Input is shared by the whole process, so the fixture resets it around each test.
class InputTest : public input_test::ScreenFixture {};

TEST_F(InputTest, FingerGoesThroughBeganMovedStationaryEndedThenDisappears) {
  Input::PointerDown(0, {100, 200}, TouchSource::Finger);
  auto f1 = Frame();
  ASSERT_EQ(f1.size(), 1u);
  EXPECT_EQ(f1[0].phase, TouchPhase::Began);
  EXPECT_EQ(f1[0].position, Vec2(100, 200));
  EXPECT_EQ(f1[0].source, TouchSource::Finger);

  Input::PointerMove(0, {130, 180});
  auto f2 = Frame();
  ASSERT_EQ(f2.size(), 1u);
  EXPECT_EQ(f2[0].phase, TouchPhase::Moved);
  EXPECT_EQ(f2[0].position, Vec2(130, 180));
  // Measured from the last reported position: (130 - 100, 180 - 200).
  EXPECT_EQ(f2[0].deltaPosition, Vec2(30, -20));

  // No event was posted since the last frame, so the finger is still listed, but at rest.
  auto f3 = Frame();
  ASSERT_EQ(f3.size(), 1u);
  EXPECT_EQ(f3[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(f3[0].deltaPosition, Vec2(0, 0));

  Input::PointerUp(0, {140, 180});
  auto f4 = Frame();
  ASSERT_EQ(f4.size(), 1u);
  EXPECT_EQ(f4[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f4[0].position, Vec2(140, 180));
  // The lift itself may carry movement: 140 - 130 = 10, reported together with Ended and not as a
  // separate Moved.
  EXPECT_EQ(f4[0].deltaPosition, Vec2(10, 0));

  // An ended touch is listed for one frame, then its id is free again.
  EXPECT_TRUE(Frame().empty());
  EXPECT_FALSE(Input::HasPointer(0));
}

TEST_F(InputTest, TapBetweenTwoFramesIsBeganThenEndedWithItsMovement) {
  Input::PointerDown(3, {10, 10}, TouchSource::Finger);
  Input::PointerMove(3, {50, 10});
  Input::PointerUp(3, {90, 10});
  auto f1 = Frame();
  ASSERT_EQ(f1.size(), 1u);
  EXPECT_EQ(f1[0].phase, TouchPhase::Began);
  EXPECT_EQ(f1[0].position, Vec2(10, 10));  // where it went down, so a swipe is still a swipe
  auto f2 = Frame();
  ASSERT_EQ(f2.size(), 1u);
  EXPECT_EQ(f2[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f2[0].position, Vec2(90, 10));
  // The whole path is kept in one step, 90 - 10 = 80; the stop at 50 gets no report of its own.
  EXPECT_EQ(f2[0].deltaPosition, Vec2(80, 0));
  EXPECT_TRUE(Frame().empty());
}

TEST_F(InputTest, TwoTapsOfOneIdBetweenFramesAreBothDeliveredInTurn) {
  for (float x : {10.0f, 20.0f}) {
    Input::PointerDown(Input::MOUSE_FINGER_ID, {x, 5}, TouchSource::Mouse);
    Input::PointerUp(Input::MOUSE_FINGER_ID, {x, 5});
  }
  std::vector<std::pair<TouchPhase, float>> seen;
  // Two taps need four frames, one phase each. The fifth shows that nothing follows.
  for (int frame = 0; frame < 5; ++frame) {
    auto touches = Frame();
    ASSERT_LE(touches.size(), 1u) << "one id must never appear twice in a frame";
    for (const Touch& t : touches) seen.emplace_back(t.phase, t.position.x);
  }
  std::vector<std::pair<TouchPhase, float>> expected{
      {TouchPhase::Began, 10.0f}, {TouchPhase::Ended, 10.0f}, {TouchPhase::Began, 20.0f}, {TouchPhase::Ended, 20.0f}};
  EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, TouchesKeepTheOrderFingersWentDown) {
  Input::PointerDown(5, {1, 1}, TouchSource::Finger);
  Input::PointerDown(2, {2, 2}, TouchSource::Finger);
  Input::PointerDown(Input::MOUSE_FINGER_ID, {3, 3}, TouchSource::Mouse);
  // Delivers all three presses, so the lift below belongs to a touch already seen.
  Frame();
  Input::PointerUp(2, {2, 2});
  auto f2 = Frame();
  // The lifted finger still counts and keeps its index during the frame in which it ends.
  ASSERT_EQ(Input::TouchCount(), 3);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(2).fingerId, Input::MOUSE_FINGER_ID);
  EXPECT_EQ(Input::GetTouch(2).source, TouchSource::Mouse);
  Frame();
  ASSERT_EQ(Input::TouchCount(), 2);
  // With finger 2 gone the mouse moves up from index 2 to 1, so an index must not be kept across
  // frames; fingerId identifies a touch.
  EXPECT_EQ(Input::GetTouch(1).fingerId, Input::MOUSE_FINGER_ID);
}

TEST_F(InputTest, CancelAllCancelsFingersDownAndDropsUnseenPresses) {
  Input::PointerDown(0, {1, 1}, TouchSource::Finger);
  Input::PointerDown(1, {2, 2}, TouchSource::Finger);
  Frame();
  Input::PointerUp(1, {2, 2});              // lifted before the cancel: still ends normally
  Input::PointerDown(4, {3, 3}, TouchSource::Finger);  // never seen by the game
  Input::CancelAll();
  Input::PointerMove(0, {9, 9});            // a cancelled finger no longer moves
  auto f = Frame();
  // Finger 4 is missing: its press was never delivered, so there is nothing to cancel.
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].fingerId, 0);
  EXPECT_EQ(f[0].phase, TouchPhase::Canceled);
  // Still where it was last seen, not at the (9, 9) sent after the cancel.
  EXPECT_EQ(f[0].position, Vec2(1, 1));
  EXPECT_EQ(f[1].fingerId, 1);
  EXPECT_EQ(f[1].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(InputTest, UpOrMoveWithoutDownIsIgnored) {
  // Id 0 is not down, and neither call may create a touch for it.
  Input::PointerMove(0, {1, 1});
  Input::PointerUp(0, {1, 1});
  EXPECT_TRUE(Frame().empty());
}

TEST_F(InputTest, BackAndAnyKeyLastExactlyOneFrame) {
  Input::PressBack();
  Input::PressKey();
  EXPECT_FALSE(Input::BackPressed());  // only once the frame begins
  Frame();
  EXPECT_TRUE(Input::BackPressed());
  EXPECT_TRUE(Input::AnyKeyDown());
  // Beginning the next frame clears both flags without any release event.
  Frame();
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_FALSE(Input::AnyKeyDown());
}

TEST_F(InputTest, BadIndexAndBadPositionLogErrorsAndChangeNothing) {
  // Must exist before the bad calls, or their messages would not be captured.
  engine::LogCapture log;
  Input::PointerDown(0, {std::numeric_limits<float>::quiet_NaN(), 1}, TouchSource::Finger);
  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "finger 0"));
  // With no touches every index is out of range; the call logs and returns a touch with finger id
  // 0.
  Touch t = Input::GetTouch(2);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "touch index 2 is out of range"));
}

TEST_F(InputTest, DpiComesFromTheDisplayWithItsFallback) {
  SetDpi(326.0f);
  EXPECT_FLOAT_EQ(Input::Dpi(), 326.0f);
  // A display that reports 0 has no usable dpi, so the fallback is returned.
  SetDpi(0.0f);
  EXPECT_FLOAT_EQ(Input::Dpi(), engine::Display::FALLBACK_DPI);
}

TEST_F(InputTest, DeltaTimeIsTheRealTimeBetweenReportsInTheFrameLoop) {
  engine::Engine loop(engine::ClockMode::Fixed);
  // The loop begins the input frame itself through this hook, so the fixture's Frame() is not
  // called here.
  loop.inputHook = [] { Input::BeginFrame(); };
  Input::PointerDown(0, {0, 0}, TouchSource::Finger);
  loop.Frame(0.05);
  // The first report has no earlier one to measure from, so the 0.05 s step does not count.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaTime, 0.0f);
  Input::PointerMove(0, {5, 0});
  loop.Frame(0.02);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Only the second step, 0.02 s, lies between the two reports.
  EXPECT_NEAR(Input::GetTouch(0).deltaTime, 0.02f, 1e-5f);
}

}  // namespace
