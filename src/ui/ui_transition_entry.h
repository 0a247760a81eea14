// One entry of a state transition: the state it answers, how long it takes, and its easing.
#pragma once

#include "ui/ui_element_state.h"
#include "util/tweening/animation_utils.h"
#include "util/tweening/ease_kind.h"

namespace Qel {

struct UITransitionEntry {
  UIElementState state;
  float transitionTime = 0.0f;  // seconds
  EaseKind curve = EaseKind::linear;
  float overshoot = 1.0f;       // for the back and elastic curves

  virtual ~UITransitionEntry() = default;
  virtual bool UsesTween() const { return true; }
  // The progress shaped by the curve; entries without easing give it back unchanged.
  float GetTweenedProgress(float progress, bool allowUnclamped) const {
    if (!UsesTween()) return progress;
    if (!allowUnclamped) progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
    return AnimationUtils::DoTweenFunc(curve, 0.0f, 1.0f, progress, overshoot);
  }
};

}  // namespace Qel
