// The catalog: the authored, read-only list of item definitions, indexed by id and by class once
// it is read. Entries are owned here and never move, so pointers to them stay valid for the run.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/catalog_item_definition.h"

namespace Qel {

using CatalogItemList = std::vector<const CatalogItemDefinition*>;
// A query's result: the first `count` entries of a shared scratch buffer.
using CatalogItemSpan = std::span<const CatalogItemDefinition* const>;
using CatalogItemChooser = std::function<bool(const CatalogItemDefinition&)>;
// Strict "comes before" test for sorting.
using CatalogItemComparison = std::function<bool(const CatalogItemDefinition&, const CatalogItemDefinition&)>;

class CatalogDefinition {
 public:
  CatalogDefinition() = default;
  CatalogDefinition(CatalogDefinition&&) noexcept = default;
  CatalogDefinition& operator=(CatalogDefinition&&) noexcept = default;

  // Builds the id and class indexes over the entries that are not excluded (the "skin" list sorted
  // by `order`). A second entry with an id already indexed is an authoring error: it is logged
  // ("Catalog item " + id + " is defined more than once; the later entry is ignored") and skipped.
  void Init();

  // Null for an empty or unknown id.
  const CatalogItemDefinition* GetCatalogItem(const std::string& id) const;
  // The class's entries in catalog order, or null when the class has none.
  const CatalogItemList* GetCatalogItemsByClass(const std::string& itemClass) const;
  // Every entry, in authored order (excluded ones included).
  const std::vector<std::unique_ptr<CatalogItemDefinition>>& GetCatalog() const { return Catalog; }
  size_t Count() const { return Catalog.size(); }
  // A uniformly random entry of the class; for an unknown class logs
  // "GetRandomItemInClass nothing in class " + class and gives null.
  const CatalogItemDefinition* GetRandomItemInClass(const std::string& itemClass) const;

  // Writes the entries (not excluded) that `chooserDelegate` accepts into `result` from index 0, in
  // catalog order, as many as fit; gives the count.
  int GetCatalogItemsDelegate(std::span<const CatalogItemDefinition*> result, const CatalogItemChooser& chooserDelegate) const;
  // The same over one class; 0 for an unknown class.
  int GetCatalogItemsDelegate(const std::string& classId, std::span<const CatalogItemDefinition*> result,
                              const CatalogItemChooser& chooserDelegate) const;

  void SortAllItems(const CatalogItemComparison& comparison);
  void SortClass(const std::string& classId, const CatalogItemComparison& comparison);

  // Appends an entry (before Init; for tools and tests that build a catalog in code).
  const CatalogItemDefinition* Add(CatalogItemDefinition entry);

  // {"Catalog": [entry, ...]}; a missing "Catalog" is an empty catalog.
  template <typename BasicJsonType,
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
  friend void from_json(const BasicJsonType& j, CatalogDefinition& c) {
    if (!j.is_object()) throw std::invalid_argument("the catalog is a JSON object");
    c.Catalog.clear();
    auto it = j.find("Catalog");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw std::invalid_argument("Catalog is a JSON array");
    for (const auto& entry : *it) c.Catalog.push_back(std::make_unique<CatalogItemDefinition>(entry.template get<CatalogItemDefinition>()));
  }
  template <typename BasicJsonType,
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
  friend void to_json(BasicJsonType& j, const CatalogDefinition& c) {
    BasicJsonType list = BasicJsonType::array();
    for (const auto& entry : c.Catalog) list.push_back(*entry);
    j = BasicJsonType::object();
    j["Catalog"] = std::move(list);
  }

 private:
  void AddToIndexes(const CatalogItemDefinition* entry);

  std::vector<std::unique_ptr<CatalogItemDefinition>> Catalog;  // authored order
  std::unordered_map<std::string, const CatalogItemDefinition*> m_itemsById;
  std::unordered_map<std::string, CatalogItemList> m_itemsByClass;
};

}  // namespace Qel
