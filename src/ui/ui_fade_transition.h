// Fades an image's alpha and a canvas group's alpha towards each entry's opacity. Either target may
// be missing; both are looked up on the transition's own object when not set.
#pragma once

#include "ui/ui_state_transition.h"

namespace engine {
class UiImage;
class CanvasGroup;
}  // namespace engine

namespace Qel {

struct UIFadeEntry : UITransitionEntry {
  float opacity = 1.0f;  // 0..1
};

class UIFadeTransition : public UIStateTransitionOf<UIFadeEntry> {
 public:
  engine::UiImage* m_image = nullptr;
  engine::CanvasGroup* m_canvasGroup = nullptr;

  void StartTransition() override;
  void ApplyTransition(float progress) override;

 private:
  void FindTargets();
  float m_startImageOpacity = 1.0f;
  float m_startCanvasGroupOpacity = 1.0f;
};

}  // namespace Qel
