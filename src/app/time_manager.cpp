// The time manager: trusted time against a saved high-water mark, the epoch counters, the tick.
#include "app/time_manager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "app/extensions_time.h"
#include "engine/core/platform.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "app/logging.h"

namespace Qel {
namespace {

using engine::DateTime;

// The marks a DateTime can hold (0001-01-01 to 9999-12-31 23:59:59.999); others are unreadable.
constexpr int64_t MAX_DATE_TICKS = 3'155'378'975'999'999'999;
// Derives a trusted time from the device clock, a saved high-water mark and a monotonic seconds
// source. Init loads the mark and seeds the counters; UpdateTime then raises the mark, ticks and
// saves as seconds change. TrustedAt makes the decision for every reader of trusted time, and
// RaiseMark records its results.
constexpr int64_t MIN_MARK_MILLIS = -ExtensionsTime::EPOCH_START.ticks / DateTime::TICKS_PER_MILLISECOND;
constexpr int64_t MAX_MARK_MILLIS =
    (MAX_DATE_TICKS - ExtensionsTime::EPOCH_START.ticks) / DateTime::TICKS_PER_MILLISECOND;

// A saved mark further ahead of the device clock than this is wrong, not a clock turned back.
constexpr int64_t MAX_MARK_AHEAD_MILLIS = 24 * 60 * 60 * 1000;

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

TimeManager::TimeManager(std::string saveKey, IGameSave* gameSave, RealSecondsSource realSeconds)
    : StateSaveContainer(std::move(saveKey), gameSave), m_realSeconds(std::move(realSeconds)) {
  OnSecond.Add([] {});  // raising the tick never needs a check for subscribers
  if (!m_realSeconds) m_realSeconds = [] { return engine::Time::RealtimeSinceStartup(); };
}

void TimeManager::Init() {
  m_slomo.Init();
  LoadState();
  DropUnreadableMark();
  LowerMarkFarAhead();
  m_seen.reset();
  m_behindAnchor.reset();
  const DateTime now = NowAntiTamper();
  m_gameStartTimeSecs = WholeSecondsFromEpoch(now);
  m_secondsSinceEpoch = m_gameStartTimeSecs;
  m_millisSinceEpoch = WholeMillisFromEpoch(now);
  m_lastTime = now;
  UpdateTime();
}

void TimeManager::UpdateTime() {
  const DateTime now = NowAntiTamper();
  RaiseMark(now);
  // Several seconds passing between calls raise one tick, not one each: 12:00:07 to 12:00:10
  // invokes OnSecond once.
  if (now.Second() != m_lastTime.Second()) {
    // Set before OnSecond so subscribers read the new second; the millisecond counter still holds
    // the previous call's value then.
    m_secondsSinceEpoch = WholeSecondsFromEpoch(now);
    StateSaveContainer::SaveState();  // the stored mark stays within a second of the trusted time
    OnSecond.Invoke();
  }
  m_millisSinceEpoch = WholeMillisFromEpoch(now);
  m_lastTime = now;
  m_slomo.UpdateTimeScale();
}

DateTime TimeManager::NowSystem() const { return engine::Platform::Clock().NowLocal(); }

DateTime TimeManager::NowAntiTamper() const { return TrustedAt(NowSystem()); }

int TimeManager::GetTimeOffset() const {
  // One device reading serves both sides of the subtraction. A device clock 90.5 s behind gives
  // 90; one that is level or ahead gives 0.
  const DateTime device = NowSystem();
  const int64_t behind = (TrustedAt(device).ticks - device.ticks) / DateTime::TICKS_PER_SECOND;
  return std::max(0, ClampToInt(behind));
}

void TimeManager::OnReturnToApp() {
  RaiseMark(NowAntiTamper());
  StateSaveContainer::SaveState();
}

void TimeManager::SaveState() {
  RaiseMark(NowAntiTamper());
  // The qualified call reaches the container's write; an unqualified one would call this method
  // again.
  StateSaveContainer::SaveState();
}

DateTime TimeManager::TimeSeen::AdvancedTo(double realNow) const {
  // A mark seen at 100 s and read at 130 s moves on by 30 s; a reading below 100 s leaves it where
  // it was, never earlier.
  return trusted.AddSeconds(std::max(0.0, realNow - realSeconds));
}

DateTime TimeManager::TrustedAt(DateTime device) const {
  const double real = m_realSeconds();
  // While the device is behind, time runs from the anchor on real seconds, so further changes to
  // the device clock have no effect until it reaches the kept time.
  if (m_behindAnchor) {
    const DateTime kept = m_behindAnchor->AdvancedTo(real);
    if (device < kept) return kept;
    m_behindAnchor.reset();  // the device clock has caught up, or was set right again
    return device;
  }
  // The mark of this run is exact and knows when it was seen; the saved one is whole milliseconds.
  const DateTime saved = ExtensionsTime::JsMillisecondsToDateTime(m_state.m_latestSeenMillis);
  // With no mark from this run, or a later saved one, the saved time counts as seen right now, so
  // no elapsed time is added yet.
  const TimeSeen mark = m_seen && m_seen->trusted >= saved ? *m_seen : TimeSeen{saved, real};
  if (device >= mark.trusted) return device;
  // Example: mark 12:00:00 seen at 100 s, device set to 11:00:00 at 105 s. The kept time is
  // 12:00:05 and the warning says 3605 s. Later calls take the branch above, so it is logged once
  // per fallback.
  m_behindAnchor = mark;
  const DateTime kept = mark.AdvancedTo(real);
  const int64_t behindSecs = (kept.ticks - device.ticks) / DateTime::TICKS_PER_SECOND;
  if (behindSecs > 0)
    Logging::LogWarning("Device clock is " + std::to_string(behindSecs) +
                        " s behind the latest time seen; time carries on from there");
  return kept;
}

void TimeManager::RaiseMark(DateTime trusted) {
  // Only a strictly later time replaces the pair, keeping the trusted time matched to the real
  // seconds at which it was first seen.
  if (!m_seen || trusted > m_seen->trusted) m_seen = TimeSeen{trusted, m_realSeconds()};
  m_state.m_latestSeenMillis = std::max(m_state.m_latestSeenMillis, ExtensionsTime::ToJsMillis(trusted));
}

void TimeManager::DropUnreadableMark() {
  const int64_t mark = m_state.m_latestSeenMillis;
  if (mark >= MIN_MARK_MILLIS && mark <= MAX_MARK_MILLIS) return;
  Logging::LogWarning("Saved time mark " + std::to_string(mark) + " is out of range; starting it afresh");
  m_state.m_latestSeenMillis = 0;
}

void TimeManager::LowerMarkFarAhead() {
  if (HasTrustedTime()) return;
  const int64_t device = ExtensionsTime::ToJsMillis(NowSystem());
  const int64_t mark = m_state.m_latestSeenMillis;
  if (mark - device <= MAX_MARK_AHEAD_MILLIS) return;
  Logging::LogWarning("Saved time mark " + std::to_string(mark) + " is " + std::to_string((mark - device) / 1000) +
                      " s ahead of the device clock (" + std::to_string(device) +
                      "), more than a day: taken as wrong and lowered to the device clock");
  m_state.m_latestSeenMillis = device;
}

int TimeManager::WholeSecondsFromEpoch(DateTime time) {
  // Division drops the fraction, so 1.9 s after EPOCH counts as 1; results beyond the int range
  // are pinned to its ends.
  return ClampToInt((time.ticks - EPOCH.ticks) / DateTime::TICKS_PER_SECOND);
}

int64_t TimeManager::WholeMillisFromEpoch(DateTime time) {
  return (time.ticks - EPOCH.ticks) / DateTime::TICKS_PER_MILLISECOND;
}

}  // namespace Qel
