// Millisecond timestamps: known dates, truncation toward zero, and exact round trips.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/extensions_time.h"

namespace {

using engine::DateTime;
using Qel::ExtensionsTime;

TEST(ExtensionsTimeTest, EpochStartIsTheFirstOf1970) {
  EXPECT_EQ(ExtensionsTime::EPOCH_START, DateTime::FromParts(1970, 1, 1));
  EXPECT_EQ(ExtensionsTime::ToJsMillis(ExtensionsTime::EPOCH_START), 0);
}

// Each row is checked in both directions, so its time has to be a whole number of milliseconds.
// The rows before 1970 check the sign: one second before the epoch gives -1'000.
TEST(ExtensionsTimeTest, KnownDatesGiveTheirTimestamps) {
  struct Case {
    DateTime time;
    int64_t ms;
  };
  const Case cases[] = {
      {DateTime::FromParts(1970, 1, 1, 0, 0, 1), 1'000},
      {DateTime::FromParts(2014, 6, 1), 1'401'580'800'000},
      {DateTime::FromParts(2000, 1, 1, 0, 0, 0, 123), 946'684'800'123},
      {DateTime::FromParts(1969, 12, 31, 23, 59, 59), -1'000},
      {DateTime::FromParts(1900, 1, 1), -2'208'988'800'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionsTime::ToJsMillis(c.time), c.ms) << c.time.ToIso();
    EXPECT_EQ(ExtensionsTime::JsMillisecondsToDateTime(c.ms), c.time) << c.ms;
  }
}

TEST(ExtensionsTimeTest, PartsOfAMillisecondAreTruncatedTowardZero) {
  struct Case {
    int64_t ticksFrom1970;
    int64_t ms;
  };
  // Ten thousand ticks make one millisecond. The pairs sit on both sides of a boundary: 19'999
  // ticks still give 1, and -9'999 gives 0 where rounding down would give -1.
  const Case cases[] = {{1, 0}, {9'999, 0}, {10'000, 1}, {19'999, 1}, {-1, 0}, {-9'999, 0}, {-10'000, -1}, {-10'001, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ExtensionsTime::ToJsMillis(ExtensionsTime::EPOCH_START.AddTicks(c.ticksFrom1970)), c.ms) << c.ticksFrom1970;
}

TEST(ExtensionsTimeTest, TimestampsRoundTripExactly) {
  // -2'208'988'800'001 is one millisecond before 1900 began, so a time before the epoch with a
  // part of a second is covered. The last two values are the ends of the four-digit years.
  const int64_t values[] = {0,  1, -1, 999, -999, 1'401'580'800'000, 1'767'225'599'999, -2'208'988'800'001,
                            -62'135'596'800'000 /* 0001-01-01 */, 253'402'300'799'999 /* 9999-12-31 end */};
  for (int64_t ms : values)
    EXPECT_EQ(ExtensionsTime::ToJsMillis(ExtensionsTime::JsMillisecondsToDateTime(ms)), ms) << ms;
}

}  // namespace
