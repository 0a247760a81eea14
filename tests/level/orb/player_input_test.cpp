// Taps and swipes from touches, measured in inches, and the map's four-way swipes.
#include "level/orb/player_input.h"

#include <gtest/gtest.h>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "ui/swipe_detector.h"

namespace {

using engine::Input;
using engine::TouchSource;
using engine::Vec2;

// Feeds pointer events into the static Input and collects what the orb's input reports: an empty
// entry is a tap, a vector is the direction of a swipe.
class PlayerInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    // 120 px at 400 px per inch makes the radius 0.3 inch.
    engine::Display::ResizeScreen(1080, 1920, 400.0f);  // swipe radius 120 px
    // Runs inside engine.Frame(), so pointer events have to be fed before the frame that should
    // see them.
    engine.inputHook = [] { Input::BeginFrame(); };
    input.Init([this](std::optional<Vec2> dir) { inputs.push_back(dir); });
  }
  void TearDown() override {
    // Input and the screen size are static, so both are put back for the tests that follow.
    Input::Reset();
    engine::Display::ResizeScreen(540, 960, 0.0f);
  }
  // One frame: the input hook turns what was fed into touches, then the orb reads them.
  void Frame() {
    // The order matters: UpdateInput reads the touches that this call has just produced.
    engine.Frame();
    input.UpdateInput();
  }

  // Shares its name with the namespace, yet engine:: in the methods still finds the namespace,
  // because name lookup before :: ignores variables.
  engine::Engine engine;  // fixed 1/60 s frames
  PlayerInput input;
  std::vector<std::optional<Vec2>> inputs;
};

TEST_F(PlayerInputTest, TheSwipeRadiusIsAThirdOfAnInchOfPixels) { EXPECT_FLOAT_EQ(input.SwipeRadiusPixels(), 120.0f); }

struct MoveCase {
  float distance;  // pixels to the right before lifting
  bool swipe;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << std::boolalpha << c.distance << " px, swipe " << c.swipe; }

class PlayerInputMoveTest : public PlayerInputTest, public ::testing::WithParamInterface<MoveCase> {};

// A swipe is reported during the move, a tap only on lifting. The count is therefore checked
// twice, and lifting after a swipe must not add a tap.
TEST_P(PlayerInputMoveTest, AShortMoveIsATapAndAMovePastTheRadiusASwipeAtOnce) {
  const MoveCase& c = GetParam();
  Input::PointerDown(0, {500, 500}, TouchSource::Finger);
  Frame();
  Input::PointerMove(0, {500 + c.distance, 500});
  Frame();
  EXPECT_EQ(inputs.size(), c.swipe ? 1u : 0u) << "a swipe fires while the finger moves";
  Input::PointerUp(0, {500 + c.distance, 500});
  Frame();
  ASSERT_EQ(inputs.size(), 1u) << "one input per finger";
  if (c.swipe) {
    ASSERT_TRUE(inputs[0].has_value());
    EXPECT_NEAR(inputs[0]->x, 1.0f, 1e-5f);
  } else {
    EXPECT_FALSE(inputs[0].has_value());
  }
}

// The last two cases lie on either side of the 120 px radius.
INSTANTIATE_TEST_SUITE_P(At400Dpi, PlayerInputMoveTest,
                         ::testing::Values(MoveCase{0, false}, MoveCase{100, false}, MoveCase{121, true}));

TEST_F(PlayerInputTest, ALongPressGivesNothing) {
  Input::PointerDown(0, {500, 500}, TouchSource::Finger);
  // Sixteen frames of 1/60 s take the press past the time in which lifting would count as a tap.
  for (int i = 0; i < 16; ++i) Frame();  // 0.27 s held still
  Input::PointerUp(0, {500, 500});
  Frame();
  EXPECT_TRUE(inputs.empty());
  // The finger is forgotten on lifting even though it produced no input.
  EXPECT_EQ(input.TrackedCount(), 0u);
}

// Fingers are followed by their id, so two that lift in the same frame give one tap each.
TEST_F(PlayerInputTest, TwoFingersTappingTogetherGiveTwoTaps) {
  Input::PointerDown(0, {300, 500}, TouchSource::Finger);
  Input::PointerDown(1, {700, 500}, TouchSource::Finger);
  Frame();
  Input::PointerUp(0, {300, 500});
  Input::PointerUp(1, {700, 500});
  Frame();
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_FALSE(inputs[0].has_value());
  EXPECT_FALSE(inputs[1].has_value());
}

TEST_F(PlayerInputTest, KeyboardGesturesArriveLikeFingersAndTheFilterKeepsClaimedTouches) {
  // A keyboard swipe is a synthetic finger moving half an inch: the orb reads it as a swipe.
  Input::PointerDown(-2, {540, 960}, TouchSource::Keyboard);
  Frame();
  // 200 px is half an inch at this density and well past the radius.
  Input::PointerMove(-2, {540, 960 + 200});
  Frame();
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_NEAR(inputs[0]->y, 1.0f, 1e-5f);
  // A finger the UI claims never jumps.
  PlayerInput::SetTouchFilter([](const engine::Touch& t) { return t.fingerId == 3; });
  Input::PointerDown(3, {100, 100}, TouchSource::Finger);
  Frame();
  Input::PointerUp(3, {100, 100});
  Frame();
  // The filter is static and has to be removed, or it would go on claiming finger 3 in later
  // tests.
  PlayerInput::SetTouchFilter(nullptr);
  // The one entry is still the keyboard swipe; the claimed finger's quick press and lift,
  // otherwise a tap, added nothing.
  EXPECT_EQ(inputs.size(), 1u);
}

// The numbers after the drag are the swipes expected from one complete gesture.
struct SwipeCase {
  Vec2 drag;
  int up, down, left, right;
};
void PrintTo(const SwipeCase& c, std::ostream* os) {
  *os << "drag (" << c.drag.x << ", " << c.drag.y << ") -> up " << c.up << " down " << c.down << " left " << c.left
      << " right " << c.right;
}

class SwipeDetectorTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeDetectorTest, OneSwipePerGestureAlongTheLongerAxisPastTheThreshold) {
  const SwipeCase& c = GetParam();
  engine::Engine e;
  // Touches are handed straight to this detector through ProcessTouches, without going through
  // Input.
  auto* detector = engine::SceneObject::Create("map")->AddComponent<SwipeDetector>();
  int up = 0, down = 0, left = 0, right = 0, any = 0;
  detector->m_upSwipe.push_back([&] { ++up; });
  detector->m_downSwipe.push_back([&] { ++down; });
  detector->m_leftSwipe.push_back([&] { ++left; });
  detector->m_rightSwipe.push_back([&] { ++right; });
  detector->AddOnSwipeAction([&] { ++any; });
  const Vec2 start{200, 200};
  // The finger id keeps its default, so all the touches belong to the same finger.
  auto touch = [](engine::TouchPhase phase, Vec2 at) {
    engine::Touch t;
    t.phase = phase;
    t.position = at;
    return t;
  };
  std::vector<engine::Touch> frame = {touch(engine::TouchPhase::Began, start)};
  detector->ProcessTouches(frame);
  frame = {touch(engine::TouchPhase::Moved, start + c.drag)};
  detector->ProcessTouches(frame);
  frame = {touch(engine::TouchPhase::Ended, start + c.drag)};
  detector->ProcessTouches(frame);
  // The same finger going on after a swipe gives no second one until it lifts.
  if (c.up + c.down + c.left + c.right > 0) {
    // A new Began starts a second gesture, which may report a swipe again.
    frame = {touch(engine::TouchPhase::Began, start)};
    detector->ProcessTouches(frame);
    frame = {touch(engine::TouchPhase::Moved, start + c.drag)};
    detector->ProcessTouches(frame);
    // Three times the drag with the finger still down: the gesture has already given its swipe, so
    // this must add none.
    frame = {touch(engine::TouchPhase::Moved, start + c.drag * 3.0f)};
    detector->ProcessTouches(frame);
    // One from the first gesture and one from the second.
    EXPECT_EQ(any, 2);
    return;
  }
  EXPECT_EQ(up, c.up);
  EXPECT_EQ(down, c.down);
  EXPECT_EQ(left, c.left);
  EXPECT_EQ(right, c.right);
  EXPECT_EQ(any, c.up + c.down + c.left + c.right);
}

// The 20 px drag stays below the threshold and gives no swipe.
INSTANTIATE_TEST_SUITE_P(Drags, SwipeDetectorTest,
                         ::testing::Values(SwipeCase{{30, 25}, 0, 0, 0, 1}, SwipeCase{{20, 0}, 0, 0, 0, 0},
                                           SwipeCase{{0, -40}, 0, 1, 0, 0}, SwipeCase{{-25, 10}, 0, 0, 1, 0}));

}  // namespace
