// The game's inventory: the three currencies with their first-start amounts, the level sets (the
// zones of the dream map), the default skin every new player owns, equipping, spending and buying
// with currency, and the catalog queries the economy and the screens use.
//
// Authored form, the asset "inventory" (assets/inventory.json): one JSON object; every member may
// be left out and then keeps its default.
//
//   {
//     "m_catalog": {"Catalog": [
//       {"exclude": false, "Id": "bonsai", "ItemClass": "level",
//        "PricesSerialised": [{"code": "en", "amount": 1}],
//        "CatalogItemBundleInfo": {"BundledItems": [], "BundledItemAmounts": [],
//                                  "BundledCurrencyAmounts": [{"code": "en", "amount": 1}]},
//        "CustomData": {"dist": 1, "set": "forest", "cardNumber": 1, "size": 0},
//        "IsStackable": false, "IsConsumable": false},
//       {"Id": "skin.glow", "ItemClass": "skin", "CustomData": {"dist": 3, "set": "", "order": 0}},
//       ...]},
//     "m_currencyIcons": [{"currencyCode": "pr", "sprite": "CurrencyIcons/gem"}, ...],
//     "m_sets": [{"id": "forest", "m_icon": "ZoneIcons/forest", "m_iconColor": [1, 1, 1, 1],
//                 "m_thread": "Threads/forest"}, ...]
//   }
//
// CustomData is an object (preferred) or a string holding the same JSON text; in memory it is the
// text. A level's data is {"dist", "set", "cardNumber", "size"}, a skin's {"dist", "set", "order"}
// (dist: 0 MANUAL_SELECT, 1 NORMAL, 2 RARE, 3 DEFAULT; size: 0 SMALL, 1 MEDIUM, 2 LARGE); other
// classes carry none. Colours are [r, g, b, a] in 0..1. The default skin is the skin whose dist is
// DEFAULT (3). A set's winnable levels are not authored: they are the levels whose `set` is the
// set's id and whose dist is NORMAL or RARE, in catalog order (an authored "m_winnableItems" is
// ignored).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "economy/currency_sprite_define.h"
#include "economy/inventory_base.h"
#include "economy/inventory_custom_data.h"
#include "economy/item_set.h"
#include "economy/player_equippables.h"
#include "economy/purchase_result.h"

class Inventory : public Qel::InventoryBase {
 public:
  using ItemSet = ::ItemSet;
  using PurchaseResult = ::PurchaseResult;
  using CurrencySpriteDefine = ::CurrencySpriteDefine;
  using CatalogItemSpan = Qel::CatalogItemSpan;
  using OwnedItemSpan = Qel::OwnedItemSpan;

  static constexpr const char* RESOURCE_NAME = "inventory";

  static constexpr const char* ITEM_CLASS_LEVEL = "level";
  static constexpr const char* ITEM_CLASS_PLAYER_SKIN = "skin";
  static constexpr const char* ITEM_CLASS_THEME = "theme";
  static constexpr const char* ITEM_CLASS_POWERUP = "powerup";
  static constexpr const char* ITEM_CLASS_UTILITY = "utility";

  static constexpr const char* ITEM_ID_RECHARGE_ENERGY = "rechargeEnergy";  // gems → energy bundle
  static constexpr const char* ITEM_ID_PRIZE_MACHINE_SKIN = "skin.prizeMachine";
  static constexpr const char* ITEM_ID_PLAY_LEVEL = "playLevel";  // its "en" price is the shown play cost

  static constexpr int INITIAL_CURRENCY_HARD = 25;    // gems ("pr") on first start
  static constexpr int INITIAL_CURRENCY_ENERGY = 5;   // energy ("en") on first start
  static constexpr int INITIAL_CURRENCY_SOFT = 220;   // coins ("st") on first start

  // `gameSave` null: the application's save store.
  explicit Inventory(Qel::IGameSave* gameSave = nullptr);
  ~Inventory() override;

  // Reads the asset `resourceName` and calls Init. A missing asset, or one that does not parse or
  // does not fit the form above, throws std::runtime_error naming the file.
  static std::unique_ptr<Inventory> Load(const std::string& resourceName, Qel::IGameSave* save);
  // The same from authored JSON already in hand (tests and tools); throws std::runtime_error.
  static std::unique_ptr<Inventory> Create(const nlohmann::json& authored, Qel::IGameSave* save);

  // Base Init, the default items, the skin order, and each set's winnable levels.
  void Init() override;
  // "pr" 25, "en" 5, "st" 220 on first start; the stored balances afterwards.
  void InitCurrencies() override;
  // Every start: the DEFAULT skin is given (equipped) to a player who lacks it and recorded as the
  // default of SKIN; without one logs "Player Equippable SKIN has no default item.". Not saved here.
  void SetUpDefaultItems();

  // ---- Currencies (none of these saves unless it says so; those that do flush at once, SaveNow)
  int AddHardCurrency(int amount);
  int AddEnergy(int amount);
  int AddSoft(int amount);
  void SpendCurrency(const std::string& code, int cost);
  // INSUFFICIENT_CURRENCY (nothing changes) when the balance is below `cost`, else spends and SUCCESS.
  PurchaseResult TrySpend(const std::string& code, int cost);
  // Buys the item for its price in `code`, awards it (a bundle gives its contents) and saves at once.
  // INSUFFICIENT_CURRENCY when it cannot be afforded in `code` (or has no price in it); ERROR, with
  // the error logged and nothing changed, for a missing item or one of the class "purchase".
  PurchaseResult PurchaseItemNonIap(const Qel::CatalogItemDefinition* item, const std::string& code);
  // Debug panel: takes the whole balance away, then saves at once.
  void DebugClearCurrency(const std::string& code);
  // The sprite name of the first icon for `code`, or none.
  std::optional<std::string> GetCurrencyIcon(const std::string& code) const;
  // The "en" price of "playLevel" as decimal text; "" (with an error) when the catalog lacks it.
  std::string GetLevelPlayCost() const;

  // ---- Items
  Qel::OwnedItem* GetOwnedItemById(const std::string& id) const;
  // Uses up `count` of the item, then saves at once.
  void ConsumeItem(const std::string& id, int count);
  // The item becomes the one EQUIPPED item of its class (others that were go to USED); saves.
  void EquipOwnedItem(Qel::OwnedItem* item);
  // The first owned item of the class, in the order added, that is EQUIPPED; or null.
  Qel::OwnedItem* GetEquippedItemInSet(const std::string& classId) const;
  const Qel::CatalogItemDefinition* GetDefaultEquippable(PlayerEquippables kind) const;
  int GetNumOwnedSkins() const;
  int GetNumLevelsUnlocked() const;
  // Level entries (not excluded) minus owned levels.
  int GetNumLevelsToUnlock() const;
  Qel::OwnedItem* GetRandomOwned(const std::string& classId) const;
  // A random owned level whose dist is not MANUAL_SELECT, or null.
  Qel::OwnedItem* GetRandomOwnedLevel();
  // Owned levels whose dist is not MANUAL_SELECT (owned-item scratch buffer).
  int GetOwnedRandomSelectableLevels(OwnedItemSpan& result);
  const Qel::CatalogItemDefinition* GetRandomFromCatalog(const std::string& classId) const;

  // ---- Catalog queries: each fills the shared catalog scratch buffer from index 0, gives the
  // count and sets `result` to the filled part; a result is good only until the next such query.
  int GetCatalogItemsDelegate(CatalogItemSpan& result, const Qel::CatalogItemChooser& chooserDelegate);
  // Entries of the class that are not owned.
  int GetUnownedItems(const std::string& classId, CatalogItemSpan& result);
  // Skins with dist NORMAL or RARE that are not owned, in skin order.
  int GetWinnableSkins(CatalogItemSpan& result);
  // Every skin, in skin order (ascending `order`).
  int GetPlayerSkinItems(CatalogItemSpan& items);
  // Entries of the class whose set id is `setId`.
  int GetItemsBySet(const std::string& classId, const std::string& setId, CatalogItemSpan& result);
  // Levels of the zone, in catalog order.
  int GetLevelsInZone(const std::string& zoneId, CatalogItemSpan& results);
  // Levels whose custom data has dist `distro`.
  int GetLevelItemsByDistro(Qel::ItemDistribution distro, CatalogItemSpan& result);
  // Owned entries of the class / entries of the class; 0 for a class without entries.
  float GetFractionOwned(const std::string& classId) const;

  // ---- Sets
  const std::vector<ItemSet>& Sets() const { return m_sets; }
  const std::vector<ItemSet>& GetLevelSets() const { return m_sets; }
  const ItemSet* GetLevelSet(const std::string& id) const;
  // The set's index in map order, or -1.
  int GetLevelSetOrder(const std::string& id) const;
  // Some owned item of the class is in the set (for levels: the zone has an unlocked level).
  bool IsSetOpen(const std::string& classId, const std::string& setId) const;

  const std::vector<CurrencySpriteDefine>& CurrencyIcons() const { return m_currencyIcons; }
  int NumStartingItems() const { return m_numStartingItems; }

 private:
  void ReadAuthored(const nlohmann::json& authored);
  void BuildWinnableLists();
  int FillCatalogScratch(const std::string& classId, CatalogItemSpan& result, const Qel::CatalogItemChooser& chooser);
  Qel::OwnedItemChooser IsRandomSelectableLevel() const;

  std::vector<CurrencySpriteDefine> m_currencyIcons;  // icon per currency code
  std::vector<ItemSet> m_sets;                        // the level sets in map order
  int m_numStartingItems = 0;                         // default items found (informational)
  // The default item per equippable kind (index = PlayerEquippables), set at Init; shared by the
  // game, cleared when the inventory that set it goes away.
  static std::array<const Qel::CatalogItemDefinition*, 2> s_defaultItems;
  static const Inventory* s_defaultItemsOwner;
  std::set<Qel::ItemDistribution> m_winnableDistributions{Qel::ItemDistribution::NORMAL, Qel::ItemDistribution::RARE};
};
