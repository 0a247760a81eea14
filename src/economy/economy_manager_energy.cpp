// The energy refill: whole units per energyTime minutes up to the cap, counted from a clock base
// that starts when energy leaves the cap and moves on by whole units only; and the energy-full
// notification built from it.
#include <algorithm>

#include "app/extensions_time.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "util/localisation/localisation.h"

namespace {
constexpr int64_t MILLIS_PER_MINUTE = 60 * 1000;
constexpr auto ONE_DAY = std::chrono::hours(24);
}  // namespace

int64_t EconomyManager::MillisPerEnergy() const {
  // A refill time under a minute (a remote slip) would divide by zero; it counts as one minute.
  return std::max(1, m_economyRemoteConfig.energyTime) * MILLIS_PER_MINUTE;
}

int64_t EconomyManager::MillisSinceEnergyAwarded(engine::DateTime now) const {
  return std::max<int64_t>(0, Qel::ExtensionsTime::ToJsMillis(now) - m_state.lastEnergyAwardedMillis);
}

int EconomyManager::GetNumEnergyReplenished() const {
  const int64_t units = MillisSinceEnergyAwarded(Now()) / MillisPerEnergy();
  const int room = m_economyRemoteConfig.maxEnergy - Energy();
  return static_cast<int>(std::min<int64_t>(units, room));
}

void EconomyManager::ApplyEnergyReplenish() {
  const int units = GetNumEnergyReplenished();
  if (units <= 0) return;
  m_inventory->AddEnergy(units);
  // The part of the current interval already waited is kept.
  m_state.lastEnergyAwardedMillis += units * MillisPerEnergy();
  SavePaid();
}

void EconomyManager::RestartRefillClock() {
  m_state.lastEnergyAwardedMillis = NowMillis();
  SaveState();
}

// Energy at or above the cap does not refill, so the clock base is stale there; it restarts the
// moment a change takes the energy from the cap (or above it) to below it.
void EconomyManager::OnCurrencyUpdated(const std::string& code, int previous, int now) {
  if (code != Qel::CurrencyCodes::ENERGY || m_followingNewCap) return;
  const int cap = m_economyRemoteConfig.maxEnergy;
  if (previous >= cap && now < cap) RestartRefillClock();
}

std::optional<EconomyManager::TimeSpan> EconomyManager::GetTimeTillNextEnergy(engine::DateTime now) const {
  if (Energy() >= m_economyRemoteConfig.maxEnergy) return std::nullopt;
  const int64_t elapsed = MillisSinceEnergyAwarded(now);
  if (elapsed / MillisPerEnergy() <= 0) return TimeSpan(MillisPerEnergy() - elapsed);
  return TimeSpan::zero();  // a unit is due and comes with the next tick
}

std::optional<EconomyManager::TimeSpan> EconomyManager::GetTimeTillFullEnergy(engine::DateTime now) const {
  std::optional<TimeSpan> next = GetTimeTillNextEnergy(now);
  if (!next) return std::nullopt;
  const int64_t moreUnits = m_economyRemoteConfig.maxEnergy - Energy() - 1;
  return *next + TimeSpan(moreUnits * MillisPerEnergy());
}

std::optional<EconomyManager::NotificationInfo> EconomyManager::OnSetFullEnergyNotification() const {
  NotificationInfo info;
  info.body = Qel::Localisation::Localise("GAME/NOTIFY_FULL_ENERGY_BODY");
  info.action = Qel::Localisation::Localise("GAME/NOTIFY_FULL_ENERGY_ACTION");
  std::optional<TimeSpan> full = GetTimeTillFullEnergy(Now());
  info.timeTillFire = (full && *full > TimeSpan::zero()) ? *full : std::chrono::duration_cast<TimeSpan>(ONE_DAY);
  return info;
}
