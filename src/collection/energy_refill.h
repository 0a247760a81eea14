// The energy that refills while the player looks at a menu (the home screen, a zone map): once a
// second the state that listens is asked, and energy that has come due is added and counted up on
// the status bar, unless a dialog is up.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/event.h"

namespace Qel {
class TimeManager;
class Ui;
}  // namespace Qel
class EconomyManager;

class EnergyRefill {
 public:
  EnergyRefill() = default;
  ~EnergyRefill() { Stop(); }
  EnergyRefill(const EnergyRefill&) = delete;
  EnergyRefill& operator=(const EnergyRefill&) = delete;

  // Calls `onSecond` on each of the clock's second ticks until Stop (or the next Listen).
  void Listen(Qel::TimeManager* clock, std::function<void()> onSecond);
  void Stop();

  // Adds the energy that has come due and refreshes the status bar; nothing while a dialog is up.
  static void Apply(::EconomyManager* economy, Qel::Ui& ui);

 private:
  Qel::TimeManager* m_clock = nullptr;
  std::optional<engine::EventHandlerId> m_tick;
};
