// The game's inventory: reading the authored asset, start-up, currencies and purchases, equipping,
// and the catalog and owned-item queries over the shared scratch buffers.
#include "economy/inventory.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "economy/inventory_item_extensions.h"
#include "engine/core/random.h"
#include "engine/core/resource_load.h"
#include "util/extensions/extensions_string.h"
#include "app/logging.h"

using Qel::AcknowledgeLevel;
using Qel::CatalogItemDefinition;
using Qel::CurrencyCodes;
using Qel::ItemDistribution;
using Qel::OwnedItem;
using CatalogLevel = Qel::InventoryCatalogCustomData::Level;
using CatalogSkin = Qel::InventoryCatalogCustomData::Equippable;

// Indexed by PlayerEquippables and shared by all inventories: it holds the defaults of the one
// that ran SetUpDefaultItems last.
std::array<const CatalogItemDefinition*, 2> Inventory::s_defaultItems{};
// Tells the destructor whose entries the array holds, since they point into that inventory's
// catalog.
const Inventory* Inventory::s_defaultItemsOwner = nullptr;

namespace {

template <typename T>
void ReadMember(const nlohmann::json& j, const char* name, T& field) {
  // A missing or null member leaves the field at its default. A value of the wrong type throws,
  // which Create turns into an error about the authored form.
  if (auto it = j.find(name); it != j.end() && !it->is_null()) it->get_to(field);
}

const CatalogLevel* LevelData(const CatalogItemDefinition* entry) {
  return Qel::InventoryCatalogCustomData::GetCustomData<CatalogLevel>(entry);
}

}  // namespace

// Construction alone gives no usable inventory: the authored data and Init must follow, in that
// order, as Create does.
Inventory::Inventory(Qel::IGameSave* gameSave) : Qel::InventoryBase(gameSave) {}

Inventory::~Inventory() {
  // When a newer inventory has taken over the defaults, destroying the older one must not clear
  // them.
  if (s_defaultItemsOwner != this) return;
  s_defaultItems.fill(nullptr);
  s_defaultItemsOwner = nullptr;
}

// ---- Set-up

std::unique_ptr<Inventory> Inventory::Load(const std::string& resourceName, Qel::IGameSave* save) {
  // The path is used only to make the error messages clearer; loading goes by the resource name.
  const auto path = engine::Resources::PathOf(resourceName);
  const std::string file = path ? path->string() : resourceName;
  if (!engine::Resources::Exists(resourceName)) throw std::runtime_error("Inventory: the catalog " + file + " was not found");
  std::optional<nlohmann::json> authored = engine::Resources::LoadJson(resourceName);
  if (!authored) throw std::runtime_error("Inventory: the catalog " + file + " is not valid JSON");
  try {
    // Errors from reading and from Init both end up here and are thrown again with the file named,
    // so the caller sees one exception type for every failure.
    return Create(*authored, save);
  } catch (const std::exception& e) {
    throw std::runtime_error("Inventory: the catalog " + file + " could not be read: " + e.what());
  }
}

std::unique_ptr<Inventory> Inventory::Create(const nlohmann::json& authored, Qel::IGameSave* save) {
  auto inventory = std::make_unique<Inventory>(save);
  try {
    // Init needs the catalog and the sets, so reading comes first. Init stays outside this try, so
    // its errors are not reported as a fault in the authored form.
    inventory->ReadAuthored(authored);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("the authored inventory does not fit its form: ") + e.what());
  }
  inventory->Init();
  return inventory;
}

void Inventory::ReadAuthored(const nlohmann::json& authored) {
  if (!authored.is_object()) throw std::invalid_argument("the inventory is a JSON object");
  // Read into a local and then moved in whole. Without an `m_catalog` member a default-constructed
  // catalog is set.
  Qel::CatalogDefinition catalog;
  ReadMember(authored, "m_catalog", catalog);
  SetCatalog(std::move(catalog));
  ReadMember(authored, "m_currencyIcons", m_currencyIcons);
  ReadMember(authored, "m_sets", m_sets);
}

// The catalog's own Init has already sorted the skins by `order`, which is the skin order used by
// every skin list, so there is no second sort here.
void Inventory::Init() {
  // The base goes first: the default items need the catalog and the owned state, and the winnable
  // lists keep pointers to catalog entries, which must stay in place from then on.
  InventoryBase::Init();
  SetUpDefaultItems();
  BuildWinnableLists();
}

void Inventory::InitCurrencies() {
  m_currencies[CurrencyCodes::PREMIUM] = Qel::ServerCurrency::Load(CurrencyCodes::PREMIUM, INITIAL_CURRENCY_HARD, SaveStore());
  m_currencies[CurrencyCodes::ENERGY] = Qel::ServerCurrency::Load(CurrencyCodes::ENERGY, INITIAL_CURRENCY_ENERGY, SaveStore());
  m_currencies[CurrencyCodes::SOFT] = Qel::ServerCurrency::Load(CurrencyCodes::SOFT, INITIAL_CURRENCY_SOFT, SaveStore());
}

void Inventory::SetUpDefaultItems() {
  // Drops whatever an earlier inventory left, so that a catalog without a default skin leaves null
  // here and not a pointer into another catalog.
  s_defaultItems.fill(nullptr);
  s_defaultItemsOwner = this;
  m_numStartingItems = 0;
  if (const Qel::CatalogItemList* skins = GetCatalogItemsByClass(ITEM_CLASS_PLAYER_SKIN)) {
    for (const CatalogItemDefinition* entry : *skins) {
      const CatalogSkin* data = Qel::InventoryCatalogCustomData::GetCustomData<CatalogSkin>(entry);
      if (!data || data->dist != ItemDistribution::DEFAULT) continue;
      // Only a default skin the player lacks is awarded and equipped. On later starts it is
      // already owned, so a different skin chosen by the player stays equipped.
      if (!m_state.IsOwned(entry->Id)) {
        if (OwnedItem* item = m_state.AwardNewItem(entry, 1)) item->SetAckLevel(AcknowledgeLevel::EQUIPPED);
      }
      // With several default skins the last in catalog order fills the slot, while each one counts
      // as a starting item: three give a count of 3.
      s_defaultItems[static_cast<size_t>(PlayerEquippables::SKIN)] = entry;
      ++m_numStartingItems;
    }
  }
  if (!s_defaultItems[static_cast<size_t>(PlayerEquippables::SKIN)])
    Qel::Logging::LogError(Qel::ExtensionsString::SafeFormat("Player Equippable {0} has no default item.", "SKIN"));
}

// Each set's winnable levels: levels with a winnable dist whose set id names the set.
void Inventory::BuildWinnableLists() {
  // The map points at elements of m_sets, so the vector must not grow or move while this runs.
  std::unordered_map<std::string, ItemSet*> setsById;
  for (ItemSet& set : m_sets) {
    // Emptied first, so a second run does not list levels twice.
    set.m_winnableItems.clear();
    // emplace keeps the entry already present, so a repeated id never redirects levels to the
    // later set.
    if (!setsById.emplace(set.id, &set).second)
      Qel::Logging::LogError("Level set " + set.id + " is defined more than once; only the first gets levels");
  }
  const Qel::CatalogItemList* levels = GetCatalogItemsByClass(ITEM_CLASS_LEVEL);
  if (!levels) return;
  for (const CatalogItemDefinition* entry : *levels) {
    const CatalogLevel* data = LevelData(entry);
    // Levels are appended in catalog order. One whose set id matches no set is left out without a
    // message, and so never becomes a candidate through the zones.
    if (!data || !m_winnableDistributions.count(data->dist)) continue;
    if (auto it = setsById.find(data->set); it != setsById.end()) it->second->m_winnableItems.push_back(entry);
  }
}

// ---- Currencies

int Inventory::AddHardCurrency(int amount) { return ModifyCurrency(CurrencyCodes::PREMIUM, amount); }
int Inventory::AddEnergy(int amount) { return ModifyCurrency(CurrencyCodes::ENERGY, amount); }
int Inventory::AddSoft(int amount) { return ModifyCurrency(CurrencyCodes::SOFT, amount); }
// Takes a positive cost and does not look at the balance; use TrySpend where the player may be
// short.
void Inventory::SpendCurrency(const std::string& code, int cost) { ModifyCurrency(code, -cost); }

PurchaseResult Inventory::TrySpend(const std::string& code, int cost) {
  // An exact balance is enough: 50 held against a cost of 50 succeeds and leaves 0. On failure
  // nothing is changed.
  if (GetCurrency(code) < cost) return PurchaseResult::INSUFFICIENT_CURRENCY;
  ModifyCurrency(code, -cost);
  return PurchaseResult::SUCCESS;
}

PurchaseResult Inventory::PurchaseItemNonIap(const CatalogItemDefinition* item, const std::string& code) {
  if (!item) {
    Qel::Logging::LogError("PurchaseItemNonIap: no item given");
    return PurchaseResult::ERROR;
  }
  if (item->ItemClass == ITEM_CLASS_IAP) {
    Qel::Logging::LogError("PurchaseItemNonIap: " + item->Id + " is sold for real money only");
    return PurchaseResult::ERROR;
  }
  if (!CanAfford(*item, code)) return PurchaseResult::INSUFFICIENT_CURRENCY;
  ModifyCurrency(code, -item->GetPrice(code));
  AwardItem(item, 1);
  SaveNow();
  return PurchaseResult::SUCCESS;
}

void Inventory::DebugClearCurrency(const std::string& code) {
  ModifyCurrency(code, -GetCurrency(code));
  SaveNow();
}

std::optional<std::string> Inventory::GetCurrencyIcon(const std::string& code) const {
  for (const CurrencySpriteDefine& icon : m_currencyIcons)
    if (icon.currencyCode == code) return icon.sprite;
  return std::nullopt;
}

std::string Inventory::GetLevelPlayCost() const {
  const CatalogItemDefinition* playLevel = GetCatalogItemById(ITEM_ID_PLAY_LEVEL);
  // A missing entry gives empty text, which a caller can tell apart from a price of "0".
  if (!playLevel) {
    Qel::Logging::LogError(std::string("GetLevelPlayCost: ") + ITEM_ID_PLAY_LEVEL + " is not in the catalog");
    return "";
  }
  return std::to_string(playLevel->GetPrice(CurrencyCodes::ENERGY));
}

// ---- Items

OwnedItem* Inventory::GetOwnedItemById(const std::string& id) const { return m_state.GetItem(id); }

void Inventory::ConsumeItem(const std::string& id, int count) {
  m_state.ConsumeItem(id, count);
  SaveNow();
}

void Inventory::EquipOwnedItem(OwnedItem* item) {
  if (!item) return;
  // The old item steps down before the new one is marked, which keeps one equipped item per class.
  // The loop may also demote `item` itself, so marking it first would leave nothing equipped.
  // Items at other acknowledge levels are not touched.
  for (OwnedItem* other : GetOwnedItemsByClass(item->ItemClass))
    if (other->GetAckLevel() == AcknowledgeLevel::EQUIPPED) other->SetAckLevel(AcknowledgeLevel::USED);
  item->SetAckLevel(AcknowledgeLevel::EQUIPPED);
  SaveCurrency();
  SaveItems();
}

OwnedItem* Inventory::GetEquippedItemInSet(const std::string& classId) const {
  // Despite the name, the search is by item class. The first equipped item wins, and null means
  // that none is equipped.
  for (OwnedItem* item : GetOwnedItemsByClass(classId))
    if (item->GetAckLevel() == AcknowledgeLevel::EQUIPPED) return item;
  return nullptr;
}

const CatalogItemDefinition* Inventory::GetDefaultEquippable(PlayerEquippables kind) const {
  // A negative kind turns into a huge index and so gives null, like any other value out of range.
  // The array is shared, so the answer belongs to the inventory set up last.
  const auto index = static_cast<size_t>(kind);
  return index < s_defaultItems.size() ? s_defaultItems[index] : nullptr;
}

int Inventory::GetNumOwnedSkins() const { return m_state.GetNumOwnedItemsByClass(ITEM_CLASS_PLAYER_SKIN, false); }
int Inventory::GetNumLevelsUnlocked() const { return m_state.GetNumOwnedItemsByClass(ITEM_CLASS_LEVEL, false); }

int Inventory::GetNumLevelsToUnlock() const {
  // Counts every level in the catalog, MANUAL_SELECT ones included: 40 in the catalog with 12
  // owned leaves 28.
  const Qel::CatalogItemList* levels = GetCatalogItemsByClass(ITEM_CLASS_LEVEL);
  return (levels ? static_cast<int>(levels->size()) : 0) - GetNumLevelsUnlocked();
}

OwnedItem* Inventory::GetRandomOwned(const std::string& classId) const { return m_state.GetRandomInClass(classId); }

OwnedItem* Inventory::GetRandomOwnedLevel() {
  OwnedItemSpan levels;
  const int count = GetOwnedRandomSelectableLevels(levels);
  // The count is tested before the draw, so an empty list is never indexed.
  return count > 0 ? levels[engine::Random::Range(0, count)] : nullptr;
}

int Inventory::GetOwnedRandomSelectableLevels(OwnedItemSpan& result) {
  // The span views a member buffer that the next call overwrites, GetRandomOwnedLevel included.
  // Copy the items out to keep them longer.
  const int count = m_state.GetOwnedItemsDelegate(ITEM_CLASS_LEVEL, m_ownedItemsScratchPad, IsRandomSelectableLevel());
  result = OwnedItemSpan(m_ownedItemsScratchPad.data(), static_cast<size_t>(count));
  return count;
}

Qel::OwnedItemChooser Inventory::IsRandomSelectableLevel() const {
  return [](const OwnedItem& item) {
    // Levels without custom data are refused too, not only the MANUAL_SELECT ones.
    const CatalogLevel* data = LevelData(item.GetCatalogItem());
    return data && data->dist != ItemDistribution::MANUAL_SELECT;
  };
}

const CatalogItemDefinition* Inventory::GetRandomFromCatalog(const std::string& classId) const {
  return m_catalog.GetRandomItemInClass(classId);
}

// ---- Catalog queries

int Inventory::FillCatalogScratch(const std::string& classId, CatalogItemSpan& result, const Qel::CatalogItemChooser& chooser) {
  // The class queries below share this one buffer, so a second query replaces what an earlier span
  // shows. Finish with a result, or copy it, before asking again; SelectPrize copies for this
  // reason.
  const int count = m_catalog.GetCatalogItemsDelegate(classId, m_catalogScratchPad, chooser);
  // Only the first `count` places belong to this query; those after them may still hold entries
  // from an earlier one.
  result = CatalogItemSpan(m_catalogScratchPad.data(), static_cast<size_t>(count));
  return count;
}

int Inventory::GetCatalogItemsDelegate(CatalogItemSpan& result, const Qel::CatalogItemChooser& chooserDelegate) {
  // Searches all classes but fills the same buffer as the class queries, so it invalidates their
  // spans as well.
  const int count = m_catalog.GetCatalogItemsDelegate(m_catalogScratchPad, chooserDelegate);
  result = CatalogItemSpan(m_catalogScratchPad.data(), static_cast<size_t>(count));
  return count;
}

int Inventory::GetUnownedItems(const std::string& classId, CatalogItemSpan& result) {
  return FillCatalogScratch(classId, result, [this](const CatalogItemDefinition& e) { return !IsUnlocked(e.Id); });
}

int Inventory::GetWinnableSkins(CatalogItemSpan& result) {
  return FillCatalogScratch(ITEM_CLASS_PLAYER_SKIN, result, [this](const CatalogItemDefinition& e) {
    const CatalogSkin* data = Qel::InventoryCatalogCustomData::GetCustomData<CatalogSkin>(&e);
    // Owned skins drop out, so the list shrinks with each win and the count reaches 0 once every
    // winnable skin is owned.
    return data && m_winnableDistributions.count(data->dist) && !IsUnlocked(e.Id);
  });
}

int Inventory::GetPlayerSkinItems(CatalogItemSpan& items) {
  return FillCatalogScratch(ITEM_CLASS_PLAYER_SKIN, items, [](const CatalogItemDefinition&) { return true; });
}

int Inventory::GetItemsBySet(const std::string& classId, const std::string& setId, CatalogItemSpan& result) {
  return FillCatalogScratch(classId, result,
                            [&setId](const CatalogItemDefinition& e) { return InventoryItemExtensions::GetSetId(&e) == setId; });
}

int Inventory::GetLevelsInZone(const std::string& zoneId, CatalogItemSpan& results) {
  return GetItemsBySet(ITEM_CLASS_LEVEL, zoneId, results);
}

int Inventory::GetLevelItemsByDistro(ItemDistribution distro, CatalogItemSpan& result) {
  return FillCatalogScratch(ITEM_CLASS_LEVEL, result, [distro](const CatalogItemDefinition& e) {
    const CatalogLevel* data = LevelData(&e);
    return data && data->dist == distro;
  });
}

float Inventory::GetFractionOwned(const std::string& classId) const {
  const Qel::CatalogItemList* entries = GetCatalogItemsByClass(classId);
  // An unknown or empty class counts as 0 and avoids a division by zero.
  if (!entries || entries->empty()) return 0.0f;
  const auto owned = std::count_if(entries->begin(), entries->end(), [this](const CatalogItemDefinition* e) { return IsUnlocked(e->Id); });
  // Both counts are converted first, as whole-number division would give 0 for anything short of
  // complete: 3 of 12 gives 0.25.
  return static_cast<float>(owned) / static_cast<float>(entries->size());
}

// ---- Sets

const ItemSet* Inventory::GetLevelSet(const std::string& id) const {
  // With a repeated id the first set is returned, the same one that BuildWinnableLists gave the
  // levels to.
  for (const ItemSet& set : m_sets)
    if (set.id == id) return &set;
  return nullptr;
}

int Inventory::GetLevelSetOrder(const std::string& id) const {
  // The position in the authored list is the order, starting at 0; -1 means that the id is
  // unknown.
  for (size_t i = 0; i < m_sets.size(); ++i)
    if (m_sets[i].id == id) return static_cast<int>(i);
  return -1;
}

bool Inventory::IsSetOpen(const std::string& classId, const std::string& setId) const {
  const Qel::OwnedItemList& owned = GetOwnedItemsByClass(classId);
  // One owned item from the set is enough to open it, and with nothing owned in the class the
  // answer is false.
  return std::any_of(owned.begin(), owned.end(),
                     [&setId](const OwnedItem* item) { return InventoryItemExtensions::GetSetId(item->GetCatalogItem()) == setId; });
}
