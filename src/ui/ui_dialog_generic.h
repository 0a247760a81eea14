// The generic dialog: a title, a body and up to three buttons, each text a term or plain text as
// the set-up says. A button without a text is hidden.
#pragma once

#include <initializer_list>
#include <string>

#include "ui/ui_dialog_base.h"

namespace Qel {

class UIDialogGeneric;

struct UIDialogSetupGeneric : UIDialogSetupBase {
  std::string m_genericDialougeTemplate;  // the generic dialog's asset
  std::string body;
  std::string buttonYes;
  std::string buttonNo;
  std::string buttonOther;
  bool showTopBar = false;  // kept for dialogs that have a top bar; the generic one has none
  UIDialogBase* CreateDialoge(UIDialogManager& manager) override;
};

class UIDialogGeneric : public UIDialogBase {
 public:
  using UIDialogSetupGeneric = Qel::UIDialogSetupGeneric;

  engine::UiText* m_txtButton0 = nullptr;
  engine::UiText* m_txtButton1 = nullptr;
  engine::UiText* m_txtButton2 = nullptr;
  engine::UiText* m_body = nullptr;

  static constexpr float BUTTON_GAP = 24.0f;  // canvas units between buttons in the row

  void SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) override;
  // The shown buttons of `buttons` share a row `rowWidth` wide, centred, in the order given.
  static void LayoutButtonRow(std::initializer_list<UIButton*> buttons, float rowWidth);

 private:
  void LayoutButtons();
  float m_buttonRowWidth = 0.0f;  // canvas units; the first button's width as built
};

}  // namespace Qel
