// System and frame clocks, and the platform switchboard's storage.
#include "engine/core/wall_clock.h"

#include <chrono>
#include <ctime>

#include "engine/core/platform.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// Every conversion in this file counts from this date, so ticks since 1970 become a DateTime by
// plain addition.
const DateTime UNIX_EPOCH = DateTime::FromParts(1970, 1, 1);

DateTime FromUnixTicks(int64_t ticksSince1970) { return UNIX_EPOCH.AddTicks(ticksSince1970); }

int64_t UnixTicksNow() {
  using namespace std::chrono;
  // Ticks are ten-millionths of a second, and the cast drops anything finer.
  return duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

DateTime SystemWallClock::NowUtc() const { return FromUnixTicks(UnixTicksNow()); }

DateTime SystemWallClock::NowLocal() const {
  // A single reading feeds both the offset lookup and the result, so the two cannot fall on
  // different sides of a daylight-saving change.
  int64_t t = UnixTicksNow();
  std::time_t secs = static_cast<std::time_t>(t / DateTime::TICKS_PER_SECOND);
  std::tm local{};
  localtime_r(&secs, &local);
  // The offset is in seconds east of UTC: 3600 moves 12:00 UTC to 13:00.
  return FromUnixTicks(t).AddSeconds(static_cast<double>(local.tm_gmtoff));
}

DateTime FrameWallClock::NowLocal() const { return m_start.AddSeconds(Time::RealtimeSinceStartup()); }

PreferenceStore* Platform::s_prefs = nullptr;
const WallClock* Platform::s_clock = nullptr;
std::function<bool()> Platform::s_reachability;

const WallClock& Platform::Clock() {
  static SystemWallClock system;
  return s_clock ? *s_clock : system;
}

}  // namespace engine
