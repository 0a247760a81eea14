/*
 * Drives a button's visual state from pointer events and from the enabled and interactive flags. A
 * press saves the current state, and the release returns to it once RELEASED has finished; both
 * are skipped while the button is not interactive or pressed-state updates are off.
 */
#include "ui/ui_button_base.h"

#include "util/sound/sound.h"

namespace Qel {

void UIButtonBase::Init() {
  UIElement::Init();
  // A repeated Init still runs the base's but leaves the flags alone, so a button disabled in
  // between stays disabled.
  if (m_initialized) return;
  m_enabled = true;
  m_interactive = true;
  m_initialized = true;
}

void UIButtonBase::SetTreeState(const UIElementState& state, UIElement* sourceElement) {
  if (sourceElement == this) UIElement::SetTreeState(state, sourceElement);
}

void UIButtonBase::OnPointerDown() {
  if (!m_interactive || !m_updatePressedState) return;
  m_stateBeforePress = CurrentState().value_or(UIElementState());
  SetState(UIElementStateDefines::PRESSED);
}

void UIButtonBase::OnPointerUp() {
  if (!m_interactive || !m_updatePressedState) return;
  SetState(UIElementStateDefines::RELEASED, [this](UIElement*) { SetState(m_stateBeforePress); });
}

void UIButtonBase::OnPointerClick() {
  if (m_interactive) PlayClickSound();
}

void UIButtonBase::PlayClickSound() const {
  if (!m_onClickSound.soundName.IsNullOrEmpty()) Sound::Play(m_onClickSound);
}

void UIButtonBase::Disable() {
  m_enabled = false;
  m_interactive = false;
  SetState(UIElementStateDefines::DISABLED);
}

void UIButtonBase::Enable() {
  m_enabled = true;
  m_interactive = true;
  SetState(UIElementStateDefines::ENABLED);
}

void UIButtonBase::SetInteractive(bool interactive) {
  m_interactive = interactive;
  SetState(interactive ? UIElementStateDefines::ENABLED : UIElementStateDefines::NON_INTERACTIVE);
}

}  // namespace Qel
