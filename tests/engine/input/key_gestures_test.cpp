// Keyboard and gamepad gestures as synthetic touches: tap and swipe timelines, swipe length from
// the dpi, diagonals from keys pressed in one frame, queueing behind a running gesture, and the
// stick's flick hysteresis.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/key_gestures.h"
#include "input_test_support.h"

namespace {

using engine::Input;
using engine::KeyGestures;
using engine::Touch;
using engine::TouchPhase;
using engine::TouchSource;
using engine::Vec2;

// Taps, swipes and stick positions are fed to a KeyGestures, which plays them as synthetic fingers
// through Input, and the resulting touches are checked like real ones. Requests wait until Step(),
// which advances the gestures and then begins an input frame; RunOut() repeats that and joins the
// touches of all frames into one list. In that list a lone swipe is three entries (Began, Moved,
// Ended) and a tap is two. The fixture's 400 dpi makes a swipe 200 pixels long, the figure used in
// most checks.
class KeyGesturesTest : public input_test::ScreenFixture {
 protected:
  std::vector<Touch> Step() {
    // Gestures advance first so that their pointer events land in the frame begun right after; the
    // other way round each touch would show up a frame late.
    m_gestures.Step();
    return Frame();
  }
  // Runs frames until the source is idle and no touch is left; the touches in order.
  std::vector<Touch> RunOut(int maxFrames = 40) {
    std::vector<Touch> all;
    // The limit makes a source that never goes idle fail a test instead of hanging it.
    for (int i = 0; i < maxFrames; ++i) {
      auto touches = Step();
      all.insert(all.end(), touches.begin(), touches.end());
      // An empty frame alone is not enough to stop on, since a gesture could still be waiting, so
      // both sources must be idle as well.
      if (touches.empty() && !m_gestures.Busy(TouchSource::Keyboard) && !m_gestures.Busy(TouchSource::Gamepad)) break;
    }
    return all;
  }
  Vec2 Centre() const { return {WIDTH / 2.0f, HEIGHT / 2.0f}; }
  KeyGestures m_gestures;
};

TEST_F(KeyGesturesTest, TapBeginsAndEndsAtTheCentreWithinTwoFrames) {
  m_gestures.Tap(TouchSource::Keyboard);
  auto f1 = Step();
  ASSERT_EQ(f1.size(), 1u);
  EXPECT_EQ(f1[0].fingerId, KeyGestures::KEYBOARD_FINGER_ID);
  EXPECT_EQ(f1[0].source, TouchSource::Keyboard);
  EXPECT_TRUE(engine::IsSynthetic(f1[0].source));
  EXPECT_EQ(f1[0].phase, TouchPhase::Began);
  EXPECT_EQ(f1[0].position, Centre());
  auto f2 = Step();
  ASSERT_EQ(f2.size(), 1u);
  EXPECT_EQ(f2[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f2[0].position, Centre());
  EXPECT_TRUE(Step().empty());
  EXPECT_FALSE(m_gestures.Busy(TouchSource::Keyboard));
}

TEST_F(KeyGesturesTest, SwipeLengthIsHalfAnInchAtTheDisplayDpi) {
  // Half an inch is 200 pixels at 400 dpi and 80 at 160; 0 takes the fallback and gives 80 too.
  for (float dpi : {400.0f, 160.0f, 0.0f}) {
    SetDpi(dpi);
    m_gestures.Swipe({0, -1}, TouchSource::Keyboard);
    auto touches = RunOut();
    ASSERT_EQ(touches.size(), 3u) << dpi;
    float expected = 0.5f * Input::Dpi();  // 0 dpi falls back to 160
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(touches[1].deltaPosition.y, -expected) << dpi;
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
    // The finger lifts where the move ended, so the lift adds no distance.
    EXPECT_EQ(touches[2].position, touches[1].position);
  }
}

TEST_F(KeyGesturesTest, TwoArrowsInOneFrameMakeTheDiagonalAndOppositesCancel) {
  m_gestures.Swipe({0, 1}, TouchSource::Keyboard);
  m_gestures.Swipe({1, 0}, TouchSource::Keyboard);
  auto touches = RunOut();
  ASSERT_EQ(touches.size(), 3u);
  Vec2 d = touches[1].deltaPosition;
  // The directions add up to (1, 1), which is scaled back to length 1, so each axis gets about
  // 141.4 pixels and the diagonal is no longer than a straight swipe.
  EXPECT_NEAR(d.x, 200.0f / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(d.y, 200.0f / std::sqrt(2.0f), 1e-3f);

  // These add up to (0, 0), which has no direction: no touch starts at all, not even a tap.
  m_gestures.Swipe({-1, 0}, TouchSource::Keyboard);
  m_gestures.Swipe({1, 0}, TouchSource::Keyboard);
  EXPECT_TRUE(RunOut().empty());
}

TEST_F(KeyGesturesTest, KeysInLaterFramesQueueBehindTheRunningGesture) {
  m_gestures.Swipe({1, 0}, TouchSource::Keyboard);
  // Starts the first swipe. Without this step the next one would merge with it into a diagonal.
  auto f1 = Step();
  m_gestures.Swipe({0, 1}, TouchSource::Keyboard);  // while the first runs: its own swipe
  m_gestures.Tap(TouchSource::Keyboard);
  std::vector<Touch> all = f1;
  auto rest = RunOut();
  all.insert(all.end(), rest.begin(), rest.end());

  std::vector<TouchPhase> phases;
  for (const Touch& t : all) phases.push_back(t.phase);
  using P = TouchPhase;
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Ended, P::Began, P::Moved, P::Ended, P::Began, P::Ended}));
  ASSERT_EQ(all.size(), 8u);
  // Entries 1 and 4 are the Moved steps of the two swipes; entry 6 is where the tap begins.
  EXPECT_EQ(all[1].deltaPosition, Vec2(200, 0));
  EXPECT_EQ(all[4].deltaPosition, Vec2(0, 200));
  EXPECT_EQ(all[6].position, Centre());
}

TEST_F(KeyGesturesTest, KeyboardAndGamepadAreSeparateFingers) {
  m_gestures.Tap(TouchSource::Keyboard);
  m_gestures.Tap(TouchSource::Gamepad);
  auto f = Step();
  ASSERT_EQ(f.size(), 2u);
  // Separate ids let both gestures run in the same frame instead of one waiting for the other.
  EXPECT_EQ(f[0].fingerId, KeyGestures::KEYBOARD_FINGER_ID);
  EXPECT_EQ(f[1].fingerId, KeyGestures::GAMEPAD_FINGER_ID);
  EXPECT_EQ(f[1].source, TouchSource::Gamepad);
}

TEST_F(KeyGesturesTest, StickFlicksPastSixTenthsAndRearmsBelowThreeTenths) {
  struct Push {
    float x;
    bool swipes;
  };
  // One stick pushed right through the thresholds and back.
  const Push pushes[] = {
      {0.55f, false},  // not far enough
      {0.65f, true},   // flick
      {0.9f, false},   // still out
      {0.4f, false},   // back, but not below the re-arm line
      {0.7f, false},   // so no second flick
      {0.25f, false},  // re-armed
      {0.61f, true},   // flicks again
  };
  for (const Push& s : pushes) {
    // The flag picks the axis: false is horizontal, true is vertical.
    m_gestures.StickAxis(0, false, s.x);
    // Each push is played to its end, so a missing swipe means the stick was not armed and not
    // that a gesture was still queued.
    auto touches = RunOut();
    if (s.swipes) {
      ASSERT_EQ(touches.size(), 3u) << s.x;
      EXPECT_EQ(touches[0].fingerId, KeyGestures::GAMEPAD_FINGER_ID);
      // The length does not grow with the push: 0.65 and 0.61 both give 200 pixels.
      EXPECT_EQ(touches[1].deltaPosition, Vec2(200, 0)) << s.x;
    } else {
      EXPECT_TRUE(touches.empty()) << s.x;
    }
  }
}

TEST_F(KeyGesturesTest, StickSwipesInItsOwnDirectionAndEachControllerArmsAlone) {
  // 0.3 alone stays under the 0.6 line, but it is remembered and combined with the vertical value
  // that follows.
  m_gestures.StickAxis(1, false, 0.3f);
  m_gestures.StickAxis(1, true, 0.6f);  // |(0.3, 0.6)| = 0.67: a flick up and to the right
  auto touches = RunOut();
  ASSERT_EQ(touches.size(), 3u);
  Vec2 d = touches[1].deltaPosition;
  // The direction keeps the stick's own angle, 0.3 / 0.6 = 0.5, and is not snapped to an axis or a
  // diagonal.
  EXPECT_NEAR(d.x / d.y, 0.5f, 1e-4f);
  EXPECT_NEAR(d.Length(), 200.0f, 1e-3f);

  // Controller 1 is still pushed out and not re-armed, which must not hold back controller 2.
  m_gestures.StickAxis(2, false, -1.0f);  // another controller is still armed
  EXPECT_EQ(RunOut().size(), 3u);
}

TEST_F(KeyGesturesTest, CancelAllDropsQueuedAndRunningGestures) {
  m_gestures.Swipe({1, 0}, TouchSource::Keyboard);
  // Gets the swipe's Began delivered, so there is a visible finger to cancel.
  Step();
  m_gestures.Tap(TouchSource::Keyboard);
  Input::CancelAll();
  // Both cancels are needed: Input ends the finger that is down, while this one drops the rest of
  // the swipe and the queued tap.
  m_gestures.CancelAll();
  auto f = Step();
  // The only thing left to see is the cancelled swipe finger, for one frame.
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].phase, TouchPhase::Canceled);
  EXPECT_TRUE(RunOut().empty());
  EXPECT_FALSE(m_gestures.Busy(TouchSource::Keyboard));
}

TEST_F(KeyGesturesTest, RealFingerSourceIsRefusedWithAnError) {
  engine::LogCapture log;
  // Finger belongs to real touches, so the request is logged and dropped, leaving no gesture
  // behind.
  m_gestures.Tap(TouchSource::Finger);
  EXPECT_TRUE(RunOut().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "KeyGestures"));
}

}  // namespace
