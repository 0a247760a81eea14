// Owns the game's time scale: named slow-down contexts times an optional slow-motion curve set the
// engine's time scale and fixed physics step once a frame. The time manager holds the one instance.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/animation_curve.h"
#include "engine/core/json_record.h"

namespace Qel {

// Contexts in use: "pause" (0 while paused, 1 otherwise) and "prizeMachine" (0.2 during the
// machine's slow sequence, released afterwards).
class SlowMoControl {
 public:
  // One context's multiplier on the time scale.
  struct TimeScaleMod {
    float mod = 1.0f;  // 0 stops time, 1 leaves it alone
    std::string context;
  };

  // A short effect that gives a time-scale factor over its duration, by progress 0..1.
  class SlowMoEffectBase {
   public:
    virtual ~SlowMoEffectBase() = default;
    // Adds the (unscaled) frame time; the factor at the new progress while the effect lasts,
    // −1 once its duration has run out.
    float GetSlomo(float unscaledDeltaTime);

    float m_life = 0.0f;       // seconds elapsed
    float m_duration = 0.1f;   // seconds; usually a few tenths

   protected:
    virtual float InternalGetSlomo(float prog) const { return 1.0f; }
  };

  // The factor read from an authored curve over progress 0..1.
  class SlowMoCurve : public SlowMoEffectBase {
   public:
    engine::AnimationCurve m_curve;

    ENGINE_JSON_RECORD(SlowMoCurve, m_duration, m_curve)

   protected:
    float InternalGetSlomo(float prog) const override { return m_curve.Evaluate(prog); }
  };

  // Empties the mods and takes the engine's current time scale and fixed step as the bases.
  void Init();
  // The first mod of that context takes the value; without one a mod is added.
  void SetTimeScaleMod(const std::string& context, float mod);
  // Removes every mod of that context.
  void ReleaseTimeScaleMod(const std::string& context);
  // The product of all mods; 1 with none.
  float GetCumulativeMod() const;
  // Removes every mod.
  void ResetTimeScale();
  // Starts the effect from its beginning; the control keeps its own copy. Null logs
  // "Missing slomo param!" and changes nothing.
  void DoSloMo(const SlowMoCurve* curve);
  // Once a frame: effect factor × mods (floored at 0) times the bases go to the engine.
  void UpdateTimeScale();

  const std::optional<SlowMoCurve>& CurrentEffect() const { return m_currentEffect; }
  const std::vector<TimeScaleMod>& TimeScaleMods() const { return m_timescaleMods; }
  float TimeScaleBase() const { return m_timeScaleBase; }
  float FixedTimestepBase() const { return m_fixedTimestepBase; }

 private:
  // The running effect's factor this frame; ends the effect (factor 1) when it is over or
  // gives a factor that is negative or not a number.
  float AdvanceEffect(float unscaledDeltaTime);

  std::optional<SlowMoCurve> m_currentEffect;
  float m_realTime = 0.0f;             // real seconds since start at the last update
  float m_timeScaleBase = 1.0f;        // engine time scale at Init
  float m_fixedTimestepBase = 1.0f / 60.0f;  // seconds; engine fixed step at Init, usually 1/60
  float m_timeScaleMultiplier = 1.0f;  // kept for authored data; not applied
  std::vector<TimeScaleMod> m_timescaleMods;
};

}  // namespace Qel
