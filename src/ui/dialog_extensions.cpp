/*
 * Builds a setup object for each of the game's dialogs and hands it to a dialog manager, giving up
 * its own reference in the call. Nothing here waits for the player: the answer comes back through
 * the action stored in the setup. The callers pass most texts in, while the energy and what's new
 * dialogs use fixed title terms. The layout helpers are independent of that path and share one
 * piece of state, the inventory pointer, which is not owned and must stay valid while icons are
 * looked up.
 */
#include "ui/dialog_extensions.h"

#include <memory>
#include <vector>

#include "lifecycle/game_qel.h"
#include "economy/currency_codes.h"
#include "economy/inventory.h"
#include "engine/core/log.h"
#include "ui/ui_dialog_generic.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture_library.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "ui/qel_ui.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_conversion.h"
#include "ui/ui_dialog_manager.h"
#include "ui/ui_dialog_notifications.h"
#include "ui/ui_dialog_prize_entry.h"
#include "ui/ui_dialog_restore_energy.h"
#include "ui/ui_dialog_whats_new.h"
#include "util/localisation/common_term_defines.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"

namespace Qel {

void DialogExtensions::ShowConversionDialog(UIDialogManager& manager, const std::string& title,
                                            const std::string& body, int sourceAmount, bool isEnergy,
                                            int destinationAmount, DialogAction action) {
  // A setup is made afresh for each call, so two requests never share amounts or actions. The
  // action is moved into it, leaving the caller's parameter spent.
  auto setup = std::make_shared<UIDialogConversion::Setup>();
  setup->title = title;
  setup->body = body;
  setup->sourceAmount = sourceAmount;
  setup->destinationAmount = destinationAmount;
  setup->isEnergyPrompt = isEnergy;
  setup->action = std::move(action);
  manager.ShowDialog(std::move(setup));
}

void DialogExtensions::ShowRestoreEnergyDialog(UIDialogManager& manager, int energyAmount, bool showShopButton,
                                               DialogAction action) {
  auto setup = std::make_shared<UIDialogRestoreEnergy::Setup>();
  // The title is a term, not finished text, and is the same for every call; the caller varies only
  // the amount and the shop button.
  setup->title = TermDefines::NO_ENERGY_TITLE;
  setup->energyAmount = energyAmount;
  setup->showShopButton = showShopButton;
  setup->action = std::move(action);
  manager.ShowDialog(std::move(setup));
}

void DialogExtensions::ShowPrizeEntryDialog(UIDialogManager& manager, const std::string& title,
                                            const std::string& body, DialogAction action) {
  auto setup = std::make_shared<UIDialogPrizeEntry::Setup>();
  setup->title = title;
  setup->body = body;
  setup->action = std::move(action);
  manager.ShowDialog(std::move(setup));
}

void DialogExtensions::ShowNotificationsDialog(UIDialogManager& manager, const std::string& title,
                                               const std::string& body, DialogAction action) {
  auto setup = std::make_shared<UIDialogNotifications::Setup>();
  setup->title = title;
  setup->body = body;
  setup->action = std::move(action);
  manager.ShowDialog(std::move(setup));
}

void DialogExtensions::ShowWhatsNewDialog(UIDialogManager& manager, std::function<void()> onShown) {
  // The default is filled in before the setup is built, so the action below can call onShown
  // without testing it. A caller that passes its own callback replaces the default, and the
  // acknowledgement is then up to that callback.
  if (!onShown)
    onShown = [] {
      // The application is looked up when the callback runs, not when the dialog is requested, and
      // nothing happens if there is no instance by then.
      if (GameQel* game = GameQel::InstanceQel()) game->AcknowledgeWhatsNewShown();
    };
  auto setup = std::make_shared<UIDialogWhatsNew::Setup>();
  setup->title = CommonTermDefines::WHATS_NEW_TITLE;
  // The result is ignored on purpose of the contract that any answer counts as having seen the
  // list.
  setup->action = [onShown = std::move(onShown)](DialogResult) { onShown(); };
  manager.ShowDialog(std::move(setup));
}

void DialogExtensions::ShowConsentDialog(QelUI& ui, UIDialogConsentSetup::Variations variation, bool isFirstTime,
                                         DialogAction action) {
  auto setup = std::make_shared<UIDialogConsentSetup>();
  // The asset comes from the UI root, which is why this call takes the root where the others take
  // a manager.
  setup->customDialog = ui.ConsentDialogResource();
  setup->variation = variation;
  setup->firstTime = isFirstTime;
  // The age gate has an id of its own; the two data-use questions share the other one.
  setup->id = variation == UIDialogConsentSetup::Variations::AGE ? DialogIds::GDPR_AGE_CONSENT
                                                                 : DialogIds::GDPR_ADVERTISING_CONSENT;
  setup->action = std::move(action);
  // The root must already have its dialog manager when this is called.
  ui.DialogManager()->ShowDialog(std::move(setup));
}

// ---- DialogLayout

void DialogLayout::SetOptionalText(engine::UiText* text, const std::string& value, bool localise) {
  // A null text is accepted, so a caller can pass an optional label without testing for it first.
  if (!text) return;
  // Visibility follows the value as passed in, before localisation: a term keeps the text shown
  // whatever it translates to. An empty value still goes on to SetText, so the text from an
  // earlier use does not linger.
  text->GetSceneObject()->SetActive(!value.empty());
  text->SetText(localise ? Localisation::Localise(value) : value);
}

void DialogLayout::LayoutButtonRow(std::initializer_list<UIButton*> buttons, float rowWidth) {
  // Forwards to the generic dialog's layout, so custom dialogs space their buttons by the same
  // code.
  UIDialogGeneric::LayoutButtonRow(buttons, rowWidth);
}

std::string DialogLayout::CurrencyIconSprite(const std::string& currencyCode) {
  // The inventory's icon is used only if an inventory is set, it names an icon for the code, and
  // the texture library has that texture. Failing any of the three falls through to the built-in
  // names, so a missing texture for the energy icon still gives "Icons/energy".
  if (const ::Inventory* inventory = s_inventory)
    if (std::optional<std::string> icon = inventory->GetCurrencyIcon(currencyCode))
      if (engine::TextureLibrary::Has(*icon)) return *icon;
  if (currencyCode == CurrencyCodes::ENERGY) return "Icons/energy";
  if (currencyCode == CurrencyCodes::SOFT) return "Icons/coins";
  if (currencyCode == CurrencyCodes::PREMIUM) return "Icons/gems";
  // An unknown code is logged but still yields a texture name, so callers need no case for an
  // empty result.
  engine::Log::Error("DialogLayout: no icon for the currency \"" + currencyCode + "\"");
  return "Icons/star";
}

}  // namespace Qel
