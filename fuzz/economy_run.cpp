/*
 * Takes an inventory and an economy manager through one start, a scripted session and a save over
 * the same save store. Each Start overload builds the inventory first, because the economy is made
 * from a reference to it, and then runs Init to connect and start the economy. Play and Save use
 * both objects without a null check, so they may be called only after a Start that returned true.
 */
#include "economy_run.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/currency_codes.h"
#include "economy/economy_types.h"
#include "engine/core/platform.h"
#include "engine/core/wall_clock.h"

namespace fuzz {

// Both readings come from the same platform clock, so with a fixed clock they are equal and the
// economy sees no gap between them.
engine::DateTime DeviceClock::NowAntiTamper() const { return engine::Platform::Clock().NowLocal(); }
engine::DateTime DeviceClock::NowSystem() const { return engine::Platform::Clock().NowLocal(); }

EconomyRun::~EconomyRun() {
  // The explicit resets keep this order even if the member declarations are rearranged.
  m_economy.reset();  // it listens to the inventory
  m_inventory.reset();
}

bool EconomyRun::Start() {
  try {
    m_inventory = Inventory::Load(Inventory::RESOURCE_NAME, m_save);
  } catch (const std::runtime_error&) {
    // The economy pointer is still null on this path. A nlohmann::json exception is not a
    // std::runtime_error, so it passes through this handler.
    return false;
  }
  // Stands outside the try block, so a std::runtime_error thrown while the economy loads is not
  // turned into a refusal.
  m_economy = EconomyManager::Load(*m_inventory, m_save);
  Init();
  return true;
}

bool EconomyRun::Start(const nlohmann::json& catalog, const nlohmann::json& economy) {
  try {
    m_inventory = Inventory::Create(catalog, m_save);
  } catch (const std::runtime_error&) {
    return false;
  }
  m_economy = EconomyManager::Create(economy, *m_inventory, m_save);
  Init();
  return true;
}

void EconomyRun::Init() {
  EconomyManager::Dependencies deps;
  // The economy gets addresses of members of this object. They are declared before the economy, so
  // they are destroyed after it.
  deps.clock = &m_clock;
  deps.featureManager = &m_features;
  deps.userId = [] { return std::string("6f1c2d3e-0000-4000-8000-00000000abcd"); };
  m_economy->SetDependencies(std::move(deps));
  m_economy->Init();
}

void EconomyRun::Play() {
  Inventory& inventory = *m_inventory;
  EconomyManager& economy = *m_economy;
  const engine::DateTime now = m_clock.NowAntiTamper();

  // The home screen: costs, energy timers, the chance of a new level, the zones and skins.
  (void)economy.CostToPlay();
  (void)economy.GetLevelPlayCost();
  (void)economy.GetTimeTillNextEnergy(now);
  (void)economy.GetTimeTillFullEnergy(now);
  (void)economy.EstimatePercentageChanceOfNewLevel();
  (void)economy.IsNewDay();
  for (const Inventory::ItemSet& set : inventory.GetLevelSets()) {
    Inventory::CatalogItemSpan levels;
    inventory.GetLevelsInZone(set.id, levels);
    (void)inventory.IsSetOpen(Inventory::ITEM_CLASS_LEVEL, set.id);
  }
  Inventory::CatalogItemSpan skins;
  inventory.GetPlayerSkinItems(skins);
  inventory.GetWinnableSkins(skins);
  (void)inventory.GetNumLevelsToUnlock();
  (void)inventory.GetFractionOwned(Inventory::ITEM_CLASS_PLAYER_SKIN);

  // Three levels: choose, pay, play, complete; then a prize turn.
  for (int play = 0; play < 3; ++play) {
    // Play 0 takes the home flow, plays 1 and 2 the in-game flow. The callback drops the result,
    // so the session goes on whatever the flow reports.
    economy.DoPlayLevelFlow([](PlayGameResult) {}, play == 0 ? PlayLevelFlow::HOME_NORMAL : PlayLevelFlow::INGAME);
    const Qel::CatalogItemDefinition* level = economy.SelectLevelToPlayRandom();
    if (!level) break;
    economy.RegisterLevelPlay(level);
    inventory.AwardItem(level, 1);
    economy.OnLevelComplete();
  }
  economy.DoPlayPrizeFlow([](bool) {});
  for (int slot = 0; slot < static_cast<int>(PrizeSlot::TOTAL); ++slot)
    (void)economy.GetPrizeBySlot(static_cast<PrizeSlot>(slot));
  if (const Qel::CatalogItemDefinition* prize = economy.GetPrizeBySlot(PrizeSlot::PRIMARY)) {
    economy.WinPrize(prize);
    inventory.AwardItem(prize, 1);
  }
  for (int sizeTest = 0; sizeTest <= 3; ++sizeTest) (void)economy.CalcUnlockOrder(sizeTest, 12345);

  // The shop: every entry bought with coins where it has a coin price, and the skins equipped.
  inventory.AddSoft(1000);
  // The pointers are collected first, so the purchase loop does not iterate the catalog's own
  // container while items are bought. A price of 0 still counts as a coin price; a negative one is
  // skipped.
  std::vector<const Qel::CatalogItemDefinition*> entries;
  for (const auto& entry : inventory.GetCatalog().GetCatalog()) entries.push_back(entry.get());
  for (const Qel::CatalogItemDefinition* entry : entries)
    if (entry->GetPrice(Qel::CurrencyCodes::SOFT) >= 0) inventory.PurchaseItemNonIap(entry, Qel::CurrencyCodes::SOFT);
  const Qel::OwnedItemList ownedSkins = inventory.GetOwnedItemsByClass(Inventory::ITEM_CLASS_PLAYER_SKIN);
  // Calling back() on an empty list is undefined, and a save may own no skin.
  if (!ownedSkins.empty()) inventory.EquipOwnedItem(ownedSkins.back());
  (void)inventory.GetEquippedItemInSet(Inventory::ITEM_CLASS_PLAYER_SKIN);
  (void)inventory.GetRandomOwnedLevel();
  economy.ApplyEnergyReplenish();
}

void EconomyRun::Save() {
  m_inventory->Save();
  m_economy->SaveState();
}

}  // namespace fuzz
