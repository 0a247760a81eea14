// The inventory's catalog and owned items, awards and bundles, and the currency operations.
#include "economy/inventory_base.h"

#include "app/corrupt_record.h"
#include "app/extensions_time.h"
#include "app/logging.h"
#include "app/time_manager.h"
#include "engine/core/platform.h"
#include "engine/core/wall_clock.h"
#include "lifecycle/game_qel.h"

namespace Qel {

// Keeps the catalog, the owned items and the currency balances in step, and routes each award and
// balance change through one place. Init must run first: it readies the catalog, then the saved
// items, then the currencies, which a derived class puts into m_currencies. An award by id is
// looked up in the catalog, then either opens a bundle, which calls AwardItem again for each part,
// or creates or tops up an owned item. Awards and balance changes stamp separate times that
// HasChangedSinceTimestamp compares, and they stay in memory until Save.
InventoryBase::InventoryBase(IGameSave* gameSave) : StateSaveContainerSO<OwnedItems>(SAVE_KEY, gameSave) {}

InventoryBase::~InventoryBase() = default;

// InitCurrencies is virtual and runs last, so an override can already rely on the loaded items and
// the sized buffers. The buffers hold one null slot per catalog entry, so a catalog replaced later
// needs Init again before queries fill them.
void InventoryBase::Init() {
  InitItems();
  m_catalogScratchPad.assign(m_catalog.Count(), nullptr);
  m_ownedItemsScratchPad.assign(m_catalog.Count(), nullptr);
  InitCurrencies();
}

void InventoryBase::InitItems() {
  m_catalog.Init();
  LoadState();
  m_state.Init(m_catalog);
  RefuseNegativeUses();
}

// A use count below 0 cannot be right; it would also eat into later awards of the item.
void InventoryBase::RefuseNegativeUses() {
  for (const auto& item : m_state.GetItems()) {
    if (item->RemainingUses >= 0) continue;
    CorruptRecord::LogUnsaneValue(m_key, item->Id + ".RemainingUses", std::to_string(item->RemainingUses),
                                  "is a negative count", "0");
    item->RemainingUses = 0;
  }
}

const CatalogItemDefinition* InventoryBase::GetCatalogItemById(const std::string& id) const { return m_catalog.GetCatalogItem(id); }

const CatalogItemList* InventoryBase::GetCatalogItemsByClass(const std::string& itemClass) const {
  return m_catalog.GetCatalogItemsByClass(itemClass);
}

const OwnedItemList& InventoryBase::GetOwnedItemsByClass(const std::string& itemClass) const {
  return m_state.GetOwnedItemsByClass(itemClass);
}

bool InventoryBase::IsUnlocked(const std::string& itemId) const { return m_state.IsOwned(itemId); }

AcknowledgeLevel InventoryBase::GetLowestItemAck() const { return m_state.GetLowestAckLevel(); }

AcknowledgeLevel InventoryBase::GetLowestItemAck(const std::string& classId) const { return m_state.GetLowestAckLevel(classId); }

OwnedItem* InventoryBase::AwardItem(const std::string& itemId, int count) {
  const CatalogItemDefinition* entry = m_catalog.GetCatalogItem(itemId);
  if (!entry) {
    Logging::LogError("WinItem: item not defined in catalog " + itemId);
    return nullptr;
  }
  return AwardItem(entry, count);
}

OwnedItem* InventoryBase::AwardItem(const CatalogItemDefinition* catalogItem, int count) {
  if (!catalogItem) return nullptr;
  if (catalogItem->IsBundle()) {
    AwardBundle(*catalogItem);
    return nullptr;
  }
  OwnedItem* item = m_state.GetItem(catalogItem->Id);
  m_lastAwardedItemTimestamp = NowMillis();
  if (!item) item = m_state.AwardNewItem(catalogItem, count);
  else if (catalogItem->IsStackable) item->RemainingUses = SaturatedUses(int64_t{item->RemainingUses} + count);
  OnItemAwarded(item);
  return item;
}

// Currencies first, then items in order; an id the catalog lacks is logged and skipped, and a
// bundle that (through others) contains itself is not opened again.
void InventoryBase::AwardBundle(const CatalogItemDefinition& bundle) {
  // The insert fails when this id is already being opened further up the call chain. If A holds B
  // and B holds A, the inner A is logged and skipped while the rest of B and A is still given.
  if (!m_openingBundles.insert(bundle.Id).second) {
    Logging::LogError("Bundle " + bundle.Id + " contains itself; it is not opened again");
    return;
  }
  const BundleJSON& contents = bundle.CatalogItemBundleInfo;
  for (const CurrencyAmount& amount : contents.BundledCurrencyAmounts) ModifyCurrency(amount.code, amount.amount);
  for (size_t i = 0; i < contents.BundledItems.size(); ++i) {
    // Items and amounts are matched by index, and the amounts list may be shorter. With three
    // items and amounts 2 and 5, the third item is given once and an error is logged.
    int count = 1;
    if (i < contents.BundledItemAmounts.size()) count = contents.BundledItemAmounts[i];
    else Logging::LogError("Bundle " + bundle.Id + " has no amount for " + contents.BundledItems[i] + "; giving 1");
    AwardItem(contents.BundledItems[i], count);
  }
  // Removing the id lets the same bundle be given again later, or twice side by side within one
  // parent. Only nesting inside itself is refused.
  m_openingBundles.erase(bundle.Id);
}

void InventoryBase::Save() {
  SaveCurrency();
  SaveItems();
}

bool InventoryBase::SaveNow() {
  Save();
  IGameSave* save = SaveStore();
  return save && save->ForceWrite();
}

int InventoryBase::GetCurrency(const std::string& code) const {
  const ServerCurrency* currency = GetServerCurrency(code);
  if (!currency) {
    Logging::LogError("Unknown currency " + code);
    return 0;
  }
  return currency->Balance();
}

// An unknown code counts as a balance of 0 here, so a cost of 0 still passes.
bool InventoryBase::CanAfford(const std::string& code, int cost) const { return GetCurrency(code) >= cost; }

bool InventoryBase::CanAfford(const CatalogItemDefinition& item, const std::string& code) const {
  const int price = item.GetPrice(code);
  // The no-price marker is tested first so that it is not compared with the balance as if it were
  // an amount.
  return price != CatalogItemDefinition::PRICE_NO_PRICE && GetCurrency(code) >= price;
}

bool InventoryBase::CanAfford(const CatalogItemDefinition& item) const {
  const MainPrice price = item.GetPrice();
  return price.code && GetCurrency(*price.code) >= price.amount;
}

int InventoryBase::ModifyCurrency(const std::string& code, int delta) {
  auto it = m_currencies.find(code);
  if (it == m_currencies.end()) {
    Logging::LogError("Unknown currency " + code);
    return 0;
  }
  ServerCurrency& currency = it->second;
  const int previous = currency.Balance();
  currency.ModifyBalance(delta, ServerCurrency::TRANSACTION_SOURCE_SESSION);
  m_lastCurrencyUpdateTimestamp = NowMillis();
  TriggerSyncTransactions();
  // The balance is read back instead of being computed as previous + delta, because it may have
  // been clamped. Listeners run last, so they already see the new balance, change time and sync
  // flag.
  const int now = currency.Balance();
  OnCurrenciesUpdated(code, previous, now);
  return now;
}

void InventoryBase::SaveCurrency() {
  for (const auto& [code, currency] : m_currencies) currency.Save();
}

// This can only raise the flag; UpdateInventory and SyncTransactions are what lower it.
void InventoryBase::TriggerSyncTransactions() {
  for (const auto& [code, currency] : m_currencies)
    if (currency.HasUnsynced()) m_needsCurrencySync = true;
}

void InventoryBase::UpdateInventory() {
  if (m_needsCurrencySync && !ServerCurrency::IsSyncing()) m_needsCurrencySync = false;
}

bool InventoryBase::HasChangedSinceTimestamp(int64_t timestamp) const {
  // The comparison is strict, so a change stamped exactly at `timestamp` does not count. The test
  // against 0 keeps "never" from looking like a change when a negative timestamp is passed.
  const bool currencyChanged = m_lastCurrencyUpdateTimestamp != 0 && m_lastCurrencyUpdateTimestamp > timestamp;
  const bool itemAwarded = m_lastAwardedItemTimestamp != 0 && m_lastAwardedItemTimestamp > timestamp;
  return currencyChanged || itemAwarded;
}

const ServerCurrency* InventoryBase::GetServerCurrency(const std::string& code) const {
  auto it = m_currencies.find(code);
  return it == m_currencies.end() ? nullptr : &it->second;
}

int64_t InventoryBase::NowMillis() const {
  engine::DateTime now;
  if (m_clock) now = m_clock();
  else if (const TimeManager* time = GameQel::GetTimeManager()) now = time->NowSystem();
  else now = engine::Platform::Clock().NowLocal();
  return ExtensionsTime::ToJsMillis(now);
}

}  // namespace Qel
