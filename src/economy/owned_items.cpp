// The owned-item list: cleaning and indexing at load, awards, merging, consuming and queries.
#include "economy/owned_items.h"

#include <algorithm>

#include "economy/catalog_definition.h"
#include "engine/core/random.h"
#include "app/logging.h"

namespace Qel {

// Keeps the owned items in one owning list, Items, with two indexes of raw pointers into it, by id
// and by class. Reading the saved JSON fills Items alone, so Init must run before lookups by id or
// class can find anything. Later additions, from awards or a merge, pass through AddItem, where
// AddToLookups turns away an id that is already indexed. Consuming an item to zero takes it out of
// both indexes and then destroys it. Queries with a class id read the class index, while those
// without one scan Items.
void OwnedItems::Init(const CatalogDefinition& catalog) {
  m_itemLookup.clear();
  m_itemsByClass.clear();
  m_itemLookup.reserve(Items.size() + 5);
  // From the end, so that of duplicates the last one stays.
  std::unordered_set<std::string> seen;
  // Testing before decrementing lets the unsigned index stop at 0 without wrapping. Erasing at i
  // shifts only entries already visited: for a, b, a the last a and b are kept, then index 0 is
  // erased, leaving b, a.
  for (size_t i = Items.size(); i-- > 0;) {
    OwnedItem& item = *Items[i];
    if (seen.count(item.Id)) {
      // The message is built before the erase because item refers to the object the erase
      // destroys.
      Logging::LogError("Owned Item " + item.Id + " has duplicates somehow! Removing.");
      Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (!InitOwnedItem(item, catalog)) {
      Logging::LogError("Owned Item " + item.Id + " not found in catalog");
      Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      seen.insert(item.Id);
    }
  }
  // Indexed in award order, so class lists read the same before and after a restart.
  for (const auto& item : Items) AddToLookups(item.get());
}

bool OwnedItems::InitOwnedItem(OwnedItem& item, const CatalogDefinition& catalog) {
  const CatalogItemDefinition* entry = catalog.GetCatalogItem(item.Id);
  if (!entry) return false;
  item.InitItem(entry);
  return true;
}

OwnedItem* OwnedItems::AddItem(std::unique_ptr<OwnedItem> item) {
  // The item is indexed before it is stored, so a refused one never reaches Items and is destroyed
  // with the parameter. The indexed pointer stays good because moving a unique_ptr does not move
  // the object.
  if (!item || !AddToLookups(item.get())) return nullptr;
  Items.push_back(std::move(item));
  return Items.back().get();
}

bool OwnedItems::AddToLookups(OwnedItem* item) {
  if (m_itemLookup.count(item->Id)) {
    Logging::LogError("Inventory multiple instances of owned item " + item->Id);
    return false;
  }
  m_itemLookup.emplace(item->Id, item);
  // RemoveFromLookups finds this list through ItemClass again, so the class must not change while
  // the item is indexed.
  m_itemsByClass[item->ItemClass].push_back(item);
  return true;
}

void OwnedItems::RemoveFromLookups(const OwnedItem* item) {
  m_itemLookup.erase(item->Id);
  auto list = m_itemsByClass.find(item->ItemClass);
  if (list != m_itemsByClass.end()) std::erase(list->second, item);
}

int OwnedItems::Merge(const OwnedItems& other, const CatalogDefinition& catalog) {
  int changes = 0;
  for (const auto& remote : other.Items) {
    if (OwnedItem* mine = GetItem(remote->Id)) {
      changes += mine->Merge(*remote);
      continue;
    }
    const CatalogItemDefinition* entry = catalog.GetCatalogItem(remote->Id);
    if (!entry) continue;
    // A clone is added because the other list keeps ownership of its own item.
    std::unique_ptr<OwnedItem> copy = remote->Clone();
    copy->InitItem(entry);
    if (AddItem(std::move(copy))) ++changes;
  }
  return changes;
}

void OwnedItems::ConsumeItem(const std::string& id, int count) {
  OwnedItem* item = GetItem(id);
  if (!item) return;
  // The subtraction runs in 64 bits so an extreme count cannot overflow. With 3 uses left,
  // consuming 5 gives -2, which becomes 0, and the item is removed.
  item->RemainingUses = std::max(0, SaturatedUses(int64_t{item->RemainingUses} - count));
  if (item->RemainingUses >= 1) return;
  // This must come before the erase, since it reads the id and class from the item.
  RemoveFromLookups(item);
  std::erase_if(Items, [item](const std::unique_ptr<OwnedItem>& owned) { return owned.get() == item; });
}

void OwnedItems::ClearAllOwned() {
  Items.clear();
  m_itemLookup.clear();
  m_itemsByClass.clear();
}

bool OwnedItems::IsOwned(const std::string& itemId) const { return GetItem(itemId) != nullptr; }

OwnedItem* OwnedItems::GetItem(const std::string& itemId) const {
  if (itemId.empty()) return nullptr;
  auto it = m_itemLookup.find(itemId);
  return it == m_itemLookup.end() ? nullptr : it->second;
}

OwnedItem* OwnedItems::AwardNewItem(const CatalogItemDefinition* catalogItem, int count) {
  if (!catalogItem) return nullptr;
  std::unique_ptr<OwnedItem> item = catalogItem->ConvertToInstance();
  // A non-stackable item awarded with a count of 3 keeps the uses ConvertToInstance gave it.
  if (count == 1 || catalogItem->IsStackable) item->RemainingUses = count;
  OwnedItem* existing = GetItem(catalogItem->Id);
  OwnedItem* added = AddItem(std::move(item));  // logs the lookup error for an owned id
  // An item already owned comes back unchanged: with 2 uses, an award of 3 leaves it at 2.
  return added ? added : existing;
}

const OwnedItemList& OwnedItems::GetOwnedItemsByClass(const std::string& itemClass) const {
  auto it = m_itemsByClass.find(itemClass);
  // The result refers to the live list, so adding or consuming items of the class while looping
  // over it can invalidate the loop.
  return it == m_itemsByClass.end() ? m_emptyList : it->second;
}

int OwnedItems::GetNumOwnedItemsByClass(const std::string& itemClass, bool countStackedItems) const {
  const OwnedItemList& list = GetOwnedItemsByClass(itemClass);
  if (!countStackedItems) return static_cast<int>(list.size());
  int64_t uses = 0;
  for (const OwnedItem* item : list) uses += item->RemainingUses;
  return SaturatedUses(uses);
}

int OwnedItems::GetOwnedItemsDelegate(std::span<OwnedItem*> result, const OwnedItemChooser& chooserDelegate) const {
  size_t count = 0;
  for (const auto& item : Items) {
    // A full buffer ends the scan, so a result equal to its size may mean that further matches
    // were left out.
    if (count >= result.size()) break;
    if (chooserDelegate(*item)) result[count++] = item.get();
  }
  return static_cast<int>(count);
}

int OwnedItems::GetOwnedItemsDelegate(const std::string& classId, std::span<OwnedItem*> result,
                                      const OwnedItemChooser& chooserDelegate) const {
  size_t count = 0;
  for (OwnedItem* item : GetOwnedItemsByClass(classId)) {
    if (count >= result.size()) break;
    if (chooserDelegate(*item)) result[count++] = item;
  }
  return static_cast<int>(count);
}

int OwnedItems::GetNumOwnedItemsDelegate(const OwnedItemChooser& chooserDelegate) const {
  int64_t uses = 0;
  // Accepted items with 3 and 2 uses give 5 here, while the overload taking a class would count
  // them as 2.
  for (const auto& item : Items)
    if (chooserDelegate(*item)) uses += item->RemainingUses;
  return SaturatedUses(uses);
}

int OwnedItems::GetNumOwnedItemsDelegate(const std::string& classId, const OwnedItemChooser& chooserDelegate) const {
  const OwnedItemList& list = GetOwnedItemsByClass(classId);
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const OwnedItem* item) { return chooserDelegate(*item); }));
}

AcknowledgeLevel OwnedItems::GetLowestAckLevel() const {
  // Starting from EQUIPPED gives the answer for an empty list and also caps the result; the
  // comparison relies on the numeric order of the levels.
  int lowest = static_cast<int>(AcknowledgeLevel::EQUIPPED);
  for (const auto& item : Items) lowest = std::min(lowest, static_cast<int>(item->ackLevel));
  return static_cast<AcknowledgeLevel>(lowest);
}

AcknowledgeLevel OwnedItems::GetLowestAckLevel(const std::string& classId) const {
  int lowest = static_cast<int>(AcknowledgeLevel::EQUIPPED);
  for (const OwnedItem* item : GetOwnedItemsByClass(classId)) lowest = std::min(lowest, static_cast<int>(item->ackLevel));
  return static_cast<AcknowledgeLevel>(lowest);
}

OwnedItem* OwnedItems::GetRandomInClass(const std::string& itemClass) const {
  const OwnedItemList& list = GetOwnedItemsByClass(itemClass);
  // A class whose last item was consumed keeps an empty list in the index, so this covers it as
  // well as a class never seen.
  if (list.empty()) {
    Logging::LogError("GetRandomItemInClass nothing in class " + itemClass);
    return nullptr;
  }
  return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

}  // namespace Qel
