/*
 * Turns gems into energy or coins and keeps the two trade buttons in step with the inventory.
 * Showing the screen rebuilds both texts and press actions, then enables the trades that can be
 * paid. A press spends the gems first; once that succeeds it logs the trade, adds what was bought,
 * saves, rechecks the buttons and starts a count on the status bar. Counts may overlap, so they
 * share one counter that decides when touches come back.
 */
#include "ui/screens/ui_shop.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/logging.h"
#include "economy/catalog_item_definition.h"
#include "economy/currency_codes.h"
#include "economy/inventory.h"
#include "lifecycle/game_qel.h"
#include "ui/i_ui_root.h"
#include "ui/screens/running_mark.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_iap_button.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_button.h"
#include "util/extensions/extensions_int.h"

namespace Qel {

namespace {

constexpr const char* NO_AMOUNT = "-";  // shown on a trade the catalog does not price

::Inventory* TheInventory() { return ScreenServices::Get().inventory; }

// A trade is saved with the rest of the game; with no game running (tests, tools) nothing is.
void SaveGame() {
  if (GameQel* game = GameQel::InstanceQel()) game->SaveGame(false);
}

}  // namespace

void UiShop::InitScreen() {
  UiScreen::InitScreen();
  // The click list only grows here, so a second InitScreen without the flag would run the
  // completion action twice per tap.
  if (m_backButton && !m_backButtonWired) {
    m_backButton->OnClick().push_back([this] { OnTapBack(); });
    m_backButtonWired = true;
  }
}

void UiShop::Show(Callback onComplete) {
  UiScreen::Show([this, onComplete = std::move(onComplete)](UIElement* element) {
    if (IsUpdatingCurrency()) SetInteractive(false);  // shown again mid-count: touches wait for it
    if (onComplete) onComplete(element);
  });
  SetupEnergyConversion();
  SetupSoftConversion();
  CheckConversionButtons();
  RegisterBackButton();
}

void UiShop::Hide(Callback onComplete) {
  UiScreen::Hide(std::move(onComplete));
  if (IUIRoot* root = UI(); root && m_backButton) root->UnregisterBackButton(m_backButton);
}

void UiShop::RegisterBackButton() {
  IUIRoot* root = UI();
  if (!root || !m_backButton) return;
  root->UnregisterBackButton(m_backButton);  // shown again while showing: still one entry
  root->RegisterBackButton(m_backButton);
}

void UiShop::SetupCompletionAction(std::function<void()> action) { m_onComplete = std::move(action); }

void UiShop::OnTapBack() {
  const std::function<void()> action = m_onComplete;  // the action may set the next one
  // The copy stays alive through the call; replacing m_onComplete from inside it would otherwise
  // destroy the function that is still running.
  if (action) action();
}

// With no inventory or no catalog item the offer keeps its defaults, price -1 and energy 0.
// Several energy entries in the bundle add up, so 5 and 10 give 15; other currencies in it are
// ignored.
UiShop::EnergyOffer UiShop::FindEnergyOffer() {
  const ::Inventory* inventory = TheInventory();
  const CatalogItemDefinition* item =
      inventory ? inventory->GetCatalogItemById(::Inventory::ITEM_ID_RECHARGE_ENERGY) : nullptr;
  EnergyOffer offer;
  if (!item) return offer;
  offer.price = item->GetPrice(CurrencyCodes::PREMIUM);
  for (const CurrencyAmount& given : item->CatalogItemBundleInfo.BundledCurrencyAmounts)
    if (given.code == CurrencyCodes::ENERGY) offer.energy += given.amount;
  return offer;
}

void UiShop::SetupEnergyConversion() {
  if (!m_energyConvertButton) return;
  const EnergyOffer offer = FindEnergyOffer();
  // Without a gem price a "trade" would spend -1 gems, that is give one away: no trade at all.
  if (offer.price < 0) {
    if (TheInventory()) Logging::LogError("Shop: \"rechargeEnergy\" has no price in gems");
    m_energyConvertButton->SetInfo(NO_AMOUNT, NO_AMOUNT);
    // Clears the action an earlier Show may have set, which would still hold the old offer.
    m_energyConvertButton->SetClickAction(nullptr);
    return;
  }
  m_energyConvertButton->SetInfo(ExtensionsInt::ToStringCached(offer.energy),
                                 ExtensionsInt::ToStringCached(offer.price));
  // The offer is captured by value, so a press charges the price that was displayed; the inventory
  // is looked up anew at each press.
  m_energyConvertButton->SetClickAction([this, offer] {
    ::Inventory* inventory = TheInventory();
    if (!inventory || inventory->TrySpend(CurrencyCodes::PREMIUM, offer.price) != PurchaseResult::SUCCESS) return;
    GameQel::LogAnalyticsEvent(EVENT_ENERGY_CONVERSION, nlohmann::json::object());
    inventory->AddEnergy(offer.energy);
    // Saved after both the payment and the gain, so the save holds the whole trade.
    SaveGame();
    engine::StartSequence(this, UpdateCurrency());
    CheckConversionButtons();
  });
}

void UiShop::SetupSoftConversion() {
  if (!m_softConvertButton) return;
  m_softConvertButton->SetInfo(ExtensionsInt::ToStringCached(SOFT_FOR_PREMIUM),
                               ExtensionsInt::ToStringCached(PREMIUM_FOR_SOFT));
  m_softConvertButton->SetClickAction([this] {
    ::Inventory* inventory = TheInventory();
    if (!inventory || inventory->TrySpend(CurrencyCodes::PREMIUM, PREMIUM_FOR_SOFT) != PurchaseResult::SUCCESS) return;
    GameQel::LogAnalyticsEvent(EVENT_SOFT_CONVERSION, nlohmann::json::object());
    inventory->AddSoft(SOFT_FOR_PREMIUM);
    SaveGame();
    // Both buttons draw on the same gems: starting from 40, one coin trade leaves 15, too few for
    // another at 25.
    CheckConversionButtons();
    engine::StartSequence(this, UpdateCurrency());
  });
}

void UiShop::CheckConversionButtons() {
  const ::Inventory* inventory = TheInventory();
  if (m_energyConvertButton) {
    const CatalogItemDefinition* item =
        inventory ? inventory->GetCatalogItemById(::Inventory::ITEM_ID_RECHARGE_ENERGY) : nullptr;
    const bool priced = item && item->GetPrice(CurrencyCodes::PREMIUM) >= 0;
    // `priced` is true only with an inventory and an item, so the && keeps null from being
    // dereferenced.
    m_energyConvertButton->SetEnabled(priced && inventory->CanAfford(*item));
  }
  if (m_softConvertButton)
    m_softConvertButton->SetEnabled(inventory && inventory->CanAfford(CurrencyCodes::PREMIUM, PREMIUM_FOR_SOFT));
}

UiStatus* UiShop::StatusBar() const {
  if (m_statusBar) return m_statusBar;
  const Ui* ui = Ui::Get();
  return ui ? ui->Status() : nullptr;
}

engine::Sequence UiShop::UpdateCurrency() {
  const RunningMark running(m_updatesRunning);
  SetInteractive(false);
  if (UiStatus* status = StatusBar()) co_await status->CoUpdateCurrency(false, true);
  // The last count to end gives the touches back, unless the shop has gone meanwhile.
  const bool shown = IsShowing() && CurrentState() == UIElementStateDefines::SHOWN && !HasPendingTransitions();
  // This run's own mark still counts here, so the last run sees 1, not 0. With two quick trades
  // the first to end sees 2 and leaves touches off.
  if (*m_updatesRunning == 1 && shown) SetInteractive(true);
}

}  // namespace Qel
