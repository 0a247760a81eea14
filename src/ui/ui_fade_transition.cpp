/*
 * Blends alpha in a straight line from the value found when the transition starts to the entry's
 * opacity. The image and the canvas group keep separate start values, as their alphas may differ.
 */
#include "ui/ui_fade_transition.h"

#include "engine/core/scene_object.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/ui_image.h"

namespace Qel {

void UIFadeTransition::FindTargets() {
  if (!m_image) m_image = GetSceneObject()->GetComponent<engine::UiImage>();
  if (!m_canvasGroup) m_canvasGroup = GetSceneObject()->GetComponent<engine::CanvasGroup>();
}

void UIFadeTransition::StartTransition() {
  FindTargets();
  if (m_image) m_startImageOpacity = m_image->Alpha();
  if (m_canvasGroup) m_startCanvasGroupOpacity = m_canvasGroup->Alpha();
}

void UIFadeTransition::ApplyTransition(float p) {
  const float target = Current().opacity;
  // From 0.2 towards 1.0, a progress of 0.5 gives 0.6.
  if (m_image) m_image->SetAlpha(m_startImageOpacity + (target - m_startImageOpacity) * p);
  if (m_canvasGroup) m_canvasGroup->SetAlpha(m_startCanvasGroupOpacity + (target - m_startCanvasGroupOpacity) * p);
}

}  // namespace Qel
