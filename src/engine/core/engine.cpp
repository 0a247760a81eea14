// The frame loop.
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {
namespace {
Engine* s_current = nullptr;
constexpr int MAX_FIXED_STEPS_PER_FRAME = 8;  // a long frame catches up at most this far
}  // namespace

Engine::Engine(ClockMode clock) : m_clock(clock), m_previous(s_current) {
  Time::Reset();
  m_scene = std::make_unique<Scene>();
  m_sequences = std::make_unique<SequenceRunner>();
  m_tweens = std::make_unique<TweenEngine>();
  s_current = this;
}

Engine::~Engine() {
  // Sequences first: their frames may hold objects of the scene.
  m_sequences->StopAll();
  m_tweens->KillAll();
  m_scene->Clear();
  m_tweens.reset();
  m_sequences.reset();
  m_scene.reset();
  if (s_current == this) s_current = m_previous;
}

Engine* Engine::Current() { return s_current; }

void Engine::Frame() {
  if (m_clock == ClockMode::Fixed) {
    Frame(Time::BASE_FIXED_DELTA_TIME);
    return;
  }
  auto now = std::chrono::steady_clock::now();
  double dt = m_firstFrame ? Time::BASE_FIXED_DELTA_TIME : std::chrono::duration<double>(now - m_lastFrame).count();
  m_lastFrame = now;
  m_firstFrame = false;
  Frame(dt);
}

void Engine::Frame(double unscaledSeconds) {
  double real = std::max(0.0, unscaledSeconds);
  double dt = std::min(real, static_cast<double>(Time::MAXIMUM_DELTA_TIME));
  Time::s_frameCount++;
  Time::s_realtime += real;
  Time::s_unscaledDeltaTime = static_cast<float>(dt);
  Time::s_unscaledTime += dt;
  Time::s_deltaTime = static_cast<float>(dt * Time::s_timeScale);
  Time::s_time += Time::s_deltaTime;

  if (inputHook) inputHook();
  RunFixedSteps();
  m_scene->RunUpdate();
  m_sequences->Tick();
  m_tweens->Tick(Time::s_deltaTime, Time::s_unscaledDeltaTime);
  m_scene->RunLateUpdate();
  if (renderHook) renderHook();
  m_scene->ProcessDestroys();
}

void Engine::RunFixedSteps() {
  m_lastFixedSteps = 0;
  m_accumulator += Time::s_deltaTime;
  const double step = Time::s_fixedDeltaTime;
  if (step <= 0.0) {
    // No physics while the step is 0; scaled time that passes meanwhile is not owed later.
    m_accumulator = 0.0;
    return;
  }
  const double tolerance = step * 1e-4;  // 1/60 added up in doubles must still give one step a frame
  while (m_accumulator + tolerance >= step && m_lastFixedSteps < MAX_FIXED_STEPS_PER_FRAME) {
    m_accumulator -= step;
    Time::s_fixedTime += step;
    Time::s_inFixedStep = true;
    m_scene->RunFixedUpdate();
    if (fixedStepHook) fixedStepHook();
    Time::s_inFixedStep = false;
    ++m_lastFixedSteps;
  }
  if (m_lastFixedSteps == MAX_FIXED_STEPS_PER_FRAME) m_accumulator = std::min(m_accumulator, step);
}

}  // namespace engine
