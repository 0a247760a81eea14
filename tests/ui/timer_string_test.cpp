/*
 * Checks the text a TimerString gives for a time in seconds at each accuracy, first over a table
 * of cases, then on one object whose time and accuracy change between readings.
 */
#include "ui/timer_string.h"

#include <gtest/gtest.h>

namespace {

struct TimerCase {
  float seconds;
  TimerString::Accuracy acc;
  const char* text;
};
// googletest calls this to describe a case. The accuracy indexes names, so their order must follow
// the enum's values.
void PrintTo(const TimerCase& c, std::ostream* os) {
  const char* names[] = {"MINUTES", "SECONDS", "HUNDREDTHS"};
  *os << c.seconds << " s to " << names[static_cast<int>(c.acc)] << " -> \"" << c.text << '"';
}

class TimerStringTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerStringTest, ReadsLikeAClock) {
  TimerString t;
  t.SetAccuracy(GetParam().acc);
  t.SetTime(GetParam().seconds);
  EXPECT_EQ(t.ToString(), GetParam().text);
}

using A = TimerString::Accuracy;
// 3725.4 s is 1 h 2 min 5.4 s: the fraction is cut, minutes are padded to two digits only after
// hours, and 125 s in minutes drops the 5 s left over. Below zero reads 0:00.
INSTANTIATE_TEST_SUITE_P(Cases, TimerStringTest,
                         ::testing::Values(TimerCase{3725.4f, A::SECONDS, "1:02:05"},
                                           TimerCase{65.25f, A::HUNDREDTHS, "1:05.25"},
                                           TimerCase{59.0f, A::SECONDS, "0:59"}, TimerCase{3725.4f, A::MINUTES, "1:02"},
                                           TimerCase{125.0f, A::MINUTES, "2"}, TimerCase{-3.0f, A::SECONDS, "0:00"}));

TEST(TimerStringTest, HundredthsFollowTheTimeWithinASecond) {
  TimerString t;
  t.SetAccuracy(A::HUNDREDTHS);
  t.SetTime(11.5f);
  EXPECT_EQ(t.ToString(), "0:11.50");
  t.SetTime(11.75f);
  EXPECT_EQ(t.ToString(), "0:11.75");
  t.SetAccuracy(A::SECONDS);
  EXPECT_EQ(t.ToString(), "0:11");
}

}  // namespace
