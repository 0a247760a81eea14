/*
 * Blends the scale from a start value to the entry's, remembering the last scale it applied so
 * that the next transition sets out from there.
 */
#include "ui/ui_scale_transition.h"

#include "engine/core/transform.h"

namespace Qel {

void UIScaleTransition::OnAwake() { m_currentScale = GetTransform().LocalScale(); }

void UIScaleTransition::StartTransition() {
  m_startScale = Current().useImplicitStartScale ? Current().imlplicitStartScale : m_currentScale;
}

void UIScaleTransition::ApplyTransition(float p) {
  m_currentScale = m_startScale + (Current().scale - m_startScale) * p;
  GetTransform().SetLocalScale(m_currentScale);
}

}  // namespace Qel
