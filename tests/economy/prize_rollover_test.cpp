// The prize rollover timer: time left, the interval grid from the first rollover, the style without
// a grid, and the refused fixed-grid style.
#include "economy/prize_rollover.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/extensions_time.h"
#include "fake_economy_clock.h"

namespace {

using Style = PrizeRollover::RolloverStyle;
using std::chrono::hours;
using std::chrono::minutes;

// Runs the prize timer against a fake clock and a state record that the test owns. Init hands both
// to the timer by pointer, so tests move time through the clock and read the results from the
// state. UpdateRollover runs the callback and returns true when a rollover is due, while
// ForceRollover gives a known starting point. Stored times are in JavaScript milliseconds.
int64_t Millis(engine::DateTime t) { return Qel::ExtensionsTime::ToJsMillis(t); }

class PrizeRolloverTest : public ::testing::Test {
 protected:
  // The callback captures this and the timer works on the fixture's clock and state, so those
  // members must outlive it. They are declared before the timer and are therefore destroyed after
  // it.
  void Start(Style style, float intervalHours = 24.0f) {
    PrizeRollover::Settings settings;
    settings.m_style = style;
    settings.m_intervalHours = intervalHours;
    m_rollover.Init(
        settings, [this] { ++m_rollovers; }, &m_clock, &m_state);
  }

  FakeEconomyClock m_clock;
  PrizeRollover::State m_state;
  PrizeRollover m_rollover;
  int m_rollovers = 0;
};

TEST_F(PrizeRolloverTest, AFreshStateIsReadyAndTheFirstRolloverSetsTheReference) {
  Start(Style::INTERVAL_LOCK_ON_FIRST_ROLLOVER);
  EXPECT_TRUE(m_rollover.IsReadyToRollover());
  EXPECT_TRUE(m_rollover.UpdateRollover());
  EXPECT_EQ(m_rollovers, 1);
  EXPECT_EQ(m_state.referenceTime, Millis(m_clock.NowAntiTamper()));
  EXPECT_EQ(m_state.rolloverTime, m_state.referenceTime);
  EXPECT_EQ(m_rollover.TimeTillRollover(), hours(24));
  EXPECT_FALSE(m_rollover.UpdateRollover());
  EXPECT_EQ(m_rollovers, 1);
}

TEST_F(PrizeRolloverTest, RolloverTimesStayOnTheGridOrFollowTheClock) {
  struct Case {
    Style style;
    double hoursLate;      // how long after the first rollover the second one runs
    double expectedHours;  // the new rollover time, in hours after the first
  };
  const Case cases[] = {
      {Style::INTERVAL_LOCK_ON_FIRST_ROLLOVER, 30.0, 24.0},
      {Style::INTERVAL_LOCK_ON_FIRST_ROLLOVER, 50.5, 48.0},
      {Style::NO_INTERVAL_LOCK, 30.0, 30.0},
  };
  for (const Case& c : cases) {
    // Clears the record in place, so the previous case's reference time cannot shift the grid of
    // the next one.
    m_state = {};
    m_clock.Set(engine::DateTime::FromParts(2026, 3, 14, 9, 0, 0));
    Start(c.style);
    m_rollover.ForceRollover();
    const int64_t first = m_state.rolloverTime;
    m_clock.Set(m_clock.NowAntiTamper().AddHours(c.hoursLate));
    EXPECT_TRUE(m_rollover.UpdateRollover());
    EXPECT_EQ(m_state.rolloverTime - first, static_cast<int64_t>(c.expectedHours * 3600 * 1000)) << c.hoursLate;
  }
}

TEST_F(PrizeRolloverTest, TimeLeftCountsDownOnTheClock) {
  Start(Style::NO_INTERVAL_LOCK, 2.0f);
  m_rollover.ForceRollover();
  m_clock.AdvanceMinutes(45);
  // The interval of 2 hours is 120 minutes, and 120 - 45 leaves 75.
  EXPECT_EQ(m_rollover.CalcToRollover(), minutes(75));
  EXPECT_FALSE(m_rollover.UpdateRollover());
  EXPECT_EQ(m_rollover.TimeTillRollover(), minutes(75));
}

TEST_F(PrizeRolloverTest, TheFixedGridStyleIsRefused) {
  try {
    Start(Style::FIXED_INTERVAL_LOCK);
    ADD_FAILURE() << "the fixed grid style was accepted";
  } catch (const std::logic_error& e) {
    EXPECT_EQ(std::string(e.what()), "PrizeRollover: FIXED_INTERVAL_LOCK is not implemented");
  }
  // The refused Init must leave the timer usable enough to answer with zero time left.
  EXPECT_EQ(m_rollover.CalcToRollover(), PrizeRollover::TimeSpan::zero());
}

}  // namespace
