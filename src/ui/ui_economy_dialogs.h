// The economy's prompts on the real screens: each of the play and prize flows' dialogs is queued on
// the UI root's dialog manager and answers through the flow's callback when tapped. The energy
// meter's highlight and the way to the shop are callbacks the screens that own them set.
#pragma once

#include <functional>
#include <string>

#include "economy/economy_dialogs.h"
#include "engine/core/scene_object.h"

namespace Qel {
class QelUI;
class UIDialogManager;
}

class UiEconomyDialogs : public IEconomyDialogs {
 public:
  // `ui` is observed: once it is gone every dialog answers NO at once (and says so in the log).
  explicit UiEconomyDialogs(Qel::QelUI* ui);

  void ShowConversionDialog(const std::string& title, const std::string& body, int sourceAmount, bool isEnergyPrompt,
                            int destinationAmount, Answer answer) override;
  void ShowRestoreEnergyDialog(int energyAmount, bool showShopButton, Answer answer) override;
  void ShowPrizeEntryDialog(const std::string& title, const std::string& body, Answer answer) override;
  void HighlightEnergy(bool on) override;
  void OpenShop() override;

  // Set by the status bar and by the home state once they exist; unset, the calls do nothing.
  void SetHighlightEnergy(std::function<void(bool)> highlight) { m_highlightEnergy = std::move(highlight); }
  void SetOpenShop(std::function<void()> openShop) { m_openShop = std::move(openShop); }

 private:
  Qel::UIDialogManager* Manager(const char* dialog, const Answer& answer) const;

  engine::ObjectRef<Qel::QelUI> m_ui;
  std::function<void(bool)> m_highlightEnergy;
  std::function<void()> m_openShop;
};
