// The game's shortcuts on the dialog manager: one call queues each of the game's own dialogs
// (conversion, restore energy, prize entry, notifications, what's new, consent) with its asset and
// set-up filled in. Also the few layout and text helpers the custom dialogs share.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "ui/ui_dialog_setup.h"

namespace engine {
class UiText;
}

class Inventory;

namespace Qel {

class QelUI;
class UIButton;
class UIDialogManager;

class DialogExtensions {
 public:
  // Gems for energy (`isEnergy`) or for coins; `title` and `body` are terms. Answers YES or NO.
  static void ShowConversionDialog(UIDialogManager& manager, const std::string& title, const std::string& body,
                                   int sourceAmount, bool isEnergy, int destinationAmount, DialogAction action);
  // Out of energy with too few gems: shows `energyAmount` (the cap). Answers NO, or OTHER for the
  // shop when `showShopButton`.
  static void ShowRestoreEnergyDialog(UIDialogManager& manager, int energyAmount, bool showShopButton,
                                      DialogAction action);
  // Too few coins and gems for a prize turn; terms. Answers NO, or OTHER for the shop.
  static void ShowPrizeEntryDialog(UIDialogManager& manager, const std::string& title, const std::string& body,
                                   DialogAction action);
  // Asks to allow notifications; terms. Answers YES or NO.
  static void ShowNotificationsDialog(UIDialogManager& manager, const std::string& title, const std::string& body,
                                      DialogAction action);
  // The list of what is new. Whatever the answer, `onShown` runs; by default it tells the running
  // application that this version's list was seen.
  static void ShowWhatsNewDialog(UIDialogManager& manager, std::function<void()> onShown = nullptr);
  // The consent question `variation`, from the UI root's consent dialog asset.
  static void ShowConsentDialog(QelUI& ui, UIDialogConsentSetup::Variations variation, bool isFirstTime,
                                DialogAction action);
};

// What the custom dialogs share in their set-ups.
class DialogLayout {
 public:
  // Sets the text (a term when `localise`) and shows it only when not empty.
  static void SetOptionalText(engine::UiText* text, const std::string& value, bool localise);
  // The shown buttons share a row `rowWidth` wide, centred, in the order given.
  static void LayoutButtonRow(std::initializer_list<UIButton*> buttons, float rowWidth);
  // The texture name of a currency's icon ("pr", "en", "st"): the inventory's own icon when the
  // texture library has it, else the built-in one.
  static std::string CurrencyIconSprite(const std::string& currencyCode);
  // The inventory whose currency icons the dialogs show; the game sets it once the catalog is read
  // (none: the built-in icons).
  static void SetInventory(const ::Inventory* inventory) { s_inventory = inventory; }

 private:
  static inline const ::Inventory* s_inventory = nullptr;
};

}  // namespace Qel
