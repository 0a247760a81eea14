// Sequences: waits in scaled and real time, nested sequences, waiting on another handle, the
// owner's destruction stopping them, and stopping while the stopped frames start or stop others.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

using engine::Engine;
using engine::Sequence;
using engine::SceneObject;
using engine::Time;

// Takes a pointer because the coroutine keeps its parameters across waits, so the vector has to
// stay alive while the sequence runs. Each entry marks the wait that has just ended.
Sequence CoSteps(std::vector<std::string>* log) {
  log->push_back("start");
  co_await engine::NextFrame();
  log->push_back("frame");
  co_await engine::WaitForSeconds(0.5f);
  log->push_back("half-second");
}

TEST(SequenceTest, RunsToItsFirstWaitAtOnceThenResumesFrameByFrame) {
  Engine e;
  std::vector<std::string> log;
  engine::SequenceHandle h = engine::StartSequence(CoSteps(&log));
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  // This frame ends the NextFrame wait, and the body runs on to the half-second wait, whose time
  // starts counting here.
  e.Frame();
  EXPECT_EQ(log.size(), 2u);
  e.RunFrames(28);  // 29 frames: 0.483 s after the wait began
  EXPECT_EQ(log.size(), 2u);
  // At 60 frames a second, these three bring the wait to about 31/60 s, or 0.517 s, just past the
  // half second.
  e.RunFrames(3);
  EXPECT_EQ(log.back(), "half-second");
  EXPECT_FALSE(h.IsRunning());
}

Sequence CoInner(std::vector<std::string>* log) {
  log->push_back("inner start");
  co_await engine::WaitForSeconds(0.1f);
  log->push_back("inner end");
}

// Awaits the inner Sequence directly, without StartSequence, so the inner one has no handle of its
// own and the outer one stays suspended until it ends.
Sequence CoOuter(std::vector<std::string>* log) {
  log->push_back("outer start");
  co_await CoInner(log);
  log->push_back("outer end");
}

TEST(SequenceTest, ANestedSequenceRunsInLineAndTheCallerGoesOnWhenItEnds) {
  Engine e;
  std::vector<std::string> log;
  auto h = engine::StartSequence(CoOuter(&log));
  // Both entries are there before any frame has run: starting the outer sequence also carries the
  // inner one to its first wait.
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  e.RunFrames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
  EXPECT_FALSE(h.IsRunning());
}

// Ticks once when started and then once a frame. The loop has no exit, so it ends only by being
// stopped from outside, which makes a changing count proof that it still runs.
Sequence CoForever(int* ticks) {
  while (true) {
    ++*ticks;
    co_await engine::NextFrame();
  }
}

// Takes the handle by value, so the coroutine holds its own copy across the wait.
Sequence CoWaitFor(engine::SequenceHandle other, bool* done) {
  co_await other;
  *done = true;
}

TEST(SequenceTest, DestroyingTheOwnerStopsTheSequenceAndReleasesItsWaiters) {
  Engine e;
  SceneObject* owner = SceneObject::Create("owner");
  int ticks = 0;
  bool waiterDone = false;
  auto forever = engine::StartSequence(owner, CoForever(&ticks));
  auto waiter = engine::StartSequence(CoWaitFor(forever, &waiterDone));
  e.RunFrames(3);
  EXPECT_TRUE(forever.IsRunning());
  EXPECT_FALSE(waiterDone);
  engine::Destroy(owner);
  e.Frame();  // destroyed at the end of this frame
  // The count is taken after the destroying frame, since the sequence may still tick within it.
  // From here on it must not change.
  int ticksAtDestroy = ticks;
  e.RunFrames(3);
  EXPECT_FALSE(forever.IsRunning());
  EXPECT_EQ(ticks, ticksAtDestroy);
  // The awaited sequence never returned by itself. Being stopped has to release its waiters too,
  // or this one would hang.
  EXPECT_TRUE(waiterDone);
  EXPECT_FALSE(waiter.IsRunning());
}

// Takes a pointer to the handle because the handle is assigned only after StartSequence returns.
// The first wait puts off reading it until then; without it, Stop would act on an empty handle.
Sequence CoStopSelf(engine::SequenceHandle* self, int* after) {
  co_await engine::NextFrame();
  self->Stop();
  co_await engine::NextFrame();
  ++*after;  // never reached
}

TEST(SequenceTest, StopEndsASequenceFromOutsideOrFromWithin) {
  Engine e;
  int ticks = 0;
  auto h = engine::StartSequence(CoForever(&ticks));
  e.RunFrames(2);
  h.Stop();
  int at = ticks;
  e.RunFrames(2);
  EXPECT_EQ(ticks, at);
  EXPECT_FALSE(h.IsRunning());

  int after = 0;
  engine::SequenceHandle self;
  self = engine::StartSequence(CoStopSelf(&self, &after));
  e.RunFrames(4);
  EXPECT_FALSE(self.IsRunning());
  EXPECT_EQ(after, 0);
}

// The waits run one after the other, so the scaled wait does not begin until the real-time one has
// ended.
Sequence CoScaledAndReal(bool* scaled, bool* real) {
  co_await engine::WaitForSecondsRealtime(0.25f);
  *real = true;
  co_await engine::WaitForSeconds(0.25f);
  *scaled = true;
}

TEST(SequenceTest, RealtimeWaitsIgnoreTheTimeScaleAndScaledWaitsStandStillAtZero) {
  Engine e;
  bool scaled = false, real = false;
  Time::SetTimeScale(0.0f);
  engine::StartSequence(CoScaledAndReal(&scaled, &real));
  // Twenty frames are about 0.33 s, enough for the 0.25 s real-time wait although scaled time
  // stands still.
  e.RunFrames(20);
  EXPECT_TRUE(real);
  e.RunFrames(200);
  EXPECT_FALSE(scaled);
  Time::SetTimeScale(1.0f);
  // The frames at zero scale added nothing to the scaled wait, so its whole 0.25 s has to pass
  // here.
  e.RunFrames(20);
  EXPECT_TRUE(scaled);
}

TEST(SequenceTest, WaitUntilAndPeriodicAndDelayedCalls) {
  Engine e;
  bool flag = false;
  bool released = false;
  // The pointers are parameters and not captures because the lambda object is a temporary that
  // dies at the end of this statement. Parameters are copied into the coroutine, whereas captures
  // would dangle after the first wait.
  engine::StartSequence([](bool* f, bool* r) -> Sequence {
    co_await engine::WaitUntil([f] { return *f; });
    *r = true;
  }(&flag, &released));
  e.RunFrames(5);
  EXPECT_FALSE(released);
  flag = true;
  e.Frame();
  EXPECT_TRUE(released);

  int periodic = 0, delayed = 0;
  SceneObject* owner = SceneObject::Create("owner");
  engine::PeriodicCall(owner, 0.5f, [&] { ++periodic; });
  engine::DelayedCall(owner, 0.25f, [&] { ++delayed; });
  // The periodic call fires at 0.5 s and 1.0 s, not at the start, and the delayed call fires once
  // at 0.25 s.
  e.RunFrames(61);  // a little over one second
  EXPECT_EQ(periodic, 2);
  EXPECT_EQ(delayed, 1);
  engine::Destroy(owner);
  e.RunFrames(61);
  EXPECT_EQ(periodic, 2);
}

// Waits one frame before throwing, so the exception arises while the engine resumes the sequence
// and not inside StartSequence.
Sequence CoThrows() {
  co_await engine::NextFrame();
  throw std::runtime_error("bad step");
}

TEST(SequenceTest, AnExceptionStopsOnlyThatSequenceAndIsLogged) {
  Engine e;
  engine::LogCapture capture;
  int ticks = 0;
  auto bad = engine::StartSequence(CoThrows());
  auto good = engine::StartSequence(CoForever(&ticks));
  e.RunFrames(3);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_TRUE(good.IsRunning());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "bad step"));
}

// Held in a sequence's frame: when the frame is destroyed it starts a fresh sequence on `owner`.
struct StartsOnDestroy {
  SceneObject* owner;
  int* ticks;
  std::vector<engine::SequenceHandle>* started;
  ~StartsOnDestroy() { started->push_back(engine::StartSequence(owner, CoForever(ticks))); }
};

Sequence CoHoldsStarter(SceneObject* owner, int* ticks, std::vector<engine::SequenceHandle>* started) {
  StartsOnDestroy starter{owner, ticks, started};
  while (true) co_await engine::NextFrame();
}

TEST(SequenceTest, StopAllOwnedBySurvivesFramesThatStartSequencesAsTheyGo) {
  // Each stopped frame starts another sequence, on the stopped owner or on another one; with this
  // many the list of sequences grows past its capacity while it is being stopped.
  constexpr int COUNT = 40;
  for (bool sameOwner : {false, true}) {
    SCOPED_TRACE(sameOwner ? "started on the stopped owner" : "started on another owner");
    Engine e;
    SceneObject* stopped = SceneObject::Create("stopped");
    SceneObject* other = SceneObject::Create("other");
    SceneObject* target = sameOwner ? stopped : other;
    int ticks = 0, untouchedTicks = 0;
    std::vector<engine::SequenceHandle> started;
    std::vector<engine::SequenceHandle> holders;
    for (int i = 0; i < COUNT; ++i)
      holders.push_back(engine::StartSequence(stopped, CoHoldsStarter(target, &ticks, &started)));
    auto untouched = engine::StartSequence(other, CoForever(&untouchedTicks));
    e.RunFrames(2);

    e.Sequences().StopAllOwnedBy(stopped);
    for (const auto& h : holders) EXPECT_FALSE(h.IsRunning());
    ASSERT_EQ(started.size(), static_cast<size_t>(COUNT));
    // Started after the stop began, they run like any new sequence: one step at once, then a frame each.
    EXPECT_EQ(ticks, COUNT);
    for (const auto& h : started) EXPECT_TRUE(h.IsRunning());
    EXPECT_TRUE(untouched.IsRunning());
    EXPECT_EQ(e.Sequences().RunningCount(), COUNT + 1);
    e.RunFrames(2);
    EXPECT_EQ(ticks, 3 * COUNT);
    EXPECT_EQ(untouchedTicks, 5);

    engine::Destroy(target);
    e.RunFrames(2);
    for (const auto& h : started) EXPECT_FALSE(h.IsRunning());
  }
}

Sequence CoStopsAllOnItsSecondStep(engine::SequenceRunner* runner, bool* stopped) {
  co_await engine::NextFrame();
  runner->StopAll();
  *stopped = true;
}

TEST(SequenceTest, StopAllFromWithinASequenceStopsTheOthersMidPass) {
  Engine e;
  bool stopped = false;
  // First in the pass, so the stop comes while the pass still has the others ahead of it.
  auto stopper = engine::StartSequence(CoStopsAllOnItsSecondStep(&e.Sequences(), &stopped));
  // No handles kept: the runner holds the only references to the others.
  std::vector<int> ticks(8, 0);
  for (int& t : ticks) engine::StartSequence(CoForever(&t));
  e.Frame();
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(stopper.IsRunning());
  for (int t : ticks) EXPECT_EQ(t, 1);  // stopped before their turn in that pass
  EXPECT_EQ(e.Sequences().RunningCount(), 0);
  e.RunFrames(2);
  for (int t : ticks) EXPECT_EQ(t, 1);
}

}  // namespace
