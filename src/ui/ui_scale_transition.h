// Scales its object towards each entry's scale.
#pragma once

#include "engine/core/math.h"
#include "ui/ui_state_transition.h"

namespace Qel {

struct UIScaleEntry : UITransitionEntry {
  engine::Vec3 scale = engine::Vec3::One();
  // When set, the transition starts from the scale below instead of the current one, so the object
  // jumps to it first.
  bool useImplicitStartScale = false;
  engine::Vec3 imlplicitStartScale = engine::Vec3::One();
};

class UIScaleTransition : public UIStateTransitionOf<UIScaleEntry> {
 public:
  void OnAwake() override;
  void StartTransition() override;
  void ApplyTransition(float progress) override;

 private:
  engine::Vec3 m_startScale = engine::Vec3::One();
  // Read from the object once on waking and then updated only by ApplyTransition.
  engine::Vec3 m_currentScale = engine::Vec3::One();
};

}  // namespace Qel
