// The device's wall clock behind an interface, so that tests and headless runs can fix time.
#pragma once

#include "engine/core/date_time.h"

namespace engine {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Local wall-clock time (what the player's phone shows).
  virtual DateTime NowLocal() const = 0;
  // Coordinated universal time.
  virtual DateTime NowUtc() const = 0;
};

// The real clock of the machine.
class SystemWallClock : public WallClock {
 public:
  DateTime NowLocal() const override;
  DateTime NowUtc() const override;
};

// A clock that starts at a given time and advances with the engine's real time since start-up
// (under the fixed frame clock: 1/60 s per frame). Local and UTC are the same.
class FrameWallClock : public WallClock {
 public:
  explicit FrameWallClock(DateTime start) : m_start(start) {}
  DateTime NowLocal() const override;
  DateTime NowUtc() const override { return NowLocal(); }

 private:
  DateTime m_start;
};

// A clock that only moves when told; for tests. Local = UTC + offset.
class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(DateTime nowUtc, int64_t localOffsetTicks = 0) : m_now(nowUtc), m_offset(localOffsetTicks) {}
  DateTime NowLocal() const override { return m_now.AddTicks(m_offset); }
  DateTime NowUtc() const override { return m_now; }
  void Set(DateTime nowUtc) { m_now = nowUtc; }
  void AdvanceSeconds(double s) { m_now = m_now.AddSeconds(s); }

 private:
  DateTime m_now;
  int64_t m_offset;
};

}  // namespace engine
