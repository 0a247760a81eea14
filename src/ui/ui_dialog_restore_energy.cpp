/*
 * Shows the refill amount as plain digits and the shop button only when the set-up asks for it,
 * then lays out the button row. A set-up of another type is logged and leaves all three as the
 * base class left them.
 */
#include "ui/ui_dialog_restore_energy.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_text.h"
#include "ui/dialog_extensions.h"
#include "ui/ui_button.h"

namespace Qel {

void UIDialogRestoreEnergy::SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) {
  UIDialogBase::SetUpDialog(setup);
  auto* restore = dynamic_cast<Setup*>(setup.get());
  if (!restore) {
    engine::Log::Error("UIDialogRestoreEnergy: set up with a set-up that is not a restore-energy one");
    return;
  }
  if (m_rechargeAmount) m_rechargeAmount->SetText(std::to_string(restore->energyAmount));
  if (m_button2) m_button2->GetSceneObject()->SetActive(restore->showShopButton);
  DialogLayout::LayoutButtonRow({m_button0, m_button1, m_button2}, m_buttonRowWidth);
}

}  // namespace Qel
