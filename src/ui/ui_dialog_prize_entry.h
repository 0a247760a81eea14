// The prize machine's entry prompt for a player with too few coins and gems: a word about the shop.
// Button 1 answers NO, button 2 OTHER, the way to the shop.
#pragma once

#include <string>

#include "ui/ui_dialog_manager.h"

namespace engine {
class UiText;
}

namespace Qel {

struct UIDialogPrizeEntrySetup;

class UIDialogPrizeEntry : public UIDialogBase {
 public:
  using Setup = UIDialogPrizeEntrySetup;
  static constexpr const char* ASSET = "Ui/uiDialogPrizeEntry";

  engine::UiText* m_body = nullptr;
  float m_buttonRowWidth = 0.0f;  // canvas units

  void SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) override;
};

struct UIDialogPrizeEntrySetup : UIDialogSetupCustom<UIDialogPrizeEntry> {
  UIDialogPrizeEntrySetup() { customDialog = UIDialogPrizeEntry::ASSET; }
  std::string body;  // a term
};

}  // namespace Qel
