// The catalog's indexes by id and by class, random picks, filtered queries and sorting.
#include "economy/catalog_definition.h"

#include <algorithm>

#include "economy/inventory_custom_data.h"
#include "engine/core/random.h"
#include "app/logging.h"

namespace Qel {
namespace {

constexpr const char* CLASS_SKIN = "skin";

// An entry without Equippable data counts as order 0, so it ties with skins that are explicitly 0
// and precedes positive orders.
int SkinOrder(const CatalogItemDefinition& entry) {
  const auto* skin = InventoryCatalogCustomData::GetCustomData<InventoryCatalogCustomData::Equippable>(&entry);
  return skin ? skin->order : 0;
}

}  // namespace

void CatalogDefinition::Init() {
  // Both indexes hold raw pointers into Catalog, so they are emptied and rebuilt together; run
  // Init again after Catalog is reloaded.
  m_itemsById.clear();
  m_itemsByClass.clear();
  m_itemsById.reserve(Catalog.size());
  for (const auto& entry : Catalog)
    if (!entry->exclude) AddToIndexes(entry.get());
  // Sorting waits until every entry is indexed. The sort is stable, so skins of equal order stay
  // in catalog order.
  SortClass(CLASS_SKIN, [](const CatalogItemDefinition& a, const CatalogItemDefinition& b) { return SkinOrder(a) < SkinOrder(b); });
}

void CatalogDefinition::AddToIndexes(const CatalogItemDefinition* entry) {
  // emplace leaves an existing id untouched, and returning here keeps the duplicate out of the
  // class lists too, so both indexes cover the same entries.
  if (!m_itemsById.emplace(entry->Id, entry).second) {
    Logging::LogError("Catalog item " + entry->Id + " is defined more than once; the later entry is ignored");
    return;
  }
  m_itemsByClass[entry->ItemClass].push_back(entry);
}

const CatalogItemDefinition* CatalogDefinition::GetCatalogItem(const std::string& id) const {
  if (id.empty()) return nullptr;
  auto it = m_itemsById.find(id);
  return it == m_itemsById.end() ? nullptr : it->second;
}

const CatalogItemList* CatalogDefinition::GetCatalogItemsByClass(const std::string& itemClass) const {
  auto it = m_itemsByClass.find(itemClass);
  return it == m_itemsByClass.end() ? nullptr : &it->second;
}

const CatalogItemDefinition* CatalogDefinition::GetRandomItemInClass(const std::string& itemClass) const {
  const CatalogItemList* list = GetCatalogItemsByClass(itemClass);
  if (!list || list->empty()) {
    Logging::LogError("GetRandomItemInClass nothing in class " + itemClass);
    return nullptr;
  }
  return (*list)[engine::Random::Range(0, static_cast<int>(list->size()))];
}

// Scans Catalog itself, so it works before Init and can return later duplicates of an id that the
// indexes skipped.
int CatalogDefinition::GetCatalogItemsDelegate(std::span<const CatalogItemDefinition*> result,
                                               const CatalogItemChooser& chooserDelegate) const {
  size_t count = 0;
  for (const auto& entry : Catalog) {
    // A full buffer ends the scan before the chooser runs again: with room for 2 and 5 matches,
    // the result is 2.
    if (count >= result.size()) break;
    if (!entry->exclude && chooserDelegate(*entry)) result[count++] = entry.get();
  }
  return static_cast<int>(count);
}

int CatalogDefinition::GetCatalogItemsDelegate(const std::string& classId, std::span<const CatalogItemDefinition*> result,
                                               const CatalogItemChooser& chooserDelegate) const {
  const CatalogItemList* list = GetCatalogItemsByClass(classId);
  if (!list) return 0;
  size_t count = 0;
  // No exclude test is needed here, because Init never puts excluded entries in a class list.
  for (const CatalogItemDefinition* entry : *list) {
    if (count >= result.size()) break;
    if (chooserDelegate(*entry)) result[count++] = entry;
  }
  return static_cast<int>(count);
}

// Only the owning pointers are reordered, so indexed pointers stay valid; class lists keep their
// old order until Init runs again.
void CatalogDefinition::SortAllItems(const CatalogItemComparison& comparison) {
  std::stable_sort(Catalog.begin(), Catalog.end(),
                   [&](const auto& a, const auto& b) { return comparison(*a, *b); });
}

// Reorders the index only, not Catalog, so the next Init discards this order.
void CatalogDefinition::SortClass(const std::string& classId, const CatalogItemComparison& comparison) {
  auto it = m_itemsByClass.find(classId);
  if (it == m_itemsByClass.end()) return;
  std::stable_sort(it->second.begin(), it->second.end(),
                   [&](const CatalogItemDefinition* a, const CatalogItemDefinition* b) { return comparison(*a, *b); });
}

// Each entry has its own heap allocation, so the returned pointer survives growth of the vector.
// Lookups by id or class miss the entry until Init runs.
const CatalogItemDefinition* CatalogDefinition::Add(CatalogItemDefinition entry) {
  Catalog.push_back(std::make_unique<CatalogItemDefinition>(std::move(entry)));
  return Catalog.back().get();
}

}  // namespace Qel
