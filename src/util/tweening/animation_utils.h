// Easing by EaseKind through the engine's Penner curves, and stepped progress (a staircase of levels
// with eased risers); UI state transitions and periodic movements run their progress through here.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/easing.h"
#include "util/tweening/ease_kind.h"

namespace Qel {

class AnimationUtils {
 public:
  // Bits for GetSteppedProgress; assets store the sum as an int (3 is both).
  enum class SteppedProgressOptionFlags : int {
    NONE = 0,
    CENTERED = 1,   // the result is shifted down by 0.5 (−0.5..0.5 instead of 0..1)
    FLIP_FLOP = 2,  // twice the levels, climbing to 1 and back down to 0 in one period
  };
  friend constexpr SteppedProgressOptionFlags operator|(SteppedProgressOptionFlags a, SteppedProgressOptionFlags b) {
    return static_cast<SteppedProgressOptionFlags>(static_cast<int>(a) | static_cast<int>(b));
  }
  static constexpr bool HasFlag(SteppedProgressOptionFlags flags, SteppedProgressOptionFlags flag) {
    return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
  }

  // An easing curve as (start, end, progress).
  using TweenFunc = std::function<float(float, float, float)>;

  // The curve `kind` from start to end at progress. Back curves scale their 1.70158 by the
  // overshoot, elastic curves (period 0.3) take it as their amplitude factor; kinds 0, 1 and any
  // value above 31 are linear with the progress clamped to 0..1 (other kinds use it as given).
  static float DoTweenFunc(EaseKind kind, float start, float end, float progress, float overshoot = 1.0f);

  // The curve as a function, for kinds 1 to 25 (the ones without an overshoot). Any other kind logs
  // "ToTweenFunc <name> Not supported in this signature" and gives the linear curve.
  static TweenFunc ToTweenFunc(EaseKind kind);

  // `progress` (periods; above 1 only the fraction counts) as one of max(steps, 1) levels, each
  // reached by easing with `kind` over `stepTransition` of a step (0 jumps), shaped by `flags`.
  static float GetSteppedProgress(float progress, int steps, float stepTransition, EaseKind kind,
                                  SteppedProgressOptionFlags flags, float overshoot = 1.0f);

  // The engine curve of kinds 2 to 31; none for the linear kinds and unknown values.
  static std::optional<engine::Ease> ToEase(EaseKind kind);

 private:
  static float Linear(float start, float end, float progress);
};

}  // namespace Qel
