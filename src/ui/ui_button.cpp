/*
 * Runs a button's actions on a click, puts up a timed waiting blocker, and keeps a back button
 * registered with the UI root while its component is enabled. Without a root the last two do
 * nothing.
 */
#include "ui/ui_button.h"

#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "ui/i_ui_root.h"

namespace Qel {

void UIButton::OnPointerClick() {
  if (!m_enabled || !m_interactive) return;
  PlayClickSound();
  const auto actions = m_onClick;  // an action may change the list
  for (const auto& action : actions)
    if (action) action();
}

void UIButton::ShowWait() {
  IUIRoot* root = UI();
  if (!root) return;
  root->ShowWaitingBlocker();
  if (engine::TweenEngine* tweens = engine::TweenEngine::Current())
    tweens->DelayedCall(GetSceneObject(), WAIT_SECONDS, [] {
      // The root is looked up again when the delay ends, since the one from the start may be gone
      // by then.
      if (IUIRoot* r = IUIRoot::Current()) r->HideWaitingBlocker();
    }).SetIgnoreTimeScale(true);
}

UIButton* UIAutoBackButton::Button() {
  if (!m_uiButton) m_uiButton = GetSceneObject()->GetComponent<UIButton>();
  return m_uiButton;
}

void UIAutoBackButton::OnEnable() {
  if (IUIRoot* root = IUIRoot::Current(); root && Button()) root->RegisterBackButton(Button());
}

void UIAutoBackButton::OnDisable() {
  if (IUIRoot* root = IUIRoot::Current(); root && Button()) root->UnregisterBackButton(Button());
}

}  // namespace Qel
