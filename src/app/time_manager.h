// The game's clock ("timeManager"): the current tamper-resistant time, whole seconds and
// milliseconds counted from the game's epoch, the once-a-second tick, and the slow-motion control
// that it updates at the end of every frame.
//
// Tamper-resistant time. The record keeps a high-water mark: the latest trusted time this player's
// save has seen. The trusted time (NowAntiTamper) is the device's local clock while that clock
// stands at or past the mark. When the device clock is found behind the mark (turned back during
// play, or while the game was closed), the trusted time becomes the mark advanced by the real time
// elapsed since, measured on the engine's monotonic real-time clock, which does not move when the
// device clock is set: counted from when the mark was last raised in this run (so time spent away
// from the app still counts), or for a mark read from the save, from when the clock was found
// behind. Once the device clock reaches that time again, the trusted time follows it again. The
// mark rises with the trusted time every frame and never falls; the record is written on every
// tick, on SaveState and on returning to the app. So timers keep running, but turning the clock
// back (or back and forward again) gains the player nothing. There is no network time source:
// HasTrustedTime is false, and a clock turned forward cannot be told from time passing. Without
// one, a saved mark more than a day ahead of the device clock at Init is taken as wrong (a clock
// once set far ahead would otherwise hold time still until the device caught up, for years): it is
// lowered to the device clock, with a warning. A mark less than a day ahead holds as above.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/i_time_manager.h"
#include "app/state_save_container.h"
#include "engine/core/date_time.h"
#include "engine/core/event.h"
#include "app/slow_mo_control.h"

namespace Qel {

struct TimeManagerTimeState : StateSaveBase {
  // The latest trusted time seen, as whole ms since 1970-01-01 of the local wall clock (see
  // ExtensionsTime); 0 until the first frame is seen. Usually about 1.7e12.
  int64_t m_latestSeenMillis = 0;
  ENGINE_JSON_RECORD(TimeManagerTimeState, m_latestSeenMillis)
};

class TimeManager : public StateSaveContainer<TimeManagerTimeState>, public ITimeManager {
 public:
  using TimeState = TimeManagerTimeState;
  // Real seconds since start-up, monotonic, untouched by the device clock.
  using RealSecondsSource = std::function<double()>;

  // The slow-motion context that pauses the game.
  static constexpr const char* TIME_CONTEXT_GAME_PAUSE = "pause";
  static constexpr double MILLIS_TO_SECONDS = 0.001;
  // 2014-06-01 00:00:00 (no zone), the zero of SecondsSinceEpoch, MillisSinceEpoch, GameStartTime.
  static constexpr engine::DateTime EPOCH{635'371'776'000'000'000};

  // `realSeconds` measures real time while the device clock stands behind the mark; none means
  // the engine's engine::Time::RealtimeSinceStartup (tests pass their own).
  TimeManager(std::string saveKey, IGameSave* gameSave, RealSecondsSource realSeconds = {});

  // Initialises the slow-motion control, loads the record (lowering a mark more than a day ahead
  // of the device clock to it), sets the counters from the current trusted time and runs one
  // UpdateTime.
  void Init();
  // Once a frame: raises OnSecond when the trusted time's seconds component (0-59) differs from
  // the previous frame's, refreshes the counters, then updates the slow-motion time scale.
  void UpdateTime();

  engine::DateTime NowSystem() const override;
  engine::DateTime NowAntiTamper() const override;
  // Always false: there is no network time source.
  bool HasTrustedTime() const { return false; }
  // Whole seconds the device clock stands behind the trusted time; 0 when it is not behind.
  int GetTimeOffset() const;

  int64_t GameStartTime() const { return m_gameStartTimeSecs; }  // seconds from EPOCH to Init
  int SecondsSinceEpoch() const { return m_secondsSinceEpoch; }  // refreshed at Init and each tick
  int64_t MillisSinceEpoch() const { return m_millisSinceEpoch; }  // refreshed at Init and each frame
  static float MillisAsSeconds(int64_t ms) { return static_cast<float>(ms * MILLIS_TO_SECONDS); }

  // Tick subscribers are called in subscription order; one added during a tick is first called
  // on the next tick. Subscribe a function and keep its id, or an (object, method) pair.
  engine::EventHandlerId RegisterOnSecond(std::function<void()> action) { return OnSecond.Add(std::move(action)); }
  bool UnregisterOnSecond(engine::EventHandlerId id) { return OnSecond.Remove(id); }
  // The same as UnregisterOnSecond: removes one subscription.
  bool UnregisterAll(engine::EventHandlerId id) { return OnSecond.Remove(id); }
  template <typename C>
  engine::EventHandlerId RegisterOnSecond(C* object, void (C::*method)()) {
    return OnSecond.Add(object, method);
  }
  template <typename C>
  bool UnregisterOnSecond(C* object, void (C::*method)()) {
    return OnSecond.Remove(object, method);
  }
  template <typename C>
  bool UnregisterAll(C* object, void (C::*method)()) {
    return OnSecond.Remove(object, method);
  }

  SlowMoControl& Slomo() { return m_slomo; }

  // The app has the focus again: re-checks the device clock against the mark and writes the record.
  void OnReturnToApp();
  // Raises the mark to the current trusted time, then writes the record (not flushed).
  void SaveState() override;

 private:
  // A trusted time and the real seconds at which it held.
  struct TimeSeen {
    engine::DateTime trusted;
    double realSeconds = 0.0;
    engine::DateTime AdvancedTo(double realNow) const;
  };

  engine::DateTime TrustedAt(engine::DateTime device) const;
  void RaiseMark(engine::DateTime trusted);
  void DropUnreadableMark();
  void LowerMarkFarAhead();
  static int WholeSecondsFromEpoch(engine::DateTime time);
  static int64_t WholeMillisFromEpoch(engine::DateTime time);

  engine::Event<> OnSecond;          // the once-a-second tick
  engine::DateTime m_lastTime;       // trusted time read in the previous frame
  SlowMoControl m_slomo;
  int m_gameStartTimeSecs = 0;       // seconds from EPOCH to Init
  int m_secondsSinceEpoch = 0;       // seconds from EPOCH to the latest tick
  int64_t m_millisSinceEpoch = 0;    // milliseconds from EPOCH to the latest frame
  RealSecondsSource m_realSeconds;
  std::optional<TimeSeen> m_seen;                   // the mark as last raised in this run
  mutable std::optional<TimeSeen> m_behindAnchor;  // set while the device clock is behind
};

}  // namespace Qel
