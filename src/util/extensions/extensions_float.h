// Helpers on single floats, called as ExtensionsFloat::Map(v, 0, 10, 0, 1), with the numeric
// conventions the whole game leans on.
#pragma once

#include <cmath>
#include <concepts>

#include "engine/core/math.h"

namespace Qel {

// A map clamps its input unless it is unbounded, a wrap is half-open, smoothing is a retention per
// 1/60 s so it does not depend on the frame rate, halves round away from zero, and the random
// shortcuts draw from the engine's global generator.
class ExtensionsFloat {
 public:
  static constexpr float FULL_REVOLUTION = 360.0f;  // degrees
  static constexpr float HALF_REVOLUTION = 180.0f;  // degrees
  static constexpr float FLOAT_ERROR = 1e-6f;

  // v + (target − v) × p; p is not clamped.
  static float Lerp(float v, float target, float p) { return v + (target - v) * p; }
  // Slow at both ends: p is eased through half a cosine wave.
  static float LerpHalfCos(float v, float target, float p) {
    return v + (target - v) * (std::cos(engine::PI * p + engine::PI) + 1.0f) / 2.0f;
  }
  static float ToRadians(float v) { return v * engine::PI / 180.0f; }
  static float ToDegrees(float v) { return v * 180.0f / engine::PI; }
  // Truncated towards zero; values beyond the int range stop at its ends and NaN gives 0.
  static int ToInt(float v);
  static engine::Vec2 ToVector2(float v) { return {v, v}; }
  static float Squared(float v) { return v * v; }
  static float Abs(float v) { return std::fabs(v); }
  static float ToPowerOf(float v, float e) { return std::pow(v, e); }
  // 1 for zero and above, −1 below.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  // Halves round away from zero: 2.5 gives 3, −2.5 gives −3.
  static int RoundToClosestInt(float v);
  // (cos v°, sin v°): 0 gives (1, 0), 90 gives (0, 1).
  static engine::Vec2 DegreesToVector(float v) {
    float r = v * engine::DEG2RAD;
    return {std::cos(r), std::sin(r)};
  }
  // Moves towards target keeping `smoothing` (0..1) of the remaining distance per 1/60 s of dt
  // (seconds); the step factor is clamped to 0..1, so it never overshoots.
  static float DampToTarget(float v, float target, float smoothing, float dt) {
    return v + (target - v) * engine::Clamp01(1.0f - std::pow(smoothing, 60.0f * dt));
  }
  // Brings v into [min, max): bounds swapped when min > max, equal bounds give min, otherwise the
  // width is added while v < min and taken off while v >= max. Infinite values give min.
  static float Wrap(float v, float min, float max);
  // The upper bound is tested first: max when v > max, else min when v < min, else v.
  static float Clamp(float v, float min, float max) { return v > max ? max : (v < min ? min : v); }
  static float ClampToCeiling(float v, float ceiling) { return v > ceiling ? ceiling : v; }
  static float ClampToFloor(float v, float floor) { return v < floor ? floor : v; }
  // 0..1 within the range; the bounds must differ.
  static float NormaliseFromRange(float v, float min, float max) { return (Clamp(v, min, max) - min) / (max - min); }
  // Never leaves the output range; a reversed output range maps downwards.
  static float Map(float v, float inputMin, float inputMax, float outPutMin, float outputMax) {
    return outPutMin + (outputMax - outPutMin) * NormaliseFromRange(v, inputMin, inputMax);
  }
  // Extrapolates beyond the input range.
  static float MapUnbounded(float v, float inputMin, float inputMax, float outPutMin, float outputMax) {
    return outPutMin + (outputMax - outPutMin) * (v - inputMin) / (inputMax - inputMin);
  }
  // v clamped to the input range, brought to t in 0..1, then easeFunc(outPutMin, outputMax, t),
  // an easing curve of (start, end, t) such as engine::Easing::Evaluate with its kind bound.
  template <typename EaseFunc>
    requires std::invocable<EaseFunc&, float, float, float>
  static float Map(float v, float inputMin, float inputMax, float outPutMin, float outputMax, EaseFunc&& easeFunc) {
    float t = (Clamp(v, inputMin, inputMax) - inputMin) / (inputMax - inputMin);
    return static_cast<float>(easeFunc(outPutMin, outputMax, t));
  }

  // True when a uniform draw in [0, 1) is below v: 0 never, 1 always.
  static bool FractionChance(float v);
  // v + u × range with u from the global generator (0..1).
  static float PlusRandomAmount(float v, float range);
  // Uniform within v ± range.
  static float PlusMinusRandomAmount(float v, float range);
};

}  // namespace Qel
