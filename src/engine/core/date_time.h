// Points in time as plain wall-clock dates at 100-nanosecond resolution, without a time zone:
// ticks counted from 0001-01-01 00:00:00 in the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DateTime {
  static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
  static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
  static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
  static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

  int64_t ticks = 0;

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t t) : ticks(t) {}
  // Month 1..12, day 1..31; out-of-range parts are not checked here (ParseIso checks).
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0);
  // "2026-12-23T08:30:00" (optionally with ".mmm" and a trailing "Z"); none when malformed.
  static std::optional<DateTime> ParseIso(std::string_view text);
  std::string ToIso() const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks / TICKS_PER_HOUR) % 24); }
  int Minute() const { return static_cast<int>((ticks / TICKS_PER_MINUTE) % 60); }
  int Second() const { return static_cast<int>((ticks / TICKS_PER_SECOND) % 60); }
  int Millisecond() const { return static_cast<int>((ticks / TICKS_PER_MILLISECOND) % 1000); }
  // 0 = Sunday ... 6 = Saturday.
  int DayOfWeek() const;
  // Midnight of the same day.
  DateTime Date() const { return DateTime(ticks - ticks % TICKS_PER_DAY); }

  DateTime AddTicks(int64_t t) const { return DateTime(ticks + t); }
  DateTime AddMilliseconds(double ms) const { return DateTime(ticks + static_cast<int64_t>(ms * TICKS_PER_MILLISECOND)); }
  DateTime AddSeconds(double s) const { return DateTime(ticks + static_cast<int64_t>(s * TICKS_PER_SECOND)); }
  DateTime AddMinutes(double m) const { return AddSeconds(m * 60.0); }
  DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
  DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }

  // Seconds from `other` to this one (negative when this is earlier).
  double SecondsSince(DateTime other) const { return static_cast<double>(ticks - other.ticks) / TICKS_PER_SECOND; }

  constexpr auto operator<=>(const DateTime&) const = default;
};

}  // namespace engine
