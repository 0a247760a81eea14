// The time manager: the once-a-second tick, the epoch counters, the slow-motion hand-over and the
// trusted time that a clock turned back cannot move backwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/extensions_time.h"
#include "app/game_save.h"
#include "app/time_manager.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/prefs/preference_store.h"

namespace {

using engine::DateTime;
using Qel::TimeManager;

constexpr int64_t TWO_HOURS = 2 * DateTime::TICKS_PER_HOUR;  // the device's zone ahead of UTC

// A device whose clock the test sets, and real time that only moves when the test says so.
class TimeManagerTest : public ::testing::Test {
 protected:
  // The platform clock, time scale and fixed step are global to the process. They are saved here
  // and put back in TearDown, so that a test which pauses the engine or swaps the clock leaves
  // nothing behind for the next one.
  void SetUp() override {
    m_previousClock = &engine::Platform::Clock();
    engine::Platform::SetClock(&m_clock);
    m_timeScale = engine::Time::TimeScale();
    m_fixedStep = engine::Time::FixedDeltaTime();
  }
  void TearDown() override {
    engine::Platform::SetClock(m_previousClock);
    engine::Time::SetTimeScale(m_timeScale);
    engine::Time::SetFixedDeltaTime(m_fixedStep);
  }

  // The lambda reads m_realSeconds through the fixture at each call, so a later Pass is seen by a
  // manager made earlier. Managers made by one test share m_save, which is how a second one can
  // stand for the next run of the game.
  std::unique_ptr<TimeManager> Make() {
    return std::make_unique<TimeManager>("timeManager", &m_save, [this] { return m_realSeconds; });
  }
  // The device's local time is set to `local`.
  void SetLocal(DateTime local) { m_clock.Set(local.AddTicks(-TWO_HOURS)); }
  // Time passes: the device clock and real time both move on.
  void Pass(double seconds) {
    // Both clocks must move by the same amount. A difference between them is what TurnClock
    // produces, and what the manager is expected to notice.
    m_clock.AdvanceSeconds(seconds);
    m_realSeconds += seconds;
  }
  // The player sets the device clock; no real time passes.
  void TurnClock(double seconds) { m_clock.AdvanceSeconds(seconds); }
  DateTime Local() const { return m_clock.NowLocal(); }

  // Declared before m_save, which holds a raw pointer to this store; members are destroyed in
  // reverse order, so the store goes last.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
  // 10:00 UTC with a zone two hours ahead gives 12:00 local time.
  engine::ManualWallClock m_clock{DateTime::FromParts(2026, 3, 14, 10, 0, 0), TWO_HOURS};
  double m_realSeconds = 100.0;

 private:
  const engine::WallClock* m_previousClock = nullptr;
  float m_timeScale = 1.0f;
  float m_fixedStep = 1.0f / 60.0f;
};

TEST_F(TimeManagerTest, TicksOncePerChangeOfTheClocksSecond) {
  struct Case {
    const char* name;
    int startMillis;             // into the second at Init
    std::vector<double> frames;  // seconds of real time before each frame
    int ticks;
  };
  // A tick means that the second shown by the clock differs from the one at the last frame, not
  // that a second has elapsed. Starting at 15.500, a gap of 3 s lands on 18.500 and gives one
  // tick, not three; a gap of 60 s lands on 15.500 again and gives none. From 15.900, 0.2 s is
  // enough to reach second 16.
  const Case cases[] = {
      {"two frames within one second", 100, {0.3, 0.3}, 0},
      {"a frame whose second changed", 900, {0.2}, 1},
      {"same second, then the next", 100, {0.4, 0.4, 0.4}, 1},
      {"a gap of several seconds", 500, {3.0}, 1},
      {"a gap of exactly a minute", 500, {60.0}, 0},
      {"one frame a second", 0, {1.0, 1.0, 1.0}, 3},
  };
  for (const Case& c : cases) {
    SetLocal(DateTime::FromParts(2026, 3, 14, 12, 30, 15, c.startMillis));
    auto time = Make();
    time->Init();
    int ticks = 0;
    time->RegisterOnSecond([&] { ++ticks; });
    for (double dt : c.frames) {
      Pass(dt);
      time->UpdateTime();
    }
    EXPECT_EQ(ticks, c.ticks) << c.name;
  }
}

TEST_F(TimeManagerTest, CountersRunFromTheEpochInLocalTime) {
  // One minute and 40.250 s after the epoch: 100 whole seconds, or 100,250 ms.
  SetLocal(DateTime::FromParts(2014, 6, 1, 0, 1, 40, 250));
  auto time = Make();
  time->Init();
  EXPECT_EQ(TimeManager::EPOCH, DateTime::FromParts(2014, 6, 1));
  EXPECT_EQ(time->NowSystem(), DateTime::FromParts(2014, 6, 1, 0, 1, 40, 250));
  EXPECT_EQ(time->GameStartTime(), 100);
  EXPECT_EQ(time->SecondsSinceEpoch(), 100);
  EXPECT_EQ(time->MillisSinceEpoch(), 100'250);

  Pass(0.5);  // same second: milliseconds move, seconds wait for the tick
  time->UpdateTime();
  EXPECT_EQ(time->MillisSinceEpoch(), 100'750);
  EXPECT_EQ(time->SecondsSinceEpoch(), 100);
  // The clock now stands at 101.250 s past the epoch, so the second has changed and the tick
  // refreshes the seconds counter. GameStartTime keeps the value taken by Init.
  Pass(0.5);
  time->UpdateTime();
  EXPECT_EQ(time->SecondsSinceEpoch(), 101);
  EXPECT_EQ(time->GameStartTime(), 100);
}

TEST_F(TimeManagerTest, SubscribersRunInOrderAndOneAddedDuringATickWaitsForTheNext) {
  SetLocal(DateTime::FromParts(2026, 3, 14, 12, 0, 0, 500));
  auto time = Make();
  time->Init();
  std::vector<std::string> calls;
  struct Screen {
    std::vector<std::string>* calls;
    void OnSecond() { calls->push_back("screen"); }
  } screen{&calls};
  time->RegisterOnSecond([&] {
    calls.push_back("first");
    // The size is 1 just when this handler's own entry is the first in the list. On the second
    // tick it is 3, so no further subscriber is added then.
    if (calls.size() == 1) time->RegisterOnSecond([&] { calls.push_back("late"); });
  });
  time->RegisterOnSecond(&screen, &Screen::OnSecond);

  Pass(1.0);
  time->UpdateTime();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "screen"}));
  Pass(1.0);
  time->UpdateTime();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "screen", "first", "screen", "late"}));

  // A member handler is removed by the same pair of object and member pointer that registered it.
  // The second attempt returns false because nothing matches any more.
  EXPECT_TRUE(time->UnregisterAll(&screen, &Screen::OnSecond));
  EXPECT_FALSE(time->UnregisterOnSecond(&screen, &Screen::OnSecond));
  // Emptying the list makes the size test in the first handler true again. It registers another
  // "late" during this tick, and that one has to wait as well, so a single "late" is expected.
  calls.clear();
  Pass(1.0);
  time->UpdateTime();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(TimeManagerTest, UnregisteringByIdStopsThatSubscriberOnly) {
  auto time = Make();
  time->Init();
  int a = 0, b = 0;
  engine::EventHandlerId idA = time->RegisterOnSecond([&] { ++a; });
  time->RegisterOnSecond([&] { ++b; });
  EXPECT_TRUE(time->UnregisterOnSecond(idA));
  EXPECT_FALSE(time->UnregisterAll(idA));
  Pass(1.0);
  time->UpdateTime();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(TimeManagerTest, EachFrameHandsTheSlowMotionTimeScaleToTheEngine) {
  engine::Time::SetTimeScale(1.0f);
  // Known values are set before the manager is made, since the last expectation needs the step to
  // come back to exactly this one.
  engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
  auto time = Make();
  time->Init();
  time->Slomo().SetTimeScaleMod(TimeManager::TIME_CONTEXT_GAME_PAUSE, 0.0f);
  // The modifier reaches the engine through UpdateTime, so each change to it is followed by a
  // frame before the engine's values are read.
  time->UpdateTime();
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_EQ(engine::Time::FixedDeltaTime(), 0.0f);
  // The modifier was set through the constant and is released by the text "pause", so both must
  // name the same context. The fixed step was scaled to 0 meanwhile; it can return to 1/60 only
  // from a remembered base, not from its current value.
  time->Slomo().ReleaseTimeScaleMod("pause");
  time->UpdateTime();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 1.0f / 60.0f);
}

TEST_F(TimeManagerTest, MillisAsSecondsScalesByAThousandth) {
  struct Case {
    int64_t ms;
    float seconds;
  };
  const Case cases[] = {{0, 0.0f}, {1'500, 1.5f}, {-250, -0.25f}, {86'400'000, 86'400.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(TimeManager::MillisAsSeconds(c.ms), c.seconds) << c.ms;
}

TEST_F(TimeManagerTest, FollowsTheDeviceClockWhileItRunsForward) {
  auto time = Make();
  time->Init();
  Pass(5.0);
  time->UpdateTime();
  EXPECT_EQ(time->NowAntiTamper(), Local());
  EXPECT_EQ(time->GetTimeOffset(), 0);
  EXPECT_FALSE(time->HasTrustedTime());
  TurnClock(3600.0);  // forward cannot be told from time passing without a network clock
  EXPECT_EQ(time->NowAntiTamper(), Local());
}

TEST_F(TimeManagerTest, AClockTurnedBackKeepsTimeRunningFromTheLatestSeen) {
  auto time = Make();
  time->Init();
  Pass(10.0);
  time->UpdateTime();
  const DateTime seen = time->NowAntiTamper();

  engine::LogCapture capture;
  TurnClock(-3600.0);
  // No UpdateTime comes between the turned clock and this call, so asking for the time must itself
  // detect the jump.
  EXPECT_EQ(time->NowAntiTamper(), seen);
  EXPECT_EQ(time->GetTimeOffset(), 3600);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Device clock is 3600 s behind"));

  // The device clock and real time both gain 90 s, so the gap of 3600 s stays as it was.
  Pass(90.0);  // timers keep running on real time
  time->UpdateTime();
  EXPECT_EQ(time->NowAntiTamper(), seen.AddSeconds(90.0));
  EXPECT_EQ(time->GetTimeOffset(), 3600);

  TurnClock(-600.0);  // further back: still no gain, the gap grows
  EXPECT_EQ(time->NowAntiTamper(), seen.AddSeconds(90.0));
  EXPECT_EQ(time->GetTimeOffset(), 4200);

  // The first 4200 s close the gap and the further day puts the device clock ahead of the trusted
  // time.
  TurnClock(4200.0 + 86400.0);  // set past the trusted time: follow the device clock again
  EXPECT_EQ(time->NowAntiTamper(), Local());
  EXPECT_EQ(time->GetTimeOffset(), 0);
}

TEST_F(TimeManagerTest, TurningTheClockBackAndForthAgainGainsNothing) {
  auto time = Make();
  time->Init();
  Pass(1.0);
  time->UpdateTime();
  const DateTime seen = time->NowAntiTamper();
  // The two turns of a day cancel out, leaving the 60 s of real time between them. The frame after
  // each turn lets the manager see the clock in its wrong position and then in its right one.
  TurnClock(-86400.0);
  time->UpdateTime();
  Pass(60.0);
  time->UpdateTime();
  TurnClock(86400.0);  // the clock is right again: exactly the real time has passed
  time->UpdateTime();
  EXPECT_EQ(time->NowAntiTamper(), seen.AddSeconds(60.0));
  EXPECT_EQ(time->NowAntiTamper(), Local());
}

TEST_F(TimeManagerTest, TheLatestTimeSeenSurvivesASaveAndAClockTurnedBackWhileClosed) {
  SetLocal(DateTime::FromParts(2026, 3, 14, 12, 0, 0));
  auto time = Make();
  time->Init();
  Pass(42.5);
  time->UpdateTime();
  time->SaveState();
  const DateTime seen = DateTime::FromParts(2026, 3, 14, 12, 0, 42, 500);
  EXPECT_EQ(m_save.GetStringValue("timeManager"),
            R"({"m_latestSeenMillis":)" + std::to_string(Qel::ExtensionsTime::ToJsMillis(seen)) + "}");

  time.reset();
  TurnClock(-86400.0);  // the game is closed and the clock set a day back
  m_realSeconds = 0.0;  // a new run starts its real-time count again
  auto reopened = Make();
  reopened->Init();
  EXPECT_EQ(reopened->NowAntiTamper(), seen);
  EXPECT_EQ(reopened->GetTimeOffset(), 86400);
  // The start time comes from the restored mark and not from the device clock, which is a day
  // behind. The integer division drops the half second of 12:00:42.500.
  EXPECT_EQ(reopened->GameStartTime(), (seen.ticks - TimeManager::EPOCH.ticks) / DateTime::TICKS_PER_SECOND);
  Pass(30.0);
  reopened->UpdateTime();
  EXPECT_EQ(reopened->NowAntiTamper(), seen.AddSeconds(30.0));
}

TEST_F(TimeManagerTest, EveryTickWritesTheRecordSoAFlushCarriesARecentMark) {
  SetLocal(DateTime::FromParts(2026, 3, 14, 12, 0, 0, 600));
  auto time = Make();
  time->Init();
  EXPECT_FALSE(m_save.HasKey("timeManager"));  // nothing written before the first tick
  // 0.600 + 0.2 gives 12:00:00.800, still the same second, so there is no tick and no write.
  Pass(0.2);
  time->UpdateTime();
  EXPECT_FALSE(m_save.HasKey("timeManager"));
  Pass(0.3);  // 12:00:01.100
  time->UpdateTime();
  auto stored = m_save.GetJson<TimeManager::TimeState>("timeManager");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->m_latestSeenMillis, Qel::ExtensionsTime::ToJsMillis(DateTime::FromParts(2026, 3, 14, 12, 0, 1, 100)));
}

TEST_F(TimeManagerTest, ReturningToTheAppRechecksTheClockAndWritesTheMark) {
  auto time = Make();
  time->Init();
  Pass(2.0);
  time->UpdateTime();
  const DateTime seen = time->NowAntiTamper();
  // No frame runs while the app is away, so OnReturnToApp has to take in all 300 s at once. The
  // device clock ends up 3300 s behind the last time seen, yet the trusted time must still advance
  // by the real 300 s.
  Pass(300.0);  // away for five minutes, and the clock set back an hour meanwhile
  TurnClock(-3600.0);
  time->OnReturnToApp();
  EXPECT_EQ(time->NowAntiTamper(), seen.AddSeconds(300.0));
  // There is no SaveState call in this test; the return itself must store the mark.
  EXPECT_EQ(m_save.GetJson<TimeManager::TimeState>("timeManager")->m_latestSeenMillis,
            Qel::ExtensionsTime::ToJsMillis(seen.AddSeconds(300.0)));
}

TEST_F(TimeManagerTest, AMarkOutsideTheCalendarIsDroppedWithAWarning) {
  engine::LogCapture capture;
  // This is the largest 64-bit signed integer. It parses as a valid number, so the range check has
  // to reject it, after which the manager starts from the device clock as if no mark existed.
  m_save.SetStringValue("timeManager", R"({"m_latestSeenMillis":9223372036854775807})");
  auto time = Make();
  time->Init();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Saved time mark 9223372036854775807 is out of range"));
  EXPECT_EQ(time->NowAntiTamper(), Local());
  EXPECT_EQ(time->GetTimeOffset(), 0);
}

// With no trusted time, a mark more than a day ahead of the device clock at start-up is wrong (a
// clock once set far ahead), and would hold time still until the device caught up; one up to a day
// ahead is a clock turned back, which still gains nothing.
TEST_F(TimeManagerTest, AMarkMoreThanADayAheadAtStartUpIsLoweredToTheDeviceClock) {
  struct Case {
    const char* name;
    DateTime mark;
    bool lowered;
  };
  SetLocal(DateTime::FromParts(2026, 3, 14, 12, 0, 0));
  const DateTime device = Local();
  const Case cases[] = {
      {"a mark in 2100", DateTime::FromParts(2100, 1, 1, 9, 30, 0), true},
      {"a day and a second ahead", device.AddSeconds(86401.0), true},
      {"exactly a day ahead", device.AddSeconds(86400.0), false},
      {"23 hours ahead", device.AddHours(23.0), false},
      {"a minute ahead", device.AddSeconds(60.0), false},
  };
  for (const Case& c : cases) {
    const int64_t markMillis = Qel::ExtensionsTime::ToJsMillis(c.mark);
    m_save.SetStringValue("timeManager", R"({"m_latestSeenMillis":)" + std::to_string(markMillis) + "}");
    engine::LogCapture capture;
    auto time = Make();
    time->Init();
    const bool warned =
        capture.Contains(engine::LogLevel::Warning, "Saved time mark " + std::to_string(markMillis) + " is ");
    EXPECT_EQ(warned, c.lowered) << c.name;
    EXPECT_EQ(time->NowAntiTamper().ToIso(), (c.lowered ? device : c.mark).ToIso()) << c.name;
    Pass(30.0);  // a refill timer runs from whichever time holds, and turning the clock back gains nothing
    time->UpdateTime();
    EXPECT_EQ(time->NowAntiTamper().ToIso(), (c.lowered ? Local() : c.mark.AddSeconds(30.0)).ToIso()) << c.name;
    time->SaveState();
    EXPECT_EQ(m_save.GetJson<TimeManager::TimeState>("timeManager")->m_latestSeenMillis,
              Qel::ExtensionsTime::ToJsMillis(time->NowAntiTamper()))
        << c.name;
    time.reset();
    TurnClock(-30.0);  // each case starts from the same device time
    m_realSeconds -= 30.0;
  }
}

}  // namespace
