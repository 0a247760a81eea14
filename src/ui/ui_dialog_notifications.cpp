/*
 * Fills the prompt from its set-up. The base class goes first, then the title and body are
 * written, each looked up as a term only if its bit is set: flags 2 localises the body and leaves
 * the title as given.
 */
#include "ui/ui_dialog_notifications.h"

#include "engine/core/log.h"
#include "ui/dialog_extensions.h"

namespace Qel {

void UIDialogNotifications::SetUpDialog(const std::shared_ptr<UIDialogSetupBase>& setup) {
  UIDialogBase::SetUpDialog(setup);
  auto* notifications = dynamic_cast<Setup*>(setup.get());
  if (!notifications) {
    engine::Log::Error("UIDialogNotifications: set up with a set-up that is not a notifications one");
    return;
  }
  const int flags = notifications->localiseFlags;
  SetTitleText(notifications->title, (flags & LocaliseFlags::TITLE) != 0);
  DialogLayout::SetOptionalText(m_body, notifications->body, (flags & LocaliseFlags::MESSAGE) != 0);
  DialogLayout::LayoutButtonRow({m_button0, m_button1}, m_buttonRowWidth);
}

}  // namespace Qel
