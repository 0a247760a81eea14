/*
 * Takes a dialog from set-up to removal through its element states. InitDialog wires the buttons,
 * SetUpDialog shows the dialog, and the buttons become usable when SHOWN finishes. A click goes
 * through BeginHide, whose HIDDEN callback sets m_isComplete, and UpdateElement then has the
 * manager pop the dialog. InitDialog must come first, since it supplies the manager and the click
 * handlers.
 */
#include "ui/ui_dialog_base.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_text.h"
#include "ui/i_ui_root.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_manager.h"
#include "ui/ui_state_transition.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {
bool Is(const std::optional<UIElementState>& state, const UIElementState& expected) {
  return state && *state == expected;
}
}  // namespace

// Remains true while the dialog hides: the last state is then SHOWN, and a pending or incomplete
// transition still counts.
bool UIDialogBase::IsShowing() const {
  if (Is(CurrentState(), UIElementStateDefines::SHOWN)) return true;
  if (!Is(LastState(), UIElementStateDefines::SHOWN)) return false;
  if (HasPendingTransitions()) return true;
  for (const UIStateTransition* t : Transitions())
    if (t && !t->IsComplete()) return true;
  return false;
}

void UIDialogBase::ShowTitleText() {
  if (m_title) m_title->GetSceneObject()->SetActive(true);
}

void UIDialogBase::HideTitleText() {
  if (m_title) m_title->GetSceneObject()->SetActive(false);
}

void UIDialogBase::ApplyFinalTextToTitle(const std::string& text) {
  if (m_title) m_title->SetText(text);
}

void UIDialogBase::SetTitleText(const std::string& titleTerm, bool localise) {
  if (titleTerm.empty()) {
    HideTitleText();
    return;
  }
  ShowTitleText();
  ApplyFinalTextToTitle(localise ? Localisation::Localise(titleTerm) : titleTerm);
}

void UIDialogBase::InitDialog(UIDialogManager* parent) {
  m_parent = parent;
  UIButton* buttons[3] = {m_button0, m_button1, m_button2};
  const DialogResult results[3] = {DialogResult::YES, DialogResult::NO, DialogResult::OTHER};
  for (int i = 0; i < 3; ++i)
    if (buttons[i]) buttons[i]->OnClick().push_back([this, r = results[i]] { OnClick(r); });
  GetSceneObject()->SetActive(false);
}

void UIDialogBase::SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) {
  if (!setup) {
    engine::Log::Error("UIDialogBase: set-up missing for dialog \"" + GetSceneObject()->Name() + "\"");
    return;
  }
  SetTitleText(setup->title, (setup->localiseFlags & LocaliseFlags::TITLE) != 0);
  ShowDialog();
  m_setup = setup;
  m_action = setup->action;
  // A dialog whose "SHOWN" finished at once has already made its buttons usable; keep them so.
  if (!m_buttonsReady) SetButtonsInteractive(false);
  SetupBackButton(*setup);
}

void UIDialogBase::ShowDialog() {
  SetButtonsInteractive(false);
  GetSceneObject()->SetActive(true);
  m_isComplete = false;
  // Cleared before SetState, because the callback may run inside that call and set it to true.
  m_buttonsReady = false;
  SetState(UIElementStateDefines::SHOWN, [this](UIElement*) {
    m_buttonsReady = true;
    SetButtonsInteractive(true);
  });
}

// Disabled buttons stay as they are: making one interactive would let it answer.
void UIDialogBase::SetButtonsInteractive(bool interactive) {
  for (UIButton* b : {m_button0, m_button1, m_button2})
    if (b && !b->IsDisabled()) b->SetInteractive(interactive);
}

void UIDialogBase::SetupBackButton(const UIDialogSetupBase&) {
  // Button 1, the NO answer, is preferred for back; button 0 stands in when button 1 is absent or
  // not enabled.
  m_backButton = (m_button1 && m_button1->Enabled()) ? m_button1 : m_button0;
  if (m_backButton)
    if (IUIRoot* root = UI()) root->RegisterBackButton(m_backButton);
}

bool UIDialogBase::BeginHide() {
  // IsShowing can still be true during the hide, so the HIDDEN test is what turns away a second
  // request.
  if (!IsShowing() || Is(CurrentState(), UIElementStateDefines::HIDDEN)) {
    engine::Log::Error("UIDialogBase: Dismissing dialog that is not showing");
    return false;
  }
  SetButtonsInteractive(false);
  if (m_backButton)
    if (IUIRoot* root = UI()) root->UnregisterBackButton(m_backButton);
  SetState(UIElementStateDefines::HIDDEN, [this](UIElement*) {
    OnClosed();
    m_isComplete = true;
  });
  return true;
}

void UIDialogBase::HideDialog() { BeginHide(); }

// The action runs as the dialog starts to hide, once: a second press while it hides is ignored.
void UIDialogBase::OnClick(DialogResult result) {
  if (!BeginHide()) return;
  // The local copy keeps the callable alive while it runs, even if it changes or destroys this
  // dialog.
  if (DialogAction action = m_action) action(result);
}

void UIDialogBase::UpdateElement(float dt) {
  if (m_isComplete) {
    // PopDialog destroys whichever dialog is current, so a finished dialog asks for it only when
    // that is itself.
    if (m_parent && m_parent->CurrentDialog() == this) m_parent->PopDialog();
    return;
  }
  UIElement::UpdateElement(dt);
}

void UIDialogBase::OnElementDestroyed() {
  if (m_backButton)
    if (IUIRoot* root = IUIRoot::Current()) root->UnregisterBackButton(m_backButton);
  m_backButton = nullptr;
  // After PopDialog, m_parent is already null here; the call matters when the dialog is destroyed
  // some other way, so that the manager drops its pointer.
  if (m_parent) m_parent->OnDialogDestroyed(this);
  m_parent = nullptr;
  UIElement::OnElementDestroyed();
}

}  // namespace Qel
