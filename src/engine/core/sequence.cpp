// The sequence scheduler: one state per started sequence, holding the innermost running coroutine
// and what it waits for.
#include "engine/core/sequence.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace detail {

enum class WaitKind { None, Seconds, Realtime, Frame, Until, Other };

// Shared by the runner's list, the handles and any sequence waiting on this one, so it can outlive
// the coroutine. Promises point back to it with a raw pointer.
struct SequenceState {
  Sequence root;
  // The coroutine to resume next. It does not own its frame: it moves down when a child is awaited
  // and back up when the child finishes.
  Sequence::Handle leaf;
  std::weak_ptr<LifeToken> owner;
  // An expired owner and one that was never set both lock to null; this flag tells them apart.
  bool hasOwner = false;
  bool running = true;
  // True while Resume is inside the coroutine. Its frame must not be destroyed then, so Stop only
  // sets stopRequested.
  bool executing = false;
  bool stopRequested = false;

  WaitKind wait = WaitKind::None;
  long long waitFrame = 0;
  double until = 0.0;
  std::function<bool()> predicate;
  std::shared_ptr<SequenceState> other;

  void SetWait(WaitKind kind, Sequence::Handle h) {
    wait = kind;
    waitFrame = Time::FrameCount();
    leaf = h;
  }
  bool Ready() const {
    // A wait begun in frame 10 is first considered in frame 11, whatever its kind and even if its
    // deadline has already passed.
    if (Time::FrameCount() <= waitFrame) return false;
    switch (wait) {
      case WaitKind::Seconds: return Time::GetTime() >= until;
      case WaitKind::Realtime: return Time::RealtimeSinceStartup() >= until;
      case WaitKind::Until: return !predicate || predicate();
      case WaitKind::Other: return !other || !other->running;
      // Waiting for a frame has no condition beyond the frame check above.
      default: return true;
    }
  }
  bool OwnerGone() const {
    if (!hasOwner) return false;
    auto life = owner.lock();
    return !life || life->destroyPending;
  }
  // The order matters. With running cleared first, a destructor that calls Stop on this sequence
  // returns at once instead of killing it twice, and the predicate goes before the frames whose
  // locals it may refer to.
  void Kill() {
    running = false;
    predicate = nullptr;
    other.reset();
    leaf = nullptr;
    root.Reset();  // destroys the whole chain of frames
  }
};

}  // namespace detail

using detail::SequenceState;
using detail::WaitKind;

// A finished child hands control straight to its parent within the same step. The outermost
// coroutine has no parent, so control returns to Resume, which sees that the root is done.
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  error = std::current_exception();
  // With a parent, the error is only stored, and await_resume throws it again there. The outermost
  // coroutine has nobody to pass it to, so it is logged and the sequence simply ends.
  if (!continuation) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Log::Error(std::string("Sequence stopped by an exception: ") + e.what());
    } catch (...) {
      Log::Error("Sequence stopped by an unknown exception");
    }
  }
}

// The child takes over the parent's state, so its own waits are recorded in the same place.
// Returning its handle starts it immediately, without waiting for a tick.
std::coroutine_handle<> Sequence::Awaiter::await_suspend(Handle parent) {
  Handle c = child->m_handle;
  c.promise().continuation = parent;
  c.promise().state = parent.promise().state;
  if (c.promise().state) c.promise().state->leaf = c;
  return c;
}

// The child's exception surfaces at the parent's co_await, where it can be caught; otherwise it
// climbs one more level.
void Sequence::Awaiter::await_resume() {
  if (child->m_handle && child->m_handle.promise().error) std::rethrow_exception(child->m_handle.promise().error);
}

bool SequenceHandle::IsRunning() const { return m_state && m_state->running; }

void SequenceHandle::Stop() {
  if (!m_state || !m_state->running) return;
  // A sequence stopping itself runs on to its next suspension, and Resume kills it there.
  if (m_state->executing) {
    m_state->stopRequested = true;
    return;
  }
  m_state->Kill();
}

bool SequenceHandle::Awaiter::await_ready() const noexcept { return !other || !other->running; }

void SequenceHandle::Awaiter::await_suspend(Sequence::Handle h) {
  SequenceState* s = h.promise().state;
  s->SetWait(WaitKind::Other, h);
  // The shared pointer keeps the other state readable after the runner has dropped it from its
  // list.
  s->other = other;
}

void WaitForSeconds::await_suspend(Sequence::Handle h) {
  SequenceState* s = h.promise().state;
  s->SetWait(WaitKind::Seconds, h);
  // Started at time 2.0 with 0.5 seconds, this resumes on the first later frame whose time is at
  // least 2.5.
  s->until = Time::GetTime() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) {
  SequenceState* s = h.promise().state;
  s->SetWait(WaitKind::Realtime, h);
  s->until = Time::RealtimeSinceStartup() + seconds;
}

void NextFrame::await_suspend(Sequence::Handle h) { h.promise().state->SetWait(WaitKind::Frame, h); }

void WaitUntil::await_suspend(Sequence::Handle h) {
  SequenceState* s = h.promise().state;
  s->SetWait(WaitKind::Until, h);
  s->predicate = std::move(predicate);
}

namespace {
SequenceRunner* s_currentRunner = nullptr;
}

// Runners form a stack: the newest is current, and its destructor brings back the one before.
SequenceRunner::SequenceRunner() : m_previous(s_currentRunner) { s_currentRunner = this; }

SequenceRunner::~SequenceRunner() {
  // Stopping comes before the switch, so destructors run by the kills still see the same current
  // runner.
  StopAll();
  if (s_currentRunner == this) s_currentRunner = m_previous;
}

SequenceRunner* SequenceRunner::Current() { return s_currentRunner; }

SequenceHandle SequenceRunner::Start(SceneObject* owner, Sequence sequence) {
  auto state = std::make_shared<SequenceState>();
  // An empty or finished sequence is never listed; its handle just reports that it is not running.
  if (!sequence.Valid() || sequence.Done()) {
    state->running = false;
    return SequenceHandle(state);
  }
  state->root = std::move(sequence);
  // This must precede the first resume, because the awaiters reach the state through the promise.
  state->root.GetHandle().promise().state = state.get();
  state->leaf = state->root.GetHandle();
  if (owner) {
    state->owner = owner->Life();
    state->hasOwner = true;
  }
  m_states.push_back(state);
  // The first step runs inside Start, up to the first wait, so the returned handle may already be
  // finished.
  Resume(state);
  return SequenceHandle(state);
}

void SequenceRunner::Resume(const std::shared_ptr<SequenceState>& state) {
  state->wait = WaitKind::None;
  // The finished wait is cleared before resuming, since its predicate may refer to locals that the
  // coroutine is about to change or destroy.
  state->predicate = nullptr;
  state->other.reset();
  state->executing = true;
  state->leaf.resume();
  state->executing = false;
  if (state->root.Done() || state->stopRequested) state->Kill();
}

void SequenceRunner::Tick() {
  ++m_ticking;
  // Sequences started during the pass are already past their first step; they wait a frame.
  const size_t n = m_states.size();
  for (size_t i = 0; i < n; ++i) {
    // The copy keeps the state alive and stays valid when a sequence started during this step
    // makes the vector reallocate.
    std::shared_ptr<SequenceState> s = m_states[i];
    if (!s->running) continue;
    // Tested before Ready, so a predicate is not called once its owner is gone.
    if (s->OwnerGone()) {
      s->Kill();
      continue;
    }
    if (s->Ready()) Resume(s);
  }
  --m_ticking;
  if (m_ticking == 0) std::erase_if(m_states, [](const auto& s) { return !s->running; });
}

void SequenceRunner::StopAll() {
  // Killing may run destructors that start or stop other sequences; work on a copy.
  auto states = m_states;
  // A sequence in the middle of its step is passed over, because Kill would destroy the frame
  // being executed.
  for (auto& s : states)
    if (s->running && !s->executing) s->Kill();
  // During a pass the list keeps its length: the pass walks it by index and sweeps it at the end.
  if (m_ticking == 0) std::erase_if(m_states, [](const auto& s) { return !s->running; });
}

void SequenceRunner::StopAllOwnedBy(const SceneObject* owner) {
  auto life = owner->Life().lock();
  // Stopping may run destructors that start or stop other sequences; work on a copy.
  auto states = m_states;
  for (auto& s : states) {
    if (!s->running || !s->hasOwner) continue;
    // Owners are matched by life token, not by address. Going through Stop lets a sequence call
    // this for its own owner: it ends at its next suspension.
    if (s->owner.lock() == life) SequenceHandle(s).Stop();
  }
}

int SequenceRunner::RunningCount() const {
  // Stopped entries can stay listed until the next sweep, so the list's size would be too high.
  int c = 0;
  for (const auto& s : m_states) c += s->running ? 1 : 0;
  return c;
}

SequenceHandle StartSequence(SceneObject* owner, Sequence sequence) {
  SequenceRunner* r = SequenceRunner::Current();
  if (!r) {
    Log::Error("StartSequence with no running engine");
    return {};
  }
  return r->Start(owner, std::move(sequence));
}

SequenceHandle StartSequence(Component* owner, Sequence sequence) {
  // A null component starts a sequence without an owner, which no object's destruction will end.
  return StartSequence(owner ? owner->GetSceneObject() : nullptr, std::move(sequence));
}

SequenceHandle StartSequence(Sequence sequence) { return StartSequence(static_cast<SceneObject*>(nullptr), std::move(sequence)); }

namespace {
// The parameters are taken by value and so live in the coroutine frame; references could dangle
// once the caller returns.
Sequence CoDelayed(float delay, std::function<void()> action, bool realtime) {
  if (realtime) co_await WaitForSecondsRealtime(delay);
  else co_await WaitForSeconds(delay);
  if (action) action();
}

// Keeps a steady schedule (start + k × interval), so calls do not drift by a frame each time.
Sequence CoPeriodic(float interval, std::function<void()> action, bool realtime) {
  auto now = [realtime] { return realtime ? Time::RealtimeSinceStartup() : Time::GetTime(); };
  double next = now() + interval;
  while (true) {
    // The predicate refers to locals of this frame, which is why Resume and Kill drop it first.
    co_await WaitUntil([&] { return now() >= next; });
    if (action) action();
    // With an interval of 0.5 from 10.0, a call made late at 10.6 is still followed by one due at
    // 11.0. Calls missed in a long stall are made up, not skipped.
    next += interval;
  }
}
}  // namespace

SequenceHandle DelayedCall(SceneObject* owner, float delaySeconds, std::function<void()> action, bool realtime) {
  return StartSequence(owner, CoDelayed(delaySeconds, std::move(action), realtime));
}

// The first call comes one interval after the start, and calls repeat until the handle is stopped,
// the owner goes away or the action throws.
SequenceHandle PeriodicCall(SceneObject* owner, float intervalSeconds, std::function<void()> action, bool realtime) {
  return StartSequence(owner, CoPeriodic(intervalSeconds, std::move(action), realtime));
}

}  // namespace engine
