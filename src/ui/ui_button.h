// A button with click actions; `ShowWait` puts the UI root's waiting blocker up for ten seconds.
#pragma once

#include <functional>
#include <vector>

#include "ui/ui_button_base.h"

namespace Qel {

class UIButton : public UIButtonBase {
 public:
  static constexpr float WAIT_SECONDS = 10.0f;

  std::vector<std::function<void()>>& OnClick() { return m_onClick; }
  void OnPointerClick() override;
  void ShowWait();

 private:
  std::vector<std::function<void()>> m_onClick;
};

// Beside a button: while active, that button is the UI root's newest back button.
class UIAutoBackButton : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  UIButton* Button();
  UIButton* m_uiButton = nullptr;
};

}  // namespace Qel
