/*
 * Ties one callback to a clock's second ticks and, when asked, has the economy add the energy that
 * is due and redraws the status bar.
 */
#include "collection/energy_refill.h"

#include <utility>

#include "app/time_manager.h"
#include "economy/economy_manager.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_dialog_manager.h"

void EnergyRefill::Listen(Qel::TimeManager* clock, std::function<void()> onSecond) {
  // Dropping the earlier registration first means a second Listen replaces the old callback
  // instead of adding to it.
  Stop();
  if (!clock) return;
  m_clock = clock;
  m_tick = clock->RegisterOnSecond(std::move(onSecond));
}

void EnergyRefill::Stop() {
  if (m_tick && m_clock) m_clock->UnregisterOnSecond(*m_tick);
  m_tick.reset();
  m_clock = nullptr;
}

void EnergyRefill::Apply(::EconomyManager* economy, Qel::Ui& ui) {
  if (Qel::UIDialogManager* dialogs = ui.DialogManager(); dialogs && dialogs->IsDialogUp()) return;
  if (!economy || economy->GetNumEnergyReplenished() <= 0) return;
  economy->ApplyEnergyReplenish();
  if (Qel::UiStatus* status = ui.Status()) status->UpdateCurrency();
}
