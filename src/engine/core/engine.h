// The engine object and its frame loop. One frame:
//   input hook -> fixed steps (accumulator; none while the fixed step is 0) -> Update -> sequences
//   -> tweens -> LateUpdate -> render hook -> deferred destroys.
// The clock is real time (measured between frames) or a fixed 1/60 s per frame for headless runs.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/tween.h"

namespace engine {

enum class ClockMode { Real, Fixed };

class Engine {
 public:
  explicit Engine(ClockMode clock = ClockMode::Fixed);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  Scene& GetScene() { return *m_scene; }
  SequenceRunner& Sequences() { return *m_sequences; }
  TweenEngine& GetTweens() { return *m_tweens; }
  ClockMode Clock() const { return m_clock; }

  // Runs one frame with the engine's clock.
  void Frame();
  // Runs one frame of `unscaledSeconds` of real time (cut at Time::MAXIMUM_DELTA_TIME).
  void Frame(double unscaledSeconds);
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // Called at the start of each frame (input) and after LateUpdate (drawing).
  std::function<void()> inputHook;
  std::function<void()> renderHook;
  // Called after each fixed step's FixedUpdate (physics steps its world here).
  std::function<void()> fixedStepHook;

  // The application went to the background (false) or came back (true); raised by the runtime.
  engine::Event<bool> onFocusChanged;
  // The application is closing; raised once by the runtime before the engine goes away.
  engine::Event<> onQuit;
  void NotifyFocus(bool focused) { onFocusChanged.Invoke(focused); }
  void NotifyQuit() {
    if (m_quitNotified) return;
    m_quitNotified = true;
    onQuit.Invoke();
  }

  void RequestQuit() { m_quitRequested = true; }
  bool QuitRequested() const { return m_quitRequested; }

  // Fixed steps run in the last frame (tests and the frame-time report read it).
  int LastFixedSteps() const { return m_lastFixedSteps; }

 private:
  void RunFixedSteps();

  ClockMode m_clock;
  std::unique_ptr<Scene> m_scene;
  std::unique_ptr<SequenceRunner> m_sequences;
  std::unique_ptr<TweenEngine> m_tweens;
  double m_accumulator = 0.0;
  int m_lastFixedSteps = 0;
  bool m_quitRequested = false;
  bool m_quitNotified = false;
  bool m_firstFrame = true;
  std::chrono::steady_clock::time_point m_lastFrame;
  Engine* m_previous = nullptr;
};

}  // namespace engine
