// Civil-date arithmetic (days from 0001-01-01) and ISO text.
#include "engine/core/date_time.h"

#include <cstdio>

namespace engine {
namespace {

// Days from 1970-01-01 to y-m-d (proleptic Gregorian), after Howard Hinnant's algorithm.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year, from 0: April 1 gives (153 * 1 + 2) / 5 = 31, the days of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days. For 1970-01-01, era 4 and doe 135080 give 584388 + 135080
  // - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, working in the same March-based years.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing, so the last day of a leap year does not spill into
  // the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the civil year they were moved out of.
  year = static_cast<int>(y + (month <= 2));
}

// 719162 days, since DaysFromCivil(1, 1, 1) is 306 - 719468.
const int64_t DAYS_0001_TO_1970 = -DaysFromCivil(1, 1, 1);

int64_t DayNumber(int64_t ticks) { return ticks / DateTime::TICKS_PER_DAY - DAYS_0001_TO_1970; }

}  // namespace

// A day past the month's end runs on into the next month: 31 February 2026 becomes 3 March.
// ParseIso relies on this to detect such dates.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + DAYS_0001_TO_1970;
  return DateTime(days * TICKS_PER_DAY + hour * TICKS_PER_HOUR + minute * TICKS_PER_MINUTE + second * TICKS_PER_SECOND +
                  millisecond * TICKS_PER_MILLISECOND);
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(DayNumber(ticks), y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(DayNumber(ticks), y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(DayNumber(ticks), y, m, d);
  return d;
}

int DateTime::DayOfWeek() const {
  // 1970-01-01 was a Thursday (4).
  int64_t days = DayNumber(ticks);
  // The remainder is negative before 1970, so 7 is added first: day -1 gives (-1 + 7 + 4) % 7 = 3,
  // a Wednesday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  std::string t(text);
  if (!t.empty() && (t.back() == 'Z' || t.back() == 'z')) t.pop_back();
  int consumed = 0;
  // %n stores how many characters were read and does not count towards the 6. Text without a full
  // time falls back to the date alone, at midnight.
  if (std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6) {
    consumed = 0;
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3) return std::nullopt;
  }
  if (consumed < static_cast<int>(t.size())) {
    // Reads at most three digits; the loop below skips finer ones, so ".1234567" gives 123 ms.
    // Other trailing text, such as an offset, is rejected.
    if (t[consumed] != '.' || std::sscanf(t.c_str() + consumed, ".%3d", &ms) != 1) return std::nullopt;
    size_t rest = consumed + 1;
    while (rest < t.size() && t[rest] >= '0' && t[rest] <= '9') ++rest;
    if (rest != t.size()) return std::nullopt;
  }
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    return std::nullopt;
  DateTime dt = FromParts(y, mo, d, h, mi, s, ms);
  if (dt.Day() != d) return std::nullopt;  // 31 February and friends
  return dt;
}

std::string DateTime::ToIso() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", Year(), Month(), Day(), Hour(), Minute(), Second(),
                Millisecond());
  return buf;
}

}  // namespace engine
