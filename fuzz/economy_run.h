// One start of the game's economy over a save store, put together as the game does it: the
// inventory read from the asset "inventory" (its catalog, the saved items and the three balances),
// then the economy from the asset "economyManager" with its saved state, on the fixed device clock.
// Play then goes through the flows a session uses: level choice, paying for levels and prize
// turns, prizes, the unlock order, purchases and equipping.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "app/feature_manager.h"
#include "app/game_save.h"
#include "app/i_time_manager.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/prefs/preference_store.h"

namespace fuzz {

// The economy's clock: the device clock (fixed by InitCommon), trusted as it stands.
class DeviceClock : public Qel::ITimeManager {
 public:
  engine::DateTime NowAntiTamper() const override;
  engine::DateTime NowSystem() const override;
};

class EconomyRun {
 public:
  // Over `save` (not owned; it outlives the run).
  explicit EconomyRun(Qel::IGameSave& save) : m_save(&save) {}
  ~EconomyRun();

  // Reads both assets and runs the load steps. False when the game would stop with a message
  // instead: Inventory::Load refuses a catalog it cannot read (a std::runtime_error, which the
  // game reports as a configuration error). Any other exception is a fault and is left to escape.
  bool Start();
  // The same from both assets already parsed (Inventory::Create, EconomyManager::Create), for
  // runs that read the same shipped assets over and over.
  bool Start(const nlohmann::json& catalog, const nlohmann::json& economy);
  // A short session of the flows named above; dialogs answer NO at once.
  void Play();
  // What the application's save does: the inventory and the economy write their records.
  void Save();

  Inventory* GetInventory() const { return m_inventory.get(); }
  EconomyManager* GetEconomy() const { return m_economy.get(); }

 private:
  void Init();

  Qel::IGameSave* m_save;
  DeviceClock m_clock;
  Qel::FeatureManager m_features;
  std::unique_ptr<Inventory> m_inventory;
  std::unique_ptr<EconomyManager> m_economy;
};

}  // namespace fuzz
