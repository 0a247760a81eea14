// The base of every modal dialog: a UI element made from an asset when its turn in the queue comes,
// with up to three buttons answering YES, NO and OTHER, a title, and a back button. It shows
// itself ("SHOWN"), hides itself ("HIDDEN") when answered, and once hidden asks its manager, in
// its next update, to destroy it and show the next one.
#pragma once

#include <memory>
#include <string>

#include "app/dialog_result.h"
#include "ui/ui_dialog_setup.h"
#include "ui/ui_element.h"

namespace engine {
class UiText;
}

namespace Qel {

class UIButton;

class UIDialogBase : public UIElement {
 public:
  UIButton* m_button0 = nullptr;
  UIButton* m_button1 = nullptr;
  UIButton* m_button2 = nullptr;
  engine::UiText* m_title = nullptr;

  virtual bool IsComplete() const { return m_isComplete; }
  // Entering or in "SHOWN", or leaving it with transitions still running.
  bool IsShowing() const;
  virtual void ShowTitleText();
  virtual void HideTitleText();
  virtual void ApplyFinalTextToTitle(const std::string& text);
  virtual void ShowDialog();
  virtual void OnClosed() {}
  virtual void HideDialog();
  virtual void InitDialog(UIDialogManager* parent);
  virtual void SetupBackButton(const UIDialogSetupBase& setup);
  virtual void SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup);
  void UpdateElement(float dt) override;
  void OnElementDestroyed() override;

  // Hides without calling the action.
  void Dismiss() { HideDialog(); }
  DialogIds GetDialogId() const { return m_setup ? m_setup->id : DialogIds::NONE; }
  void OnClick(DialogResult result);
  void SetTitleText(const std::string& titleTerm, bool localise);
  void SetButtonsInteractive(bool interactive);
  UIButton* BackButton() const { return m_backButton; }
  const std::shared_ptr<UIDialogSetupBase>& Setup() const { return m_setup; }
  // The manager is going away first (the application is closing).
  void ForgetManager() { m_parent = nullptr; }

 protected:
  // Starts hiding; false (logged) when the dialog is not showing or already hiding.
  bool BeginHide();

 private:
  bool m_isComplete = false;
  bool m_buttonsReady = false;  // "SHOWN" has finished
  DialogAction m_action;
  UIDialogManager* m_parent = nullptr;
  UIButton* m_backButton = nullptr;
  std::shared_ptr<UIDialogSetupBase> m_setup;
};

}  // namespace Qel
