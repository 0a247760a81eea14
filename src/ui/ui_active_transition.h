// Activates or deactivates its own object when a state's entry completes.
#pragma once

#include "engine/core/scene_object.h"
#include "ui/ui_state_transition.h"

namespace Qel {

struct UIActiveEntry : UITransitionEntry {
  bool isActive = true;
};

class UIActiveTransition : public UIStateTransitionOf<UIActiveEntry> {
 public:
  void StartTransition() override {}
  void ApplyTransition(float) override {}
  void TransitionComplete() override {
    const bool active = Current().isActive;
    UIStateTransition::TransitionComplete();
    GetSceneObject()->SetActive(active);
  }
};

}  // namespace Qel
