// Tween records live in stable storage and are reused; handles carry a generation so that a handle
// to an ended tween never touches its successor.
#include "engine/core/tween.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// Advances timed values: Tick takes each live record through its delay and duration, eases the
// fraction and passes it to the step function. Starting a tween takes a free record or a new one
// and returns a handle, whose calls do nothing once the tween has ended. Finish only marks a
// record dead and drops its functions; Compact later moves it from the active list to the free
// list, but not during a Tick, which walks the active list by index. Engines form a chain, each
// remembering the one that was current before it.
struct TweenRecord {
  TweenEngine* owner = nullptr;
  uint32_t generation = 0;
  uint32_t id = 0;
  bool alive = false;
  bool paused = false;
  bool ignoreTimeScale = false;
  const void* target = nullptr;
  std::weak_ptr<LifeToken> life;
  // Tells a tween without a life token from one whose token has expired.
  bool hasLife = false;
  float delay = 0.0f;
  float duration = 0.0f;
  float elapsed = 0.0f;
  Ease ease = Ease::Linear;
  float overshoot = 1.0f;
  std::function<float(float)> curve;
  std::function<void(float)> step;
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;
};

namespace {
TweenEngine* s_current = nullptr;
uint32_t s_nextId = 0;
}  // namespace

// A record outlives its tween and is reused, so alive alone is not enough: the generation shows
// whether it still serves the tween this handle was made for.
TweenRecord* TweenHandle::Live() const {
  return (m_record && m_record->alive && m_record->generation == m_generation) ? m_record : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* r = Live()) r->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::SetOvershoot(float overshoot) {
  if (auto* r = Live()) r->overshoot = overshoot;
  return *this;
}
TweenHandle& TweenHandle::SetCurve(std::function<float(float)> curve) {
  if (auto* r = Live()) r->curve = std::move(curve);
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto* r = Live()) r->delay = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
  if (auto* r = Live()) r->ignoreTimeScale = ignore;
  return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void(float)> onUpdate) {
  if (auto* r = Live()) r->onUpdate = std::move(onUpdate);
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> onComplete) {
  if (auto* r = Live()) r->onComplete = std::move(onComplete);
  return *this;
}
bool TweenHandle::IsRunning() const { return Live() != nullptr; }
uint32_t TweenHandle::Id() const { return Live() ? m_record->id : 0; }

void TweenHandle::Kill(bool callOnComplete) {
  TweenRecord* r = Live();
  if (!r) return;
  r->owner->Finish(r, callOnComplete);
  if (r->owner->m_ticking == 0) r->owner->Compact();
}
void TweenHandle::Pause() {
  if (auto* r = Live()) r->paused = true;
}
void TweenHandle::Resume() {
  if (auto* r = Live()) r->paused = false;
}

TweenEngine::TweenEngine() : m_previous(s_current) { s_current = this; }
TweenEngine::~TweenEngine() {
  if (s_current == this) s_current = m_previous;
}
TweenEngine* TweenEngine::Current() { return s_current; }

TweenEngine& Tweens() {
  if (s_current) return *s_current;
  // Its constructor registers it as current, so later calls find it there and an engine made
  // afterwards keeps it as its previous one.
  static TweenEngine fallback;  // only when no engine runs, so calls never crash
  return fallback;
}

TweenRecord* TweenEngine::Allocate() {
  TweenRecord* r;
  if (!m_free.empty()) {
    r = m_free.back();
    m_free.pop_back();
  } else {
    // Held by pointer so that records keep their address when the vector grows.
    m_storage.push_back(std::make_unique<TweenRecord>());
    r = m_storage.back().get();
  }
  // The count goes on across reuse: a record at generation 3 comes back as 4, and handles holding
  // 3 stop matching.
  uint32_t gen = r->generation + 1;
  *r = TweenRecord{};
  r->generation = gen;
  r->owner = this;
  r->id = ++s_nextId;
  r->alive = true;
  m_active.push_back(r);
  return r;
}

TweenHandle TweenEngine::Start(const void* target, float duration, std::function<void(float)> step) {
  TweenRecord* r = Allocate();
  r->target = target;
  r->duration = std::max(0.0f, duration);
  r->step = std::move(step);
  return TweenHandle(r, r->generation);
}

TweenHandle TweenEngine::Start(SceneObject* target, float duration, std::function<void(float)> step) {
  // The cast selects the const void* overload; without it this function would call itself.
  TweenHandle h = Start(static_cast<const void*>(target), duration, std::move(step));
  if (target) {
    // Allocate appends, so the tween just made is the last one.
    TweenRecord* r = m_active.back();
    r->life = target->Life();
    r->hasLife = true;
  }
  return h;
}

namespace {
// A step that lerps from `from` to `to` by the eased fraction and hands the value to the setter.
template <typename V>
std::function<void(float)> LerpStep(V from, V to, std::function<void(V)> setter) {
  // A fraction above 1 goes past the end: from 10 to 20, 1.1 gives 21.
  return [=, s = std::move(setter)](float f) { s(from + (to - from) * f); };
}
}  // namespace

TweenHandle TweenEngine::Value(const void* target, float from, float to, float duration,
                               std::function<void(float)> setter) {
  return Start(target, duration, LerpStep(from, to, std::move(setter)));
}
TweenHandle TweenEngine::Value(SceneObject* target, float from, float to, float duration,
                               std::function<void(float)> setter) {
  return Start(target, duration, LerpStep(from, to, std::move(setter)));
}
TweenHandle TweenEngine::Value(SceneObject* target, Vec2 from, Vec2 to, float duration,
                               std::function<void(Vec2)> setter) {
  return Start(target, duration, LerpStep(from, to, std::move(setter)));
}
TweenHandle TweenEngine::Value(SceneObject* target, Vec3 from, Vec3 to, float duration,
                               std::function<void(Vec3)> setter) {
  return Start(target, duration, LerpStep(from, to, std::move(setter)));
}
TweenHandle TweenEngine::Value(SceneObject* target, Rgba from, Rgba to, float duration,
                               std::function<void(Rgba)> setter) {
  return Start(target, duration, LerpStep(from, to, std::move(setter)));
}

TweenHandle TweenEngine::Move(SceneObject* target, Vec3 to, float duration) {
  // The start is read now, so a delayed tween begins from this position even if the object moves
  // during the delay.
  Vec3 from = target->GetTransform().Position();
  return Value(target, from, to, duration, [target](Vec3 v) { target->GetTransform().SetPosition(v); });
}
TweenHandle TweenEngine::MoveLocal(SceneObject* target, Vec3 to, float duration) {
  Vec3 from = target->GetTransform().LocalPosition();
  return Value(target, from, to, duration, [target](Vec3 v) { target->GetTransform().SetLocalPosition(v); });
}
TweenHandle TweenEngine::Scale(SceneObject* target, Vec3 to, float duration) {
  Vec3 from = target->GetTransform().LocalScale();
  return Value(target, from, to, duration, [target](Vec3 v) { target->GetTransform().SetLocalScale(v); });
}
TweenHandle TweenEngine::RotateLocal(SceneObject* target, Vec3 toEulerDegrees, float duration) {
  Quat from = target->GetTransform().LocalRotation();
  Quat to = Quat::Euler(toEulerDegrees);
  return Start(target, duration, [=](float f) { target->GetTransform().SetLocalRotation(Quat::Slerp(from, to, f)); });
}

TweenHandle TweenEngine::DelayedCall(const void* target, float delaySeconds, std::function<void()> action) {
  // With no duration the tween completes in the pass that uses up the delay, and OnComplete runs
  // the action. Killing it without callOnComplete drops the action.
  TweenHandle h = Start(target, 0.0f, nullptr);
  h.SetDelay(delaySeconds).OnComplete(std::move(action));
  return h;
}
TweenHandle TweenEngine::DelayedCall(SceneObject* target, float delaySeconds, std::function<void()> action) {
  TweenHandle h = Start(target, 0.0f, nullptr);
  h.SetDelay(delaySeconds).OnComplete(std::move(action));
  return h;
}

void TweenEngine::Finish(TweenRecord* r, bool callOnComplete) {
  // Taken out before the clearing below and called last, so the callback sees the tween as ended
  // and may start another.
  std::function<void()> done = callOnComplete ? std::move(r->onComplete) : nullptr;
  r->alive = false;
  r->step = nullptr;
  r->onUpdate = nullptr;
  r->onComplete = nullptr;
  r->curve = nullptr;
  m_needsCompact = true;
  if (done) done();
}

int TweenEngine::Kill(const void* target, bool callOnComplete) {
  int killed = 0;
  // Indexed, because a completion callback may start tweens and so move the array.
  for (size_t i = 0; i < m_active.size(); ++i) {
    TweenRecord* r = m_active[i];
    if (r->alive && r->target == target) {
      Finish(r, callOnComplete);
      ++killed;
    }
  }
  if (m_ticking == 0) Compact();
  return killed;
}

void TweenEngine::Pause(const void* target) {
  for (TweenRecord* r : m_active)
    if (r->alive && r->target == target) r->paused = true;
}
void TweenEngine::Resume(const void* target) {
  for (TweenRecord* r : m_active)
    if (r->alive && r->target == target) r->paused = false;
}
bool TweenEngine::IsTweening(const void* target) const {
  return std::any_of(m_active.begin(), m_active.end(), [&](TweenRecord* r) { return r->alive && r->target == target; });
}
int TweenEngine::RunningCount() const {
  return static_cast<int>(std::count_if(m_active.begin(), m_active.end(), [](TweenRecord* r) { return r->alive; }));
}
void TweenEngine::KillAll() {
  for (size_t i = 0; i < m_active.size(); ++i)
    if (m_active[i]->alive) Finish(m_active[i], false);
  if (m_ticking == 0) Compact();
}

// Shifts live records down in order: live, dead, live becomes two live ones, and the dead one can
// be reused.
void TweenEngine::Compact() {
  if (!m_needsCompact) return;
  size_t w = 0;
  for (size_t i = 0; i < m_active.size(); ++i) {
    TweenRecord* r = m_active[i];
    if (r->alive) m_active[w++] = r;
    else m_free.push_back(r);
  }
  m_active.resize(w);
  m_needsCompact = false;
}

void TweenEngine::Tick(float deltaTime, float unscaledDeltaTime) {
  ++m_ticking;
  const size_t n = m_active.size();  // tweens made during the pass start next pass
  for (size_t i = 0; i < n; ++i) {
    TweenRecord* r = m_active[i];
    if (!r->alive) {
      m_needsCompact = true;
      continue;
    }
    // Checked before the step, because the Move and Scale steps hold a plain pointer to the
    // target. No completion callback is called.
    if (r->hasLife) {
      auto life = r->life.lock();
      if (!life || life->destroyPending) {
        Finish(r, false);
        continue;
      }
    }
    if (r->paused) continue;
    float dt = r->ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    // With a time step of 0 the delay stands still too, and a tween of no length does not
    // complete.
    if (dt <= 0.0f) continue;
    if (r->delay > 0.0f) {
      // The rest of the frame counts towards the tween: a delay of 0.03 and a step of 0.05 leave
      // 0.02 for elapsed.
      float used = std::min(r->delay, dt);
      r->delay -= used;
      dt -= used;
      if (r->delay > 0.0f) continue;
    }
    r->elapsed += dt;
    // A zero duration must not be divided by and counts as complete.
    float t = r->duration > 0.0f ? std::min(r->elapsed / r->duration, 1.0f) : 1.0f;
    float f = r->curve ? r->curve(t) : Easing::Evaluate(r->ease, 0.0f, 1.0f, t, r->overshoot);
    // Built-in easing ends on exactly 1, while a curve's own last value is used and may differ.
    if (r->step) r->step(t >= 1.0f && !r->curve ? 1.0f : f);
    // The step may have killed this tween. Its record is not reused until the pass is over, so
    // alive is still its own.
    if (r->alive && r->onUpdate) r->onUpdate(t);
    if (r->alive && t >= 1.0f) Finish(r, true);
  }
  --m_ticking;
  if (m_ticking == 0) Compact();
}

}  // namespace engine
