// Turns its object about the view axis by each entry's spin, the shorter way round.
#pragma once

#include "engine/core/math.h"
#include "ui/ui_state_transition.h"

namespace Qel {

struct UISpinEntry : UITransitionEntry {
  float spinSpeed = 0.0f;  // degrees
  UISpinEntry() { transitionTime = 1.0f; }
  bool UsesTween() const override { return false; }
};

class UISpin : public UIStateTransitionOf<UISpinEntry> {
 public:
  bool AllowUnclampedProgress() const override { return true; }
  void OnAwake() override;
  void StartTransition() override {}
  void ApplyTransition(float progress) override;
  // The spin reduced into −180..180 degrees: 270 turns −90.
  static float ShorterTurn(float degrees);

 private:
  engine::Quat m_startRotation;
};

}  // namespace Qel
