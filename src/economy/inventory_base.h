// The store of everything the player can own: the authored catalog, the owned items (the saved
// state under "inventory") and the currency balances (each saved under its own code), with awards,
// bundles and currency changes. The single changes here save nothing by themselves: the operation
// that makes them (a purchase, a level's award, a play's cost) ends with SaveNow.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "economy/catalog_definition.h"
#include "economy/catalog_item_definition.h"
#include "economy/currency_codes.h"
#include "economy/owned_item.h"
#include "economy/owned_items.h"
#include "economy/server_currency.h"
#include "economy/state_save_container_so.h"
#include "engine/core/date_time.h"
#include "engine/core/event.h"

namespace Qel {

class InventoryBase : public StateSaveContainerSO<OwnedItems> {
 public:
  using CatalogDefinition = Qel::CatalogDefinition;
  using CatalogItemDefinition = Qel::CatalogItemDefinition;
  using OwnedItem = Qel::OwnedItem;
  using OwnedItems = Qel::OwnedItems;
  // The current local wall-clock time, for the award and currency timestamps.
  using Clock = std::function<engine::DateTime()>;

  static constexpr const char* ITEM_CLASS_IAP = "purchase";
  static constexpr const char* ITEM_CLASS_BUNDLE = "bundle";
  static constexpr const char* SAVE_KEY = "inventory";

  // `gameSave` null: the application's save store.
  explicit InventoryBase(IGameSave* gameSave = nullptr);
  ~InventoryBase() override;

  // The authored catalog; set before Init.
  void SetCatalog(CatalogDefinition catalog) { m_catalog = std::move(catalog); }
  // Where the timestamps take "now" from; without one, the time manager's system time, or the
  // platform clock when no game is running.
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  // InitItems, the scratch buffers sized to the catalog, then InitCurrencies.
  virtual void Init();
  // Indexes the catalog, loads the owned items from the save and links and cleans them (a stored
  // use count below 0 is taken as 0, with a warning).
  void InitItems();
  virtual void InitCurrencies() {}
  void Destroy() {}
  void ClearSavedItems() {}

  const CatalogDefinition& GetCatalog() const { return m_catalog; }
  // Null for an empty or unknown id.
  const CatalogItemDefinition* GetCatalogItemById(const std::string& id) const;
  // Null when the class has no entries.
  const CatalogItemList* GetCatalogItemsByClass(const std::string& itemClass) const;
  OwnedItems& GetOwnedItems() { return m_state; }
  const OwnedItems& GetOwnedItems() const { return m_state; }
  const OwnedItemList& GetOwnedItemsByClass(const std::string& itemClass) const;
  bool IsUnlocked(const std::string& itemId) const;
  AcknowledgeLevel GetLowestItemAck() const;
  AcknowledgeLevel GetLowestItemAck(const std::string& classId) const;

  // By id: an id the catalog lacks logs "WinItem: item not defined in catalog " + id and gives null.
  OwnedItem* AwardItem(const std::string& itemId, int count);
  // A bundle gives its currency amounts, then its items (bundles inside bundles too), and gives
  // null. Any other entry becomes owned (or gains `count` uses when stackable), the award time is
  // set and OnItemAwarded is raised; gives the owned item.
  OwnedItem* AwardItem(const CatalogItemDefinition* catalogItem, int count);

  // SaveCurrency, then SaveItems; nothing is flushed.
  void Save();
  // Save, then the store is flushed at once: what a spend or an award of currency or items does
  // before it returns, so that a kill straight after cannot undo it. False when the flush failed
  // (the values stay pending in the store for its next flush).
  bool SaveNow();
  void SaveItems() { SaveState(); }

  // The balance; an unknown code logs "Unknown currency " + code and gives 0.
  int GetCurrency(const std::string& code) const;
  bool CanAfford(const std::string& code, int cost) const;
  // False when the item has no price in `code`.
  bool CanAfford(const CatalogItemDefinition& item, const std::string& code) const;
  // Against the item's main price; false when it has none.
  bool CanAfford(const CatalogItemDefinition& item) const;
  // Changes the balance by `delta`, stamps the change time, raises OnCurrenciesUpdated with the
  // (clamped) previous and new balances and gives the new balance. An unknown code logs
  // "Unknown currency " + code, changes nothing and gives 0.
  int ModifyCurrency(const std::string& code, int delta);
  void SaveCurrency();
  void TriggerSyncTransactions();
  void SyncTransactions() { m_needsCurrencySync = false; }
  void UpdateInventory();
  // A currency changed, or an item was awarded, after `timestamp` (ms since 1970).
  bool HasChangedSinceTimestamp(int64_t timestamp) const;

  // The balance record of a code, or null.
  const ServerCurrency* GetServerCurrency(const std::string& code) const;
  bool NeedsCurrencySync() const { return m_needsCurrencySync; }
  int64_t LastAwardedItemTimestamp() const { return m_lastAwardedItemTimestamp; }
  int64_t LastCurrencyUpdateTimestamp() const { return m_lastCurrencyUpdateTimestamp; }

  // code, previous balance, new balance; raised after every change.
  engine::Event<const std::string&, int, int> OnCurrenciesUpdated;
  // code, amount; declared for callers, never raised.
  engine::Event<const std::string&, int> OnSessionCurrencyUpdated;
  // Raised after each single item award (not for the bundle itself).
  engine::Event<OwnedItem*> OnItemAwarded;

 protected:
  // Now, in ms since 1970, from the clock described at SetClock.
  int64_t NowMillis() const;
  IGameSave* SaveStore() const { return GameSaveStore(); }

  std::map<std::string, ServerCurrency> m_currencies;
  bool m_needsCurrencySync = false;  // some currency has unreported changes
  // Shared result buffers of the catalog and owned-item queries, one slot per catalog entry: a
  // result is only good until the next query that fills the same buffer.
  std::vector<const CatalogItemDefinition*> m_catalogScratchPad;
  std::vector<OwnedItem*> m_ownedItemsScratchPad;
  CatalogDefinition m_catalog;
  int64_t m_lastAwardedItemTimestamp = 0;     // ms since 1970; 0 = never
  int64_t m_lastCurrencyUpdateTimestamp = 0;  // ms since 1970; 0 = never

 private:
  void AwardBundle(const CatalogItemDefinition& bundle);
  void RefuseNegativeUses();

  Clock m_clock;
  std::set<std::string> m_openingBundles;  // bundles being given right now, against a bundle inside itself
};

}  // namespace Qel
