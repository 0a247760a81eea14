// A shop button that trades one amount for another: what it gives (m_amount) and what it costs
// (m_cost), both shown as texts, and one click action of its own that each showing of the shop sets
// afresh, so showing the shop again never adds a second trade to the same press.
#pragma once

#include <functional>
#include <string>

#include "ui/ui_button.h"

namespace engine {
class CanvasGroup;
class UiText;
}  // namespace engine

namespace Qel {

class UiIapButton : public UIButton {
 public:
  static constexpr float DISABLED_CONTENT_ALPHA = 0.45f;

  engine::UiText* m_amount = nullptr;
  engine::UiText* m_cost = nullptr;
  engine::CanvasGroup* m_contentGroup = nullptr;  // optional: the icons and texts, dimmed while disabled

  void SetInfo(const std::string& amount, const std::string& cost);
  // Replaces the action set before; other click actions on the button are left alone.
  void SetClickAction(std::function<void()> action);
  void Disable() override;
  void Enable() override;

 private:
  std::function<void()> m_clickAction;
  bool m_clickActionHooked = false;  // the one forwarder to m_clickAction is in OnClick()
};

}  // namespace Qel
