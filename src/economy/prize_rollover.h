// A timer that rolls the prizes over at fixed intervals, kept in a small saved state. The game stores
// the state with its prizes but starts no rollover timer, so the state stays at zeros.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/i_time_manager.h"
#include "engine/core/json_record.h"

class PrizeRollover {
 public:
  enum class RolloverStyle : int32_t {
    FIXED_INTERVAL_LOCK = 0,              // rollovers on a fixed daily grid; not supported
    INTERVAL_LOCK_ON_FIRST_ROLLOVER = 1,  // a grid of intervals counted from the first rollover
    NO_INTERVAL_LOCK = 2,                 // each rollover starts a fresh interval from its own moment
  };

  struct Settings {
    RolloverStyle m_style = RolloverStyle::INTERVAL_LOCK_ON_FIRST_ROLLOVER;
    float m_intervalHours = 24.0f;                 // hours between rollovers
    float m_fixedOffsetHours = 0.0f;               // hours past midnight of the fixed grid; unused
    std::vector<float> m_initialIntervalOverride;  // hours; kept for authored data, unused
    ENGINE_JSON_RECORD(Settings, m_style, m_intervalHours, m_fixedOffsetHours, m_initialIntervalOverride)
  };

  // Stored inside the economy's saved prize state.
  struct State {
    int64_t rolloverTime = 0;   // ms since 1970 of the last rollover; 0 = never
    int64_t referenceTime = 0;  // ms since 1970 the interval grid counts from; 0 = not set
    ENGINE_JSON_RECORD(State, rolloverTime, referenceTime)
  };

  using OnRollover = std::function<void()>;
  using TimeSpan = std::chrono::milliseconds;

  // Keeps everything and computes the time left. The style FIXED_INTERVAL_LOCK is a configuration
  // error: std::logic_error "PrizeRollover: FIXED_INTERVAL_LOCK is not implemented", nothing kept.
  // `timeManager` and `state` must outlive the timer.
  void Init(const Settings& settings, OnRollover onRollover, const Qel::ITimeManager* timeManager, State* state);

  // (rolloverTime + the interval) − now, on the clock-change-resistant time; zero before Init.
  TimeSpan CalcToRollover() const;
  TimeSpan TimeTillRollover() const { return m_timeLeft; }
  bool IsReadyToRollover() const { return m_timeLeft < TimeSpan::zero(); }
  // Recomputes the time left and rolls over when it has run out; true when it rolled over.
  bool UpdateRollover();
  void ForceRollover() { Rollover(); }

 private:
  void Rollover();
  int64_t NowMillis() const;
  int64_t IntervalMillis() const;

  OnRollover m_onRollover;
  const Qel::ITimeManager* m_timeManager = nullptr;
  State* m_state = nullptr;
  TimeSpan m_timeLeft{0};
  Settings m_settings;
};
