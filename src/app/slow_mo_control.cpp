// The time-scale product and its hand-over to the engine clock.
#include "app/slow_mo_control.h"

#include <algorithm>

#include "engine/core/time.h"
#include "app/logging.h"

namespace Qel {

float SlowMoControl::SlowMoEffectBase::GetSlomo(float unscaledDeltaTime) {
  // Time is added before the test, so a 0.5 s effect at 0.25 s frames gives progress 0.5, then -1.
  m_life += unscaledDeltaTime;
  if (m_life < m_duration) return InternalGetSlomo(m_life / m_duration);
  return -1.0f;
}

void SlowMoControl::Init() {
  m_timescaleMods.clear();
  // Call this at normal speed: UpdateTimeScale writes these same two engine values, so slowed ones
  // would become the bases.
  m_timeScaleBase = engine::Time::TimeScale();
  m_fixedTimestepBase = engine::Time::FixedDeltaTime();
}

void SlowMoControl::SetTimeScaleMod(const std::string& context, float mod) {
  for (TimeScaleMod& m : m_timescaleMods) {
    if (m.context == context) {
      m.mod = mod;
      return;
    }
  }
  m_timescaleMods.push_back({mod, context});
}

void SlowMoControl::ReleaseTimeScaleMod(const std::string& context) {
  std::erase_if(m_timescaleMods, [&](const TimeScaleMod& m) { return m.context == context; });
}

float SlowMoControl::GetCumulativeMod() const {
  float product = 1.0f;
  for (const TimeScaleMod& m : m_timescaleMods) product *= m.mod;
  return product;
}

// A running effect carries on, and the engine sees the change only at the next UpdateTimeScale.
void SlowMoControl::ResetTimeScale() { m_timescaleMods.clear(); }

void SlowMoControl::DoSloMo(const SlowMoCurve* curve) {
  if (!curve) {
    Logging::LogError("Missing slomo param!");
    return;
  }
  m_currentEffect = *curve;
  // The copy brings the source's elapsed time with it, so it is cleared to start at progress 0.
  m_currentEffect->m_life = 0.0f;
}

float SlowMoControl::AdvanceEffect(float unscaledDeltaTime) {
  if (!m_currentEffect) return 1.0f;
  const float factor = m_currentEffect->GetSlomo(unscaledDeltaTime);
  if (factor >= 0.0f) return factor;  // false for NaN as well
  m_currentEffect.reset();
  return 1.0f;
}

void SlowMoControl::UpdateTimeScale() {
  m_realTime = static_cast<float>(engine::Time::RealtimeSinceStartup());
  // Unscaled time keeps the effect running down even while a mod of 0 stops the game. Effect 0.5
  // with mod 0.2 gives 0.1.
  float a = AdvanceEffect(engine::Time::UnscaledDeltaTime()) * GetCumulativeMod();
  if (!(a > 0.0f)) a = 0.0f;  // negative and NaN stop time rather than reach the engine
  // Scaling the stored bases, not the engine's current values, keeps a slow-down from compounding
  // every frame.
  engine::Time::SetTimeScale(a * m_timeScaleBase);
  engine::Time::SetFixedDeltaTime(a * m_fixedTimestepBase);
}

}  // namespace Qel
