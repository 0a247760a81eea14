// The prize machine's prizes: one primary skin (the initial skins first, in an order of this
// player's own, then random winnable skins) and five secondary energy bundles, refreshed together
// when the primary is won.
#include <algorithm>

#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "util/random/random_state_save.h"
#include "util/random/random_utils.h"

namespace {
constexpr size_t PRIMARY = static_cast<size_t>(PrizeSlot::PRIMARY);
constexpr size_t SLOT_COUNT = static_cast<size_t>(PrizeSlot::TOTAL);
}  // namespace

bool EconomyManager::PrizesOnboarded() const {
  return m_deps.onboarding && m_deps.onboarding->HasTriggered(OnboardingTriggers::PRIZES);
}

void EconomyManager::RefreshPrizes() { RefreshPrizes(std::string()); }

void EconomyManager::RefreshPrizes(const std::string& justWon) {
  SelectNewPrizes(PrizesOnboarded(), justWon);
  m_onPrizeRefresh.Invoke();
}

void EconomyManager::SelectNewPrizes(bool refreshSecondaries) { SelectNewPrizes(refreshSecondaries, std::string()); }

void EconomyManager::SelectNewPrizes(bool refreshSecondaries, const std::string& justWon) {
  std::vector<PrizeRecord>& prizes = m_state.prizes;
  if (prizes.size() != SLOT_COUNT) prizes.assign(SLOT_COUNT, PrizeRecord{});
  std::vector<std::string> exclusions;
  if (prizes[PRIMARY].HasPrize()) exclusions.push_back(prizes[PRIMARY].itemId);
  prizes[PRIMARY].SetPrize(SelectPrize(exclusions, justWon).value_or(std::string()));
  if (refreshSecondaries)
    for (size_t slot = PRIMARY + 1; slot < SLOT_COUNT; ++slot) prizes[slot].SetPrize(SECONDARY_PRIZE);
  SaveState();
}

std::optional<std::string> EconomyManager::SelectPrize(std::vector<std::string>& exclusions) {
  return SelectPrize(exclusions, std::string());
}

// `justWon` is the skin being won right now: it is treated as owned, since the award follows.
std::optional<std::string> EconomyManager::SelectPrize(std::vector<std::string>& exclusions,
                                                       const std::string& justWon) {
  if (std::optional<std::string> initial = NextInitialSkin(justWon)) return initial;
  Inventory::CatalogItemSpan winnable;
  const int count = m_inventory->GetWinnableSkins(winnable);
  std::vector<const CatalogItem*> skins(winnable.begin(), winnable.begin() + count);  // the buffer is shared
  std::erase_if(skins, [&](const CatalogItem* e) { return e->Id == justWon; });
  if (skins.empty()) return std::nullopt;
  Qel::RandomUtils::Shuffle(skins);
  auto pick = std::find_if(skins.begin(), skins.end(), [&](const CatalogItem* e) {
    return std::find(exclusions.begin(), exclusions.end(), e->Id) == exclusions.end();
  });
  const std::string id = pick != skins.end() ? (*pick)->Id : skins.back()->Id;
  exclusions.push_back(id);
  return id;
}

// The first of the first m_initialSkinCount initial skins, in this player's order, that the player
// does not own yet. The current primary is not skipped, so a refresh without a win keeps the order.
std::optional<std::string> EconomyManager::NextInitialSkin(const std::string& justWon) const {
  const size_t limit = std::min(m_initialSkins.size(), static_cast<size_t>(std::max(0, m_initialSkinCount)));
  if (limit == 0) return std::nullopt;
  std::vector<std::string> order = m_initialSkins;
  Qel::RandomStateSave saved(PlayerSeed());
  Qel::RandomUtils::Shuffle(order);
  saved.RestorePrevious();
  for (size_t i = 0; i < limit; ++i) {
    const std::string& id = order[i];
    if (id == justWon || m_inventory->IsUnlocked(id)) continue;
    const CatalogItem* entry = m_inventory->GetCatalogItemById(id);
    if (entry && entry->ItemClass == Inventory::ITEM_CLASS_PLAYER_SKIN) return id;
  }
  return std::nullopt;
}

const EconomyManager::CatalogItem* EconomyManager::GetPrizeBySlot(PrizeSlot slot) const {
  const auto index = static_cast<size_t>(slot);
  if (static_cast<int32_t>(slot) < 0 || index >= m_state.prizes.size()) return nullptr;
  const PrizeRecord& record = m_state.prizes[index];
  return record.HasPrize() ? m_inventory->GetCatalogItemById(record.itemId) : nullptr;
}

void EconomyManager::AcknowledgePrimaryPrize() {
  if (m_state.prizes.empty()) return;
  m_state.prizes[PRIMARY].AckPrize();
  SaveState();
}

bool EconomyManager::IsPrimaryPrizeNeedingAcknowledge() const {
  return !m_state.prizes.empty() && m_state.prizes[PRIMARY].HasPrize() && m_state.prizes[PRIMARY].NeedsAck();
}

void EconomyManager::WinPrize(const CatalogItem* entry) {
  if (!entry || entry->Id.empty()) return;
  std::vector<PrizeRecord>& prizes = m_state.prizes;
  auto slot = std::find_if(prizes.begin(), prizes.end(), [&](const PrizeRecord& r) { return r.itemId == entry->Id; });
  if (slot == prizes.end()) return;
  slot->WinPrize();
  if (slot == prizes.begin()) RefreshPrizes(entry->Id);
  SaveState();
}

engine::EventHandlerId EconomyManager::RegisterListenerOnPrizeRefresh(std::function<void()> listener) {
  return m_onPrizeRefresh.Add(std::move(listener));
}
