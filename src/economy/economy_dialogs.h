// What the economy's play and prize flows need of the screens: the three dialogs they open, each
// answering later through its callback, plus the energy meter's highlight and the way to the shop.
#pragma once

#include <functional>
#include <string>

#include "app/dialog_result.h"

class IEconomyDialogs {
 public:
  using Answer = std::function<void(Qel::DialogResult)>;

  virtual ~IEconomyDialogs() = default;

  // Gems for energy or for coins. `title` and `body` are localisation terms; the amounts are shown
  // as plain numbers, with the energy icon when `isEnergyPrompt`, else the coin icon.
  // Answers YES (convert) or NO.
  virtual void ShowConversionDialog(const std::string& title, const std::string& body, int sourceAmount,
                                    bool isEnergyPrompt, int destinationAmount, Answer answer) = 0;
  // Too little energy and too few gems: shows `energyAmount` (the cap) and, when `showShopButton`,
  // a shop button. Answers NO, or OTHER for the shop.
  virtual void ShowRestoreEnergyDialog(int energyAmount, bool showShopButton, Answer answer) = 0;
  // Too few coins and too few gems for a prize turn. `title` and `body` are terms. Answers NO, or
  // OTHER for the shop.
  virtual void ShowPrizeEntryDialog(const std::string& title, const std::string& body, Answer answer) = 0;

  // The status bar's energy meter highlight, animated.
  virtual void HighlightEnergy(bool on) = 0;
  // Leaves the home screen for the shop.
  virtual void OpenShop() = 0;
};

// Stands in while no screen is attached: every dialog answers NO at once, the rest does nothing.
class NullEconomyDialogs : public IEconomyDialogs {
 public:
  void ShowConversionDialog(const std::string&, const std::string&, int, bool, int, Answer answer) override {
    if (answer) answer(Qel::DialogResult::NO);
  }
  void ShowRestoreEnergyDialog(int, bool, Answer answer) override {
    if (answer) answer(Qel::DialogResult::NO);
  }
  void ShowPrizeEntryDialog(const std::string&, const std::string&, Answer answer) override {
    if (answer) answer(Qel::DialogResult::NO);
  }
  void HighlightEnergy(bool) override {}
  void OpenShop() override {}
};
