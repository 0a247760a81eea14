/*
 * Fills a conversion prompt after the base set-up has had its turn, then lays out its two buttons.
 * The isEnergyPrompt flag picks which destination icon is active.
 */
#include "ui/ui_dialog_conversion.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_text.h"
#include "ui/dialog_extensions.h"

namespace Qel {

void UIDialogConversion::SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) {
  UIDialogBase::SetUpDialog(setup);
  // A null set-up or one of another kind gives a null cast, and the conversion's own texts, icons
  // and amounts are then left as they were built.
  auto* conversion = dynamic_cast<Setup*>(setup.get());
  if (!conversion) {
    engine::Log::Error("UIDialogConversion: set up with a set-up that is not a conversion");
    return;
  }
  const int flags = conversion->localiseFlags;
  SetTitleText(conversion->title, (flags & LocaliseFlags::TITLE) != 0);
  DialogLayout::SetOptionalText(m_body, conversion->body, (flags & LocaliseFlags::MESSAGE) != 0);
  if (m_energyIcon) m_energyIcon->SetActive(conversion->isEnergyPrompt);
  if (m_softIcon) m_softIcon->SetActive(!conversion->isEnergyPrompt);
  if (m_sourceAmount) m_sourceAmount->SetText(std::to_string(conversion->sourceAmount));
  if (m_destinationAmount) m_destinationAmount->SetText(std::to_string(conversion->destinationAmount));
  DialogLayout::LayoutButtonRow({m_button0, m_button1}, m_buttonRowWidth);
}

}  // namespace Qel
