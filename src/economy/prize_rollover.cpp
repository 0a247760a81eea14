// The prize rollover timer: the time left to the next rollover and the new rollover time on the grid.
#include "economy/prize_rollover.h"

#include <stdexcept>

#include "app/extensions_time.h"

void PrizeRollover::Init(const Settings& settings, OnRollover onRollover, const Qel::ITimeManager* timeManager,
                         State* state) {
  if (settings.m_style == RolloverStyle::FIXED_INTERVAL_LOCK)
    throw std::logic_error("PrizeRollover: FIXED_INTERVAL_LOCK is not implemented");
  m_settings = settings;
  m_onRollover = std::move(onRollover);
  m_timeManager = timeManager;
  m_state = state;
  m_timeLeft = CalcToRollover();
}

int64_t PrizeRollover::NowMillis() const {
  return m_timeManager ? Qel::ExtensionsTime::ToJsMillis(m_timeManager->NowAntiTamper()) : 0;
}

int64_t PrizeRollover::IntervalMillis() const {
  return static_cast<int64_t>(static_cast<double>(m_settings.m_intervalHours) * 3600.0 * 1000.0);
}

PrizeRollover::TimeSpan PrizeRollover::CalcToRollover() const {
  if (!m_state || !m_timeManager) return TimeSpan::zero();
  return TimeSpan(m_state->rolloverTime + IntervalMillis() - NowMillis());
}

bool PrizeRollover::UpdateRollover() {
  m_timeLeft = CalcToRollover();
  if (m_timeLeft >= TimeSpan::zero()) return false;
  Rollover();
  return true;
}

void PrizeRollover::Rollover() {
  if (!m_state || !m_timeManager) return;
  const int64_t now = NowMillis();
  if (m_state->referenceTime == 0) m_state->referenceTime = now;
  const int64_t interval = IntervalMillis();
  if (m_settings.m_style == RolloverStyle::INTERVAL_LOCK_ON_FIRST_ROLLOVER && interval > 0) {
    // Whole intervals from the reference; a clock found behind the reference counts none.
    const int64_t whole = now > m_state->referenceTime ? (now - m_state->referenceTime) / interval : 0;
    m_state->rolloverTime = m_state->referenceTime + interval * whole;
  } else {
    // No grid, or an interval of zero hours that cannot make one: the rollover starts now.
    m_state->rolloverTime = now;
  }
  m_timeLeft = CalcToRollover();
  if (m_onRollover) m_onRollover();
}
