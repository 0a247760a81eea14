// Robert Penner's easing equations, as (start, end, t) with t in 0..1. Back curves take an overshoot
// (1 = the classic 1.70158); elastic curves use period 0.3 and take the overshoot as amplitude factor.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBounce, OutBounce, InOutBounce,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
};

namespace Easing {
// t is used as given (callers clamp); every curve gives `start` at 0 and `end` at 1.
float Evaluate(Ease ease, float start, float end, float t, float overshoot = 1.0f);
}  // namespace Easing

}  // namespace engine
