/*
 * Puts texts, click action and dimming on a shop button whose text and group pointers may each be
 * null, in which case that part is skipped.
 */
#include "ui/screens/ui_iap_button.h"

#include "engine/uikit/canvas_group.h"
#include "engine/uikit/ui_text.h"

namespace Qel {

void UiIapButton::SetInfo(const std::string& amount, const std::string& cost) {
  if (m_amount) m_amount->SetText(amount);
  if (m_cost) m_cost->SetText(cost);
}

void UiIapButton::SetClickAction(std::function<void()> action) {
  m_clickAction = std::move(action);
  if (m_clickActionHooked) return;
  m_clickActionHooked = true;
  // Looks up m_clickAction at each press, so an empty action makes the press do nothing.
  OnClick().push_back([this] {
    if (m_clickAction) m_clickAction();
  });
}

void UiIapButton::Disable() {
  UIButton::Disable();
  if (m_contentGroup) m_contentGroup->SetAlpha(DISABLED_CONTENT_ALPHA);
}

void UiIapButton::Enable() {
  UIButton::Enable();
  if (m_contentGroup) m_contentGroup->SetAlpha(1.0f);
}

}  // namespace Qel
