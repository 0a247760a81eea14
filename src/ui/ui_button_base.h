// The base of buttons: an element that answers pointer presses with the PRESSED and RELEASED
// states and plays its click sound, unless it is disabled or not interactive. A button keeps its
// own state: states given to its ancestors do not reach it.
#pragma once

#include "ui/ui_element.h"
#include "util/sound/play_sound_config.h"

namespace Qel {

class UIButtonBase : public UIElement {
 public:
  PlaySoundConfig m_onClickSound;

  bool Interactable() const { return m_interactive; }
  bool IsDisabled() const { return !m_enabled; }
  bool IsInit() const { return m_initialized; }

  void Init() override;
  void SetTreeState(const UIElementState& state, UIElement* sourceElement) override;

  virtual void OnPointerClick();
  virtual void OnPointerUp();
  virtual void OnPointerDown();
  virtual void Disable();
  virtual void Enable();
  void SetEnabled(bool enabled) { enabled ? Enable() : Disable(); }
  void SetInteractive(bool interactive);
  void SetUpdatePressedState(bool update) { m_updatePressedState = update; }

 protected:
  void PlayClickSound() const;
  bool m_enabled = false;
  bool m_interactive = false;

 private:
  bool m_updatePressedState = true;
  bool m_initialized = false;
  UIElementState m_stateBeforePress;
};

}  // namespace Qel
