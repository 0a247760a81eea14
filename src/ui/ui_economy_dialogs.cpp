/*
 * Passes the economy flow's prompts to the UI root's dialog manager. Each Show method first asks
 * Manager for the queue and hands over the answer callback only if it gets one; otherwise Manager
 * has already answered NO and nothing is queued.
 */
#include "ui/ui_economy_dialogs.h"

#include "engine/core/log.h"
#include "ui/dialog_extensions.h"
#include "ui/qel_ui.h"
#include "ui/ui_dialog_manager.h"

UiEconomyDialogs::UiEconomyDialogs(Qel::QelUI* ui) : m_ui(ui) {}

// The manager to queue on; none when the UI root is gone, and then the flow hears NO at once so it
// is never left waiting.
Qel::UIDialogManager* UiEconomyDialogs::Manager(const char* dialog, const Answer& answer) const {
  // Looked up on every call, because the root can go away while this object lives on.
  Qel::QelUI* ui = m_ui.Get();
  if (ui && ui->DialogManager()) return ui->DialogManager();
  engine::Log::Error(std::string("UiEconomyDialogs: no UI root for the ") + dialog + " dialog; answering NO");
  // The answer runs inside the Show call here, so a flow must be ready for it before asking for a
  // dialog.
  if (answer) answer(Qel::DialogResult::NO);
  return nullptr;
}

void UiEconomyDialogs::ShowConversionDialog(const std::string& title, const std::string& body, int sourceAmount,
                                            bool isEnergyPrompt, int destinationAmount, Answer answer) {
  // Manager takes the answer by reference and calls it only when returning null, so it is still
  // unused when moved into the dialog.
  if (Qel::UIDialogManager* manager = Manager("conversion", answer))
    Qel::DialogExtensions::ShowConversionDialog(*manager, title, body, sourceAmount, isEnergyPrompt,
                                                destinationAmount, std::move(answer));
}

void UiEconomyDialogs::ShowRestoreEnergyDialog(int energyAmount, bool showShopButton, Answer answer) {
  if (Qel::UIDialogManager* manager = Manager("restore-energy", answer))
    Qel::DialogExtensions::ShowRestoreEnergyDialog(*manager, energyAmount, showShopButton, std::move(answer));
}

void UiEconomyDialogs::ShowPrizeEntryDialog(const std::string& title, const std::string& body, Answer answer) {
  if (Qel::UIDialogManager* manager = Manager("prize-entry", answer))
    Qel::DialogExtensions::ShowPrizeEntryDialog(*manager, title, body, std::move(answer));
}

void UiEconomyDialogs::HighlightEnergy(bool on) {
  if (m_highlightEnergy) m_highlightEnergy(on);
}

void UiEconomyDialogs::OpenShop() {
  if (m_openShop) m_openShop();
}
