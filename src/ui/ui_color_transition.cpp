/*
 * Fades an image or text colour by blending from the colour held at the start to the current
 * entry's. StartTransition has to run before ApplyTransition, as Lerped reads the m_startColor it
 * saves.
 */
#include "ui/ui_color_transition.h"

#include "engine/core/scene_object.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"

namespace Qel {

engine::UiImage* UIImageColorTransition::Image() {
  // Looked up on first use; when nothing is found the pointer stays null and the next call looks
  // again.
  if (!m_image) m_image = GetSceneObject()->GetComponent<engine::UiImage>();
  return m_image;
}

void UIImageColorTransition::StartTransition() {
  if (engine::UiImage* image = Image()) m_startColor = image->Color();
}

void UIImageColorTransition::ApplyTransition(float p) {
  if (engine::UiImage* image = Image()) image->SetColor(Lerped(p));
}

engine::UiText* UITextColorTransition::Text() {
  if (!m_text) m_text = GetSceneObject()->GetComponent<engine::UiText>();
  return m_text;
}

void UITextColorTransition::StartTransition() {
  if (engine::UiText* text = Text()) m_startColor = text->Color();
}

void UITextColorTransition::ApplyTransition(float p) {
  if (engine::UiText* text = Text()) text->SetColor(Lerped(p));
}

}  // namespace Qel
