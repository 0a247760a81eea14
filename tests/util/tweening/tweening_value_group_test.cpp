// Value groups: linear steps by frame time, completion leaving the running set with the last value
// taking its slot, immediate completion, restarts without duplicates, the 32-slot limit.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "util/tweening/tweening_value_group.h"

namespace {

using Group = Qel::TweeningValueGroup;
using TweeningFloat = Qel::TweeningValueGroup::TweeningFloat;

// Every test makes an engine first: it resets the clock, so a tween's first step adds no time.
class TweeningValueGroupTest : public ::testing::Test {
 protected:
  engine::Engine m_engine;
  // The group keeps pointers to its running values, so it has to outlive them. Values made in a
  // test body are gone before this member is destroyed.
  Group m_group;
};

TEST_F(TweeningValueGroupTest, StepsLinearlyAndCompletesAtTheTargetLeavingTheGroup) {
  std::vector<float> seen;
  TweeningFloat value(&m_group, [&](float v) { seen.push_back(v); });
  value.InitValue(2.0f);
  // Without a start the tween begins at the current value, here the 2 set by InitValue, which
  // itself reports nothing.
  value.Tween(std::nullopt, 10.0f, 1.0f);
  EXPECT_EQ(m_group.NumRunning(), 1);
  EXPECT_EQ(seen, std::vector<float>{2.0f});  // the first step, at once
  // The distance is 8 over one second, so each quarter second adds 2.
  for (int i = 0; i < 3; ++i) m_group.UpdateRunning(0.25f);
  EXPECT_EQ(seen, (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f}));
  EXPECT_TRUE(value.IsRunning());
  // The elapsed time would come to 1.05 seconds. The value stops on the target instead of passing
  // it, so the comparisons below can be exact.
  m_group.UpdateRunning(0.3f);
  EXPECT_EQ(seen.back(), 10.0f);
  EXPECT_EQ(value.Current(), 10.0f);
  EXPECT_FALSE(value.IsRunning());
  EXPECT_EQ(m_group.NumRunning(), 0);
  m_group.UpdateRunning(0.25f);
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(TweeningValueGroupTest, NoTimeOrNoDistanceCompletesAtOnce) {
  struct Case {
    const char* name;
    float start;
    float time;
  };
  const Case cases[] = {{"zero time", 0.0f, 0.0f}, {"negative time", 0.0f, -1.0f}, {"already there", 5.0f, 1.0f}};
  for (const Case& c : cases) {
    // One call with the target is expected, so a start of 0 must not be reported first.
    int calls = 0;
    TweeningFloat value(&m_group, [&](float v) {
      ++calls;
      EXPECT_EQ(v, 5.0f) << c.name;
    });
    value.Tween(c.start, 5.0f, c.time);
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(value.Current(), 5.0f) << c.name;
    EXPECT_EQ(m_group.NumRunning(), 0) << c.name;
  }
}

TEST_F(TweeningValueGroupTest, AFinishedValueHandsItsSlotToTheLastOneAndFreedSlotsAreReused) {
  TweeningFloat shortOne(&m_group), longOne(&m_group), last(&m_group), later(&m_group);
  shortOne.Tween(0.0f, 1.0f, 0.1f);
  longOne.Tween(0.0f, 1.0f, 5.0f);
  last.Tween(0.0f, 1.0f, 5.0f);
  ASSERT_EQ(m_group.NumRunning(), 3);
  // Half a second finishes shortOne in slot 0. The last value moves there from slot 2, while
  // longOne keeps slot 1. An update that walked past the refilled slot would leave the moved value
  // short of 0.5 / 5 = 0.1.
  m_group.UpdateRunning(0.5f);
  ASSERT_EQ(m_group.NumRunning(), 2);
  EXPECT_EQ(m_group.m_tweens[0], &last);
  EXPECT_EQ(m_group.m_tweens[1], &longOne);
  // The value that moved into the finished one's slot was still advanced this frame.
  EXPECT_FLOAT_EQ(last.Current(), 0.1f);
  later.Tween(0.0f, 1.0f, 5.0f);
  EXPECT_EQ(m_group.m_tweens[2], &later);
  EXPECT_EQ(m_group.NumRunning(), 3);
}

TEST_F(TweeningValueGroupTest, TweeningARunningValueAgainRestartsItWithoutADuplicate) {
  TweeningFloat value(&m_group);
  value.Tween(0.0f, 10.0f, 1.0f);
  m_group.UpdateRunning(0.5f);
  value.Tween(std::nullopt, 0.0f, 1.0f);  // from where it is (5) back to 0
  EXPECT_EQ(m_group.NumRunning(), 1);
  // The restart gets a full second of its own, so half of it takes 5 down to 2.5. A duplicate
  // entry would step the value twice and bring it to 0.
  m_group.UpdateRunning(0.5f);
  EXPECT_FLOAT_EQ(value.Current(), 2.5f);
}

TEST_F(TweeningValueGroupTest, InitValueStopsTheTweenWithoutACallback) {
  int calls = 0;
  TweeningFloat value(&m_group, [&](float) { ++calls; });
  value.Tween(0.0f, 10.0f, 1.0f);
  // Tween reports its first step at once, so the count is cleared to watch only InitValue and the
  // update.
  calls = 0;
  value.InitValue(3.0f);
  m_group.UpdateRunning(0.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(value.Current(), 3.0f);
  EXPECT_EQ(m_group.NumRunning(), 0);
}

TEST_F(TweeningValueGroupTest, ACompletionCallbackMayStartTheNextTweenOfTheSameValue) {
  // Ping-pong: the callback turns the value round when it arrives.
  std::unique_ptr<TweeningFloat> value;
  value = std::make_unique<TweeningFloat>(&m_group, [&](float v) {
    // The return tween reports its start, 1, from inside this callback. The target is 0 by then,
    // so the second condition stops the callback from restarting the tween without end.
    if (v == 1.0f && value->Target() == 1.0f) value->Tween(std::nullopt, 0.0f, 1.0f);
  });
  value->Tween(0.0f, 1.0f, 1.0f);
  m_group.UpdateRunning(1.0f);
  EXPECT_TRUE(value->IsRunning());
  m_group.UpdateRunning(0.5f);
  EXPECT_FLOAT_EQ(value->Current(), 0.5f);
}

TEST_F(TweeningValueGroupTest, BeyondThirtyTwoRunningValuesANewOneJumpsToItsTargetWithAWarning) {
  std::vector<std::unique_ptr<TweeningFloat>> values;
  for (int i = 0; i < Group::MAX_RUNNING; ++i) {
    values.push_back(std::make_unique<TweeningFloat>(&m_group));
    values.back()->Tween(0.0f, 1.0f, 1.0f);
  }
  ASSERT_EQ(m_group.NumRunning(), 32);
  // The capture begins once the group is full, so the warning counted comes from the extra value.
  engine::LogCapture capture;
  TweeningFloat extra(&m_group);
  extra.Tween(0.0f, 7.0f, 1.0f);
  EXPECT_EQ(extra.Current(), 7.0f);
  EXPECT_EQ(m_group.NumRunning(), 32);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}

TEST_F(TweeningValueGroupTest, AValueGoneWhileRunningLeavesTheGroup) {
  auto value = std::make_unique<TweeningFloat>(&m_group);
  TweeningFloat other(&m_group);
  value->Tween(0.0f, 1.0f, 1.0f);
  other.Tween(0.0f, 1.0f, 1.0f);
  // The group must drop its pointer here, or the next update would step a destroyed value.
  value.reset();
  EXPECT_EQ(m_group.NumRunning(), 1);
  m_group.UpdateRunning(0.5f);
  EXPECT_FLOAT_EQ(other.Current(), 0.5f);
}

TEST_F(TweeningValueGroupTest, VectorsMoveOnEveryComponentByTheScaledFrameTime) {
  Group::TweeningVector2 v2(&m_group);
  Group::TweeningVector4 v4(&m_group);
  v2.Tween(engine::Vec2{0.0f, 10.0f}, engine::Vec2{4.0f, 0.0f}, 1.0f);
  v4.Tween(engine::Vec4{0.0f, 0.0f, 0.0f, 0.0f}, engine::Vec4{1.0f, 2.0f, 3.0f, 4.0f}, 1.0f);
  engine::Time::SetTimeScale(0.5f);
  for (int i = 0; i < 60; ++i) {
    m_engine.Frame();
    m_group.UpdateRunning();  // half a second of scaled time in all
  }
  // Every component is halfway to its target. Sixty small steps add up some rounding, hence the
  // tolerance.
  EXPECT_NEAR(v2.Current().x, 2.0f, 1e-3f);
  EXPECT_NEAR(v2.Current().y, 5.0f, 1e-3f);
  EXPECT_NEAR(v4.Current().w, 2.0f, 1e-3f);
  EXPECT_NEAR(v4.Current().z, 1.5f, 1e-3f);
}

}  // namespace
