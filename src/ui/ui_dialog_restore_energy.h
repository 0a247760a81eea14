// The empty-energy prompt for a player who cannot pay gems for more: the energy icon and the
// amount a full refill brings. Button 1 answers NO, button 2 (shown only when asked) OTHER, the
// way to the shop.
#pragma once

#include <string>

#include "ui/ui_dialog_manager.h"

namespace engine {
class UiText;
}

namespace Qel {

struct UIDialogRestoreEnergySetup;

class UIDialogRestoreEnergy : public UIDialogBase {
 public:
  using Setup = UIDialogRestoreEnergySetup;
  static constexpr const char* ASSET = "Ui/uiDialogRestoreEnergy";

  engine::UiText* m_rechargeAmount = nullptr;
  float m_buttonRowWidth = 0.0f;  // canvas units

  void SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) override;
};

struct UIDialogRestoreEnergySetup : UIDialogSetupCustom<UIDialogRestoreEnergy> {
  UIDialogRestoreEnergySetup() { customDialog = UIDialogRestoreEnergy::ASSET; }
  std::string body;  // not shown: the dialog's own text says it
  int energyAmount = 0;
  bool showShopButton = false;
};

}  // namespace Qel
