// The prize screen: the words over the prize machine. "Tap to launch" while the orb circles its
// pad, the won prize's name once it is paid out (with, while the player has not yet taken a second
// skin into a dream, a nudge to do so), and "tap to continue" at the end. It only shows texts; the
// prize state reads the taps itself, so nothing here catches a touch.
#pragma once

#include "ui/screens/ui_screen.h"

namespace engine {
class SceneObject;
class UiText;
}  // namespace engine

namespace Qel {

class CatalogItemDefinition;

class UiPrize : public UiScreen {
 public:
  static constexpr const char* ASSET = "Ui/uiPrize";
  static constexpr int SORTING_ORDER = 15;  // over the in-game screen, under the status bar
  static constexpr const char* TERM_TAP_TO_LAUNCH = "GAME/TAP_TO_LAUNCH";
  static constexpr const char* TERM_TAP_TO_CONTINUE = "GAME/TAP_TO_CONTINUE";

  engine::UiText* m_prizeText = nullptr;
  engine::UiText* m_tapToStart = nullptr;
  engine::SceneObject* m_hint = nullptr;

  // Registers the builder of "Ui/uiPrize".
  static void RegisterBuilder();

  // Also: the tap text asks for the launch; the prize text and the hint are hidden.
  void Show(Callback onComplete = nullptr) override;
  // The orb is off: the tap text goes.
  void OnLaunched();
  // The prize text shows the item's localised name (nothing without an item); the hint shows only
  // while the onboarding point "skinPlay" should trigger.
  void SetPrize(const CatalogItemDefinition* item);
  // The tap text comes back asking to continue.
  void ShowTapToContinue();
  // The back key changes nothing on this screen: the turn runs to its end.
  void OnTapBack() {}

 private:
  void SetTapText(const char* term);
};

}  // namespace Qel
