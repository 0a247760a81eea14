// A clock for the economy tests: both times stand where the test puts them and move only when told.
#pragma once

#include "app/i_time_manager.h"
#include "engine/core/date_time.h"

class FakeEconomyClock : public Qel::ITimeManager {
 public:
  explicit FakeEconomyClock(engine::DateTime start = engine::DateTime::FromParts(2026, 3, 14, 9, 0, 0))
      : m_now(start) {}

  engine::DateTime NowAntiTamper() const override { return m_now; }
  engine::DateTime NowSystem() const override { return m_now; }

  void Set(engine::DateTime time) { m_now = time; }
  void AdvanceMinutes(double minutes) { m_now = m_now.AddMinutes(minutes); }
  void AdvanceSeconds(double seconds) { m_now = m_now.AddSeconds(seconds); }

 private:
  engine::DateTime m_now;
};
