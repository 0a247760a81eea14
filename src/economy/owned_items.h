// The player's owned items: the saved list in award order plus lookups by id and by class. At most
// one owned item per id, each linked to its catalog entry. Saved under "inventory" as
// {"Items": [owned item, ...]}. Items are owned here; pointers to them stay valid until the item is
// consumed away or the list is cleared.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/state_save_container.h"
#include "economy/owned_item.h"

namespace Qel {

class CatalogDefinition;
class CatalogItemDefinition;

using OwnedItemList = std::vector<OwnedItem*>;
// A query's result: the first `count` items of a shared scratch buffer.
using OwnedItemSpan = std::span<OwnedItem* const>;
using OwnedItemChooser = std::function<bool(const OwnedItem&)>;

class OwnedItems : public StateSaveBase {
 public:
  OwnedItems() = default;
  OwnedItems(OwnedItems&&) noexcept = default;
  OwnedItems& operator=(OwnedItems&&) noexcept = default;

  // After loading: walks the list from last to first, so that of duplicated ids the last one stays
  // ("Owned Item " + id + " has duplicates somehow! Removing.") and items the catalog no longer has
  // are dropped ("Owned Item " + id + " not found in catalog"); the rest are linked and indexed.
  void Init(const CatalogDefinition& catalog);
  // Links the item to its catalog entry (and decodes its custom data); false when the catalog has
  // no entry with its id.
  bool InitOwnedItem(OwnedItem& item, const CatalogDefinition& catalog);
  // Adds the item to the lists and lookups; null (with the lookup error) when its id is owned already.
  OwnedItem* AddItem(std::unique_ptr<OwnedItem> item);
  // False, with the error "Inventory multiple instances of owned item " + id, when the id is indexed.
  bool AddToLookups(OwnedItem* item);
  // Takes in another list: higher counts and levels for owned ids, copies of the others that the
  // catalog has. Gives the number of changes.
  int Merge(const OwnedItems& other, const CatalogDefinition& catalog);
  // Lowers the uses by `count` (not below 0); the item is removed when fewer than 1 remain.
  void ConsumeItem(const std::string& id, int count);
  void ClearAllOwned();

  bool IsOwned(const std::string& itemId) const;
  OwnedItem* GetItem(const std::string& itemId) const;
  // A new owned instance of the entry: `count` uses when stackable (or count is 1), else 1. An id
  // that is owned already is not added twice: the lookup error is logged and the owned item given.
  OwnedItem* AwardNewItem(const CatalogItemDefinition* catalogItem, int count);

  const std::vector<std::unique_ptr<OwnedItem>>& GetItems() const { return Items; }
  // The class's items in the order added; the shared empty list for a class with none.
  const OwnedItemList& GetOwnedItemsByClass(const std::string& itemClass) const;
  // How many items of the class are owned, or with `countStackedItems` the sum of their uses.
  int GetNumOwnedItemsByClass(const std::string& itemClass, bool countStackedItems) const;
  // Writes the items `chooserDelegate` accepts into `result` from index 0, as many as fit; the count.
  int GetOwnedItemsDelegate(std::span<OwnedItem*> result, const OwnedItemChooser& chooserDelegate) const;
  int GetOwnedItemsDelegate(const std::string& classId, std::span<OwnedItem*> result,
                            const OwnedItemChooser& chooserDelegate) const;
  // The sum of the uses of all accepted items.
  int GetNumOwnedItemsDelegate(const OwnedItemChooser& chooserDelegate) const;
  // The number (not the uses) of accepted items of the class.
  int GetNumOwnedItemsDelegate(const std::string& classId, const OwnedItemChooser& chooserDelegate) const;
  // The lowest level among all items, or among the class's; EQUIPPED when there are none.
  AcknowledgeLevel GetLowestAckLevel() const;
  AcknowledgeLevel GetLowestAckLevel(const std::string& classId) const;
  // A uniformly random item of the class; for a class with none logs
  // "GetRandomItemInClass nothing in class " + class and gives null.
  OwnedItem* GetRandomInClass(const std::string& itemClass) const;

  template <typename BasicJsonType,
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
  friend void from_json(const BasicJsonType& j, OwnedItems& owned) {
    if (!j.is_object()) throw std::invalid_argument("the owned items are a JSON object");
    owned.ClearAllOwned();
    auto it = j.find("Items");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw std::invalid_argument("Items is a JSON array");
    for (const auto& entry : *it) {
      auto item = std::make_unique<OwnedItem>();
      from_json(entry, *item);
      owned.Items.push_back(std::move(item));
    }
  }
  template <typename BasicJsonType,
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
  friend void to_json(BasicJsonType& j, const OwnedItems& owned) {
    BasicJsonType list = BasicJsonType::array();
    for (const auto& item : owned.Items) list.push_back(*item);
    j = BasicJsonType::object();
    j["Items"] = std::move(list);
  }

 private:
  void RemoveFromLookups(const OwnedItem* item);

  std::vector<std::unique_ptr<OwnedItem>> Items;  // award order; the stored list
  std::unordered_map<std::string, OwnedItem*> m_itemLookup;
  std::unordered_map<std::string, OwnedItemList> m_itemsByClass;
  OwnedItemList m_emptyList;  // given for a class with no owned items; never filled
};

}  // namespace Qel
