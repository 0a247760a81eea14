#include "ui/ui_dialog_prize_entry.h"

#include "engine/core/log.h"
#include "engine/uikit/ui_text.h"
#include "ui/dialog_extensions.h"
#include "util/localisation/localisation.h"

namespace Qel {

// The title and body are always terms here, whatever the set-up's flags say.
void UIDialogPrizeEntry::SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) {
  UIDialogBase::SetUpDialog(setup);
  auto* entry = dynamic_cast<Setup*>(setup.get());
  if (!entry) {
    engine::Log::Error("UIDialogPrizeEntry: set up with a set-up that is not a prize entry");
    return;
  }
  if (m_body) m_body->SetText(Localisation::Localise(entry->body));
  SetTitleText(entry->title, true);
  DialogLayout::LayoutButtonRow({m_button0, m_button1, m_button2}, m_buttonRowWidth);
}

}  // namespace Qel
