// Timed sequences as C++20 coroutines. A sequence is a function returning engine::Sequence that
// co_awaits waits: WaitForSeconds (scaled time), WaitForSecondsRealtime, NextFrame, WaitUntil, a
// nested sequence (runs at once, in line) or the handle of another running sequence.
//
//   engine::Sequence CoBlink(SceneObject* o) {
//     o->SetActive(false);
//     co_await engine::WaitForSeconds(0.2f);
//     o->SetActive(true);
//   }
//   engine::StartSequence(owner, CoBlink(o));
//
// Coroutine parameters are copied into the sequence, references are not: pass by value.
// Every wait lasts at least until the next frame's sequence pass.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

namespace detail {
struct SequenceState;
}

class Sequence {
 public:
  struct promise_type {
    detail::SequenceState* state = nullptr;
    std::coroutine_handle<promise_type> continuation;
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : m_handle(h) {}
  Sequence(Sequence&& o) noexcept : m_handle(std::exchange(o.m_handle, nullptr)) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      m_handle = std::exchange(o.m_handle, nullptr);
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool Valid() const { return static_cast<bool>(m_handle); }
  bool Done() const { return !m_handle || m_handle.done(); }
  Handle GetHandle() const { return m_handle; }
  void Reset() {
    if (m_handle) m_handle.destroy();
    m_handle = nullptr;
  }

  // Awaiting a sequence runs it in line: the caller goes on when it ends.
  struct Awaiter {
    Sequence* child;
    bool await_ready() const noexcept { return child->Done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume();
  };
  Awaiter operator co_await() & { return Awaiter{this}; }
  Awaiter operator co_await() && { return Awaiter{this}; }

 private:
  Handle m_handle;
};

// A running sequence, as seen from outside.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<detail::SequenceState> state) : m_state(std::move(state)) {}
  bool IsRunning() const;
  // Stops it (a sequence stopping itself ends at its next wait).
  void Stop();
  explicit operator bool() const { return static_cast<bool>(m_state); }

  struct Awaiter {
    std::shared_ptr<detail::SequenceState> other;
    bool await_ready() const noexcept;
    void await_suspend(Sequence::Handle h);
    void await_resume() noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{m_state}; }

 private:
  std::shared_ptr<detail::SequenceState> m_state;
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;  // scaled seconds
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;  // real seconds, whatever the time scale
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;  // checked once a frame
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() noexcept {}
};

// Runs every live sequence once a frame, after Update.
class SequenceRunner {
 public:
  SequenceRunner();
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;
  static SequenceRunner* Current();

  // Starts at once (up to its first wait). With an owner, it stops when the owner is destroyed.
  SequenceHandle Start(SceneObject* owner, Sequence sequence);
  void Tick();
  // StopAll stops every running sequence but the one executing now; StopAllOwnedBy stops the
  // owner's, one executing now at its next wait. Sequences started meanwhile (by destructors in the
  // stopped frames) keep running. Both may be called from inside a sequence.
  void StopAll();
  void StopAllOwnedBy(const SceneObject* owner);
  int RunningCount() const;

 private:
  void Resume(const std::shared_ptr<detail::SequenceState>& state);
  std::vector<std::shared_ptr<detail::SequenceState>> m_states;
  SequenceRunner* m_previous = nullptr;
  int m_ticking = 0;
};

// The current engine's runner.
SequenceHandle StartSequence(SceneObject* owner, Sequence sequence);
SequenceHandle StartSequence(Component* owner, Sequence sequence);
SequenceHandle StartSequence(Sequence sequence);  // lives until it ends or is stopped

// Calls `action` once after `delaySeconds` (scaled, or real with `realtime`).
SequenceHandle DelayedCall(SceneObject* owner, float delaySeconds, std::function<void()> action, bool realtime = false);
// Calls `action` every `intervalSeconds`, first after one interval, until stopped or the owner goes.
SequenceHandle PeriodicCall(SceneObject* owner, float intervalSeconds, std::function<void()> action,
                            bool realtime = false);

}  // namespace engine
