// Frame and physics timing: scaled and unscaled frame time, the global time scale and the fixed
// physics step. The engine's frame loop writes these; everything else reads them.
#pragma once

namespace engine {

class Time {
 public:
  static constexpr float BASE_FIXED_DELTA_TIME = 1.0f / 60.0f;  // seconds
  static constexpr float MAXIMUM_DELTA_TIME = 1.0f / 3.0f;      // seconds; longer frames are cut

  // Scaled frame time in seconds (the fixed step while inside a fixed step).
  static float DeltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
  static float UnscaledDeltaTime() { return s_unscaledDeltaTime; }
  static float TimeScale() { return s_timeScale; }
  static void SetTimeScale(float scale) { s_timeScale = scale < 0.0f ? 0.0f : scale; }
  // Length of one physics step in seconds, usually 1/60; 0 runs no physics steps at all.
  static float FixedDeltaTime() { return s_fixedDeltaTime; }
  static void SetFixedDeltaTime(float seconds) { s_fixedDeltaTime = seconds < 0.0f ? 0.0f : seconds; }
  // Scaled seconds since start.
  static double GetTime() { return s_time; }
  static double UnscaledTime() { return s_unscaledTime; }
  static double FixedTime() { return s_fixedTime; }
  // Real seconds since start (under the fixed clock: frames × 1/60).
  static double RealtimeSinceStartup() { return s_realtime; }
  static long long FrameCount() { return s_frameCount; }
  static bool InFixedStep() { return s_inFixedStep; }

  // Back to the start-up values; the engine calls this when it is made.
  static void Reset();

 private:
  friend class Engine;
  static float s_deltaTime;
  static float s_unscaledDeltaTime;
  static float s_timeScale;
  static float s_fixedDeltaTime;
  static double s_time;
  static double s_unscaledTime;
  static double s_fixedTime;
  static double s_realtime;
  static long long s_frameCount;
  static bool s_inFixedStep;
};

}  // namespace engine
