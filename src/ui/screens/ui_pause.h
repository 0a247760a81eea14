// The pause screen: the game dimmed behind "paused", a button to play on and, once the player is
// past the first skin selection, one to leave the dream. While it shows, the back key plays on.
#pragma once

#include "ui/screens/ui_screen.h"

namespace Qel {

class UIButton;

class UiPause : public UiScreen {
 public:
  static constexpr const char* RESOURCE_NAME = "Ui/uiPause";
  static constexpr int SORTING_ORDER = 40;

  UIButton* m_continueButton = nullptr;
  UIButton* m_quitButton = nullptr;

  // Registers the builder of "Ui/uiPause".
  static void RegisterBuilder();

  // Makes the continue button the back button; the quit button shows only once the onboarding
  // point "skinSelect" has triggered.
  void Show(Callback onComplete = nullptr) override;
  void Hide(Callback onComplete = nullptr) override;
  void OnTapContinue();
  void OnTapQuit();
};

}  // namespace Qel
