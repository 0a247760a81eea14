// The tween engine: value tweens through setters with Penner easing, delays, update and completion
// callbacks, kill/pause/resume by target, and tweens that ignore the time scale (for UI while paused).
// Tweens on a scene object die with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/easing.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"

namespace engine {

class TweenEngine;
struct TweenRecord;

// A handle to a tween; every call on a tween that has ended does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenRecord* record, uint32_t generation) : m_record(record), m_generation(generation) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetOvershoot(float overshoot);
  // A custom curve from linear progress (0..1) to eased fraction; replaces the ease.
  TweenHandle& SetCurve(std::function<float(float)> curve);
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetIgnoreTimeScale(bool ignore = true);
  // Called after every step with the linear progress 0..1.
  TweenHandle& OnUpdate(std::function<void(float)> onUpdate);
  TweenHandle& OnComplete(std::function<void()> onComplete);

  bool IsRunning() const;
  void Kill(bool callOnComplete = false);
  void Pause();
  void Resume();
  uint32_t Id() const;

 private:
  TweenRecord* Live() const;
  TweenRecord* m_record = nullptr;
  uint32_t m_generation = 0;
};

class TweenEngine {
 public:
  TweenEngine();
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;
  static TweenEngine* Current();

  // The target is a key for Kill/Pause/Resume; a scene object target also ends the tween when the
  // object is destroyed. `step` gets the eased fraction 0..1 (beyond for back and elastic curves).
  TweenHandle Start(const void* target, float duration, std::function<void(float)> step);
  TweenHandle Start(SceneObject* target, float duration, std::function<void(float)> step);

  TweenHandle Value(const void* target, float from, float to, float duration, std::function<void(float)> setter);
  TweenHandle Value(SceneObject* target, float from, float to, float duration, std::function<void(float)> setter);
  TweenHandle Value(SceneObject* target, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter);
  TweenHandle Value(SceneObject* target, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter);
  TweenHandle Value(SceneObject* target, Rgba from, Rgba to, float duration, std::function<void(Rgba)> setter);

  // Shortcuts on a scene object's transform; the start value is read when the tween is made.
  TweenHandle Move(SceneObject* target, Vec3 to, float duration);
  TweenHandle MoveLocal(SceneObject* target, Vec3 to, float duration);
  TweenHandle Scale(SceneObject* target, Vec3 to, float duration);
  TweenHandle RotateLocal(SceneObject* target, Vec3 toEulerDegrees, float duration);

  // Calls `action` after `delaySeconds`; a target (may be null) lets Kill cancel it.
  TweenHandle DelayedCall(const void* target, float delaySeconds, std::function<void()> action);
  TweenHandle DelayedCall(SceneObject* target, float delaySeconds, std::function<void()> action);

  int Kill(const void* target, bool callOnComplete = false);
  void Pause(const void* target);
  void Resume(const void* target);
  bool IsTweening(const void* target) const;
  int RunningCount() const;
  void KillAll();

  // One step: scaled tweens advance by `deltaTime`, the others by `unscaledDeltaTime` (seconds).
  void Tick(float deltaTime, float unscaledDeltaTime);

 private:
  friend class TweenHandle;
  TweenRecord* Allocate();
  void Finish(TweenRecord* r, bool callOnComplete);
  void Compact();

  std::vector<std::unique_ptr<TweenRecord>> m_storage;
  std::vector<TweenRecord*> m_free;
  std::vector<TweenRecord*> m_active;
  int m_ticking = 0;
  bool m_needsCompact = false;
  TweenEngine* m_previous = nullptr;
};

// The tween engine of the running engine.
TweenEngine& Tweens();

}  // namespace engine
