// The play and prize flows: pay with energy or coins, or offer gems instead, or send the player
// towards the shop. Each prompt answers later; its analytics event names what the player chose.
#include <algorithm>

#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "app/logging.h"

using Qel::DialogResult;

namespace {
// Handed out by Dialogs() while no dialogs are set, so the flows can call through the reference
// without testing for null.
NullEconomyDialogs s_noDialogs;

// Callers may pass no callback. Calling an empty std::function throws, so the flows answer through
// this test.
void Answer(const EconomyManager::BoolAnswer& onComplete, bool value) {
  if (onComplete) onComplete(value);
}

// The energy a bundle gives.
int BundledEnergy(const Qel::CatalogItemDefinition& bundle) {
  // Several energy entries in one bundle add up, and a bundle without energy gives 0.
  int energy = 0;
  for (const Qel::CurrencyAmount& amount : bundle.CatalogItemBundleInfo.BundledCurrencyAmounts)
    if (amount.code == Qel::CurrencyCodes::ENERGY) energy += amount.amount;
  return energy;
}
}  // namespace

IEconomyDialogs& EconomyManager::Dialogs() const { return m_dialogs ? *m_dialogs : s_noDialogs; }

// Without an analytics callback the event is dropped. The events here carry no parameters, hence
// the empty object.
void EconomyManager::LogEvent(const std::string& event) const {
  if (m_analytics) m_analytics(event, nlohmann::json::object());
}

// The prompts' answers capture a raw `this`, and a dialog may answer after the manager is gone.
// The weak pointer does not keep m_alive going; once that has expired the answer is dropped, and
// the caller's onComplete inside it is not called either. Wrap each new dialog answer that uses
// `this` in the same way.
IEconomyDialogs::Answer EconomyManager::Guarded(std::function<void(DialogResult)> answer) const {
  return [alive = std::weak_ptr<int>(m_alive), answer = std::move(answer)](DialogResult result) {
    if (!alive.expired()) answer(result);
  };
}

// At least one gem: a turn under ten coins must not become free.
int EconomyManager::GemsForCoins(int coinCost) { return std::max(1, coinCost / COINS_PER_GEM); }

// ---- Levels

void EconomyManager::DoPlayLevelFlow(PlayLevelAnswer onComplete, PlayLevelFlow variation) {
  // Only HOME_REMEMBERING pays the remembering cost; every other variation pays the normal one.
  const int cost = variation == PlayLevelFlow::HOME_REMEMBERING ? CostToRemember() : CostToPlay();
  if (m_inventory->TrySpend(Qel::CurrencyCodes::ENERGY, cost) == PurchaseResult::SUCCESS) {
    // The payment is saved before the caller hears of success, so a play does not start on energy
    // whose spending is still unsaved.
    SavePaid();
    if (onComplete) onComplete(PlayGameResult::SUCCESS);
    return;
  }
  // Buying energy does not pay for the play: no cost has been taken on this path. A purchase
  // therefore answers NEED_TALLY rather than SUCCESS.
  ShowInsufficientEnergy(
      [onComplete](bool bought) {
        if (onComplete) onComplete(bought ? PlayGameResult::NEED_TALLY : PlayGameResult::FAIL);
      },
      variation != PlayLevelFlow::INGAME);
}

void EconomyManager::ShowInsufficientEnergy(BoolAnswer onComplete, bool showShop) {
  Dialogs().HighlightEnergy(true);
  const CatalogItem* recharge = m_inventory->GetCatalogItemById(Inventory::ITEM_ID_RECHARGE_ENERGY);
  if (!recharge)
    Qel::DebugLog::LogMissingReference("EconomyManager.ShowInsufficientEnergy", Inventory::ITEM_ID_RECHARGE_ENERGY);
  // A recharge item that is not in the catalog is logged above and then handled like one the
  // player cannot afford: the restore prompt opens instead.
  if (recharge && m_inventory->CanAfford(*recharge)) {
    ShowEnergyForPremiumPrompt(std::move(onComplete), *recharge);
    return;
  }
  ShowRestoreEnergyIapPrompt(std::move(onComplete), showShop);
}

void EconomyManager::ShowRestoreEnergyIapPrompt(BoolAnswer onComplete, bool showShop) {
  LogEvent("energy_prompt_shown");
  Dialogs().ShowRestoreEnergyDialog(
      m_economyRemoteConfig.maxEnergy, showShop,
      Guarded([this, onComplete](DialogResult result) { AnswerRestoreEnergy(result, onComplete); }));
}

// Nothing is bought in this method, so the caller gets false even when the player goes on to the
// shop, and gets it before the shop opens.
void EconomyManager::AnswerRestoreEnergy(DialogResult result, const BoolAnswer& onComplete) {
  Answer(onComplete, false);
  if (result == DialogResult::OTHER) {
    Dialogs().OpenShop();
    Dialogs().HighlightEnergy(false);
    LogEvent("energy_prompt_shop");
    return;
  }
  LogEvent("energy_prompt_decline");
  Dialogs().HighlightEnergy(false);
}

void EconomyManager::ShowEnergyForPremiumPrompt(BoolAnswer onComplete, const CatalogItem& recharge) {
  const CatalogItem* item = &recharge;  // catalog entries live as long as the inventory
  LogEvent("energy_conv_shown");
  Dialogs().ShowConversionDialog(
      "GAME/NO_ENERGY_TITLE", "GAME/NO_ENERGY_GEMS", recharge.GetPrice(Qel::CurrencyCodes::PREMIUM), true,
      BundledEnergy(recharge),
      Guarded([this, item, onComplete](DialogResult result) { AnswerEnergyConversion(result, item, onComplete); }));
}

// The balance tested before the prompt may have changed by now, so the purchase result decides.
// Only SUCCESS answers true.
void EconomyManager::AnswerEnergyConversion(DialogResult result, const CatalogItem* recharge,
                                            const BoolAnswer& onComplete) {
  if (result != DialogResult::YES) {
    Answer(onComplete, false);
    Dialogs().HighlightEnergy(false);
    LogEvent("energy_conv_decline");
    return;
  }
  switch (m_inventory->PurchaseItemNonIap(recharge, Qel::CurrencyCodes::PREMIUM)) {  // saves at once
    case PurchaseResult::SUCCESS:
      Answer(onComplete, true);
      LogEvent("energy_conv_success");
      return;
    case PurchaseResult::INSUFFICIENT_CURRENCY:  // the gems were spent while the dialog was up
      LogEvent("energy_conv_no_currency");
      Answer(onComplete, false);
      return;
    default:
      Dialogs().HighlightEnergy(false);
      LogEvent("energy_conv_error");
      Answer(onComplete, false);
      return;
  }
}

// ---- Prize turns

void EconomyManager::DoPlayPrizeFlow(BoolAnswer onComplete) {
  const int cost = CostPrizeMachine();
  if (m_inventory->TrySpend(Qel::CurrencyCodes::SOFT, cost) == PurchaseResult::SUCCESS) {
    SavePaid();
    Answer(onComplete, true);
    return;
  }
  // Division rounds down: at ten coins a gem, a turn of 25 coins costs 2 gems and one of 5 coins
  // costs 1. The figure is worked out once and carried through the prompt, so the gems shown are
  // the gems taken.
  const int gems = GemsForCoins(cost);
  if (m_inventory->GetCurrency(Qel::CurrencyCodes::PREMIUM) >= gems) {
    ShowCoinsForPremiumPrompt(cost, gems, std::move(onComplete));
    return;
  }
  // Reached when neither the coins nor the gems cover the turn.
  ShowPrizeMachineIap(std::move(onComplete));
}

void EconomyManager::ShowPrizeMachineIap(BoolAnswer onComplete) {
  Dialogs().ShowPrizeEntryDialog(
      "GAME/PRIZEMACHINE_IAP_TITLE", "GAME/PRIZEMACHINE_IAP_BODY",
      Guarded([this, onComplete](DialogResult result) { AnswerPrizeEntry(result, onComplete); }));
}

// No turn is paid for here, so the answer is false for either choice.
void EconomyManager::AnswerPrizeEntry(DialogResult result, const BoolAnswer& onComplete) {
  Answer(onComplete, false);
  if (result == DialogResult::OTHER) {
    Dialogs().OpenShop();
    LogEvent("prize_prompt_buy_shop");
  } else {
    LogEvent("prize_prompt_buy_decline");
  }
  LogEvent("prize_prompt_buy_shown");
}

void EconomyManager::ShowCoinsForPremiumPrompt(int coinCost, int gems, BoolAnswer onComplete) {
  LogEvent("prize_conv_shown");
  Dialogs().ShowConversionDialog(
      "GAME/INSUFFICIENT_COINS_TITLE", "GAME/INSUFFICIENT_COINS_BODY", gems, false, coinCost,
      Guarded([this, gems, onComplete](DialogResult result) { AnswerCoinConversion(result, gems, onComplete); }));
}

// The gems stand in for the coin cost: no coins are spent or added.
void EconomyManager::AnswerCoinConversion(DialogResult result, int gems, const BoolAnswer& onComplete) {
  if (result != DialogResult::YES) {
    Answer(onComplete, false);
    LogEvent("prize_conv_decline");
    return;
  }
  // TrySpend tests the balance again at the moment of paying, and the spending is saved before the
  // caller is told that the turn is paid.
  if (m_inventory->TrySpend(Qel::CurrencyCodes::PREMIUM, gems) == PurchaseResult::SUCCESS) {
    SavePaid();
    LogEvent("prize_conv_success");
    Answer(onComplete, true);
    return;
  }
  Qel::Logging::LogAlways("Insufficient gems");  // the gems were spent while the dialog was up
  Answer(onComplete, false);
}
