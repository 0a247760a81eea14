// The shop: gems turned into energy (the catalog's "rechargeEnergy" bundle, at its gem price) or
// into coins (25 gems for 250), and a back button that runs whatever the opener asked for. There is
// no store for real money. The balances are the status bar's, which draws over the shop and counts
// to the new amounts after each trade; the shop takes no touches while it counts.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/sequence.h"
#include "ui/screens/ui_screen.h"

namespace Qel {

class UIButton;
class UiIapButton;
class UiStatus;

class UiShop : public UiScreen {
 public:
  static constexpr const char* ASSET = "Ui/uiShop";
  static constexpr int SORTING_ORDER = 15;      // over the home screen (5), under the status bar (20)
  static constexpr int PREMIUM_FOR_SOFT = 25;   // gems one coin trade costs
  static constexpr int SOFT_FOR_PREMIUM = 250;  // coins it gives
  // The analytics events of the two trades.
  static constexpr const char* EVENT_ENERGY_CONVERSION = "energy_conv_shop";
  static constexpr const char* EVENT_SOFT_CONVERSION = "soft_conv_shop";

  UIButton* m_backButton = nullptr;
  UiIapButton* m_energyConvertButton = nullptr;
  UiIapButton* m_softConvertButton = nullptr;
  std::function<void()> m_onComplete;  // what the back button runs; empty: nothing
  // The status bar the shop counts on; null: the game's (Ui::Get()->Status()).
  UiStatus* m_statusBar = nullptr;

  // Registers the builder of "Ui/uiShop".
  static void RegisterBuilder();

  // The screen's own set-up; the back button runs the completion action.
  void InitScreen() override;
  // Sets both trades up from the catalog and the balances, and makes the back button the back key's.
  void Show(Callback onComplete = nullptr) override;
  void Hide(Callback onComplete = nullptr) override;
  // Replaces what the back button runs.
  void SetupCompletionAction(std::function<void()> action);
  // The energy button shows the energy "rechargeEnergy" gives and its gem price; a press pays the
  // gems, adds the energy, saves and counts the status bar up. Without a gem price in the catalog
  // the button stays disabled and a press does nothing.
  void SetupEnergyConversion();
  // The coin button shows 250 for 25; a press pays 25 gems, adds 250 coins, saves and counts.
  void SetupSoftConversion();
  // Each trade's button is enabled only while its gems can be paid.
  void CheckConversionButtons();
  // The shop stops taking touches, the status bar counts to the inventory's amounts (energy lifted
  // out), then the shop takes touches again if it is still up.
  engine::Sequence UpdateCurrency();
  bool IsUpdatingCurrency() const { return *m_updatesRunning > 0; }

 private:
  UiStatus* StatusBar() const;
  void OnTapBack();
  void RegisterBackButton();
  // After a trade has been paid: the event, the save, the count and the buttons.
  void FinishConversion(const char* event);
  // The gem price and the energy of "rechargeEnergy"; a price below 0 when it has no gem price.
  struct EnergyOffer {
    int price = -1;
    int energy = 0;
  };
  static EnergyOffer FindEnergyOffer();

  bool m_backButtonWired = false;
  // Counts the UpdateCurrency runs under way; shared with each run, so a run that outlives the
  // screen never writes into it.
  std::shared_ptr<int> m_updatesRunning = std::make_shared<int>(0);
};

}  // namespace Qel
