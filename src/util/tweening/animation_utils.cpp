// The EaseKind table onto the engine curves, and the stepped-progress staircase.
#include "util/tweening/animation_utils.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "app/logging.h"

namespace Qel {

namespace {

using engine::Ease;

// Kinds below 2 have no entry in EASES, so a kind's index is its value minus 2: kind 2 reads entry
// 0 and kind 31 reads entry 29.
constexpr int FIRST_EASED_KIND = 2;
constexpr int LAST_EASED_KIND = 31;
constexpr int LAST_PLAIN_KIND = 25;  // the last kind without an overshoot

// Kinds 2..31 in order. The quad pair is out first then in; every other family is in, out, in-out.
constexpr std::array<Ease, LAST_EASED_KIND - FIRST_EASED_KIND + 1> EASES = {
    Ease::OutQuad,    Ease::InQuad,    Ease::InOutQuad,    Ease::InCubic,   Ease::OutCubic,
    Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,     Ease::InOutQuart, Ease::InQuint,
    Ease::OutQuint,   Ease::InOutQuint, Ease::InSine,      Ease::OutSine,   Ease::InOutSine,
    Ease::InExpo,     Ease::OutExpo,   Ease::InOutExpo,    Ease::InCirc,    Ease::OutCirc,
    Ease::InOutCirc,  Ease::InBounce,  Ease::OutBounce,    Ease::InOutBounce, Ease::InBack,
    Ease::OutBack,    Ease::InOutBack, Ease::InElastic,    Ease::OutElastic, Ease::InOutElastic};

}  // namespace

std::optional<engine::Ease> AnimationUtils::ToEase(EaseKind kind) {
  const int value = static_cast<int>(kind);
  if (value < FIRST_EASED_KIND || value > LAST_EASED_KIND) return std::nullopt;
  return EASES[value - FIRST_EASED_KIND];
}

float AnimationUtils::Linear(float start, float end, float progress) {
  return start + (end - start) * engine::Clamp01(progress);
}

float AnimationUtils::DoTweenFunc(EaseKind kind, float start, float end, float progress, float overshoot) {
  if (std::optional<Ease> ease = ToEase(kind)) return engine::Easing::Evaluate(*ease, start, end, progress, overshoot);
  return Linear(start, end, progress);
}

AnimationUtils::TweenFunc AnimationUtils::ToTweenFunc(EaseKind kind) {
  const int value = static_cast<int>(kind);
  if (value == static_cast<int>(EaseKind::linear)) return &AnimationUtils::Linear;
  // Kind 0 is logged here, although DoTweenFunc takes it as linear silently.
  if (value < FIRST_EASED_KIND || value > LAST_PLAIN_KIND) {
    Logging::LogError("ToTweenFunc " + EaseKindName(kind) + " Not supported in this signature");
    return &AnimationUtils::Linear;
  }
  // The checks above leave only kinds 2 to 25, so ToEase has a curve to dereference.
  const Ease ease = *ToEase(kind);
  return [ease](float start, float end, float progress) { return engine::Easing::Evaluate(ease, start, end, progress); };
}

float AnimationUtils::GetSteppedProgress(float p, int steps, float stepTransition, EaseKind kind,
                                         SteppedProgressOptionFlags flags, float overshoot) {
  const bool flipFlop = HasFlag(flags, SteppedProgressOptionFlags::FLIP_FLOP);
  // At least one step keeps the division below finite; flip-flop doubles the count so that climb
  // and descent each get `steps` levels.
  const int n = std::max(steps, 1) * (flipFlop ? 2 : 1);
  const float w = 1.0f / static_cast<float>(n);
  // Exactly 1 is not wrapped, so a plain staircase ends on 1 instead of dropping back to 0.
  if (p > 1.0f) p -= std::floor(p);
  const float k = std::trunc(p * static_cast<float>(n));
  float v = k * w;
  if (stepTransition > 0.0f) {
    // The riser fills the first `stepTransition` of a step, then the level holds. With 4 steps, a
    // transition of 0.5 and p = 0.3, k is 1 and rise is 0.4, easing from 0.25 towards 0.5; from p
    // = 0.375 it stays at 0.5.
    const float rise = std::min((p - k * w) * static_cast<float>(n) / stepTransition, 1.0f);
    v = DoTweenFunc(kind, k * w, (k + 1.0f) * w, rise, overshoot);
  }
  if (flipFlop) {
    // Stretches 0..1 to 0..2 and mirrors the upper half: 0.75 becomes 1.5, then 0.5. At p = 1 this
    // gives 0, matching the start of the period.
    v *= 2.0f;
    if (v > 1.0f) v = 2.0f - v;
  }
  return HasFlag(flags, SteppedProgressOptionFlags::CENTERED) ? v - 0.5f : v;
}

}  // namespace Qel
