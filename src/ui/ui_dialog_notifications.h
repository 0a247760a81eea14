// The prompt asking to allow notifications (the energy-full reminder). Button 0 answers YES,
// button 1 NO.
#pragma once

#include <string>

#include "ui/ui_dialog_manager.h"

namespace engine {
class UiText;
}

namespace Qel {

struct UIDialogNotificationsSetup;

class UIDialogNotifications : public UIDialogBase {
 public:
  using Setup = UIDialogNotificationsSetup;
  static constexpr const char* ASSET = "Ui/uiDialogNotifications";

  engine::UiText* m_body = nullptr;
  float m_buttonRowWidth = 0.0f;  // canvas units

  void SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) override;
};

struct UIDialogNotificationsSetup : UIDialogSetupCustom<UIDialogNotifications> {
  UIDialogNotificationsSetup() { customDialog = UIDialogNotifications::ASSET; }
  std::string body;
};

}  // namespace Qel
