// One catalog entry: an item's id and class, its prices, what it gives when it is a bundle, and
// its class-specific custom data (kept as JSON text and decoded once when the catalog is read).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/custom_data_base.h"
#include "engine/core/json_record.h"

namespace Qel {

class OwnedItem;

// An amount in one currency (a price, or what a bundle gives).
struct CurrencyAmount {
  std::string code;  // "pr", "en", "st" or "rm"
  int32_t amount = 0;

  CurrencyAmount() = default;
  CurrencyAmount(std::string code_, int32_t amount_) : code(std::move(code_)), amount(amount_) {}
  bool operator==(const CurrencyAmount&) const = default;
  ENGINE_JSON_RECORD(CurrencyAmount, code, amount)
};

// What a bundle gives: items (with a count each, in parallel lists) and currency amounts.
struct BundleJSON {
  std::vector<std::string> BundledItems;          // catalog ids
  std::vector<int32_t> BundledItemAmounts;        // count of each, same length as BundledItems
  std::vector<CurrencyAmount> BundledCurrencyAmounts;
  ENGINE_JSON_RECORD(BundleJSON, BundledItems, BundledItemAmounts, BundledCurrencyAmounts)
};

// The first price of an entry, which is its main price; no code when the entry has no price.
struct MainPrice {
  int amount = -1;
  std::optional<std::string> code;
};

class CatalogItemDefinition {
 public:
  using CurrencyAmount = Qel::CurrencyAmount;
  using BundleJSON = Qel::BundleJSON;

  static constexpr const char* TERM_FORMAT_ITEM_NAME = "ITEMS/{0}_NAME";
  static constexpr int PRICE_NO_PRICE = -1;  // the price in a currency the item is not sold for

  CatalogItemDefinition() = default;
  ~CatalogItemDefinition();
  CatalogItemDefinition(CatalogItemDefinition&&) noexcept;
  CatalogItemDefinition& operator=(CatalogItemDefinition&&) noexcept;

  // Stored fields, in their stored order.
  bool exclude = false;  // ignored when the catalog is indexed
  std::string Id;        // unique among entries that are not excluded; also the resource name
  std::string ItemClass;
  std::vector<CurrencyAmount> PricesSerialised;  // the first entry is the main price
  BundleJSON CatalogItemBundleInfo;
  std::string CustomData;  // JSON text of the class's custom-data record; may be empty
  bool IsStackable = false;   // owned instances count uses
  bool IsConsumable = false;  // marks items that are used up; no rule reads it

  // The term "ITEMS/{0}_NAME" with {0} = Id upper-cased and "." as "_" (computed once).
  const std::string& DisplayName() const;
  // The amount of the first price in `code`, or PRICE_NO_PRICE.
  int GetPrice(const std::string& code) const;
  // The main price; with no price at all, logs "Price for " + Id + " not defined" and gives -1.
  MainPrice GetPrice() const;
  // The bundle gives at least one currency amount or one item.
  bool IsBundle() const;
  bool IsValidBundle() const { return IsBundle(); }
  // Exactly one price, of 0.
  bool IsFree() const;
  // One of the prices is in real money ("rm").
  bool IsRealMoneyPurchase() const;
  // A new owned instance: this Id and class, 1 use, NONE, no custom data, linked to this entry.
  std::unique_ptr<OwnedItem> ConvertToInstance() const;

  // The decoded catalog-side record, or null for a class without one.
  const CatalogItemCustomDataBase* CustomDataObject() const { return m_customData.get(); }
  const std::string& GetCustomDataString() const { return CustomData; }
  const std::string& ToString() const { return Id; }

  // Decodes CustomData into the class's record (a default record when the text is empty or does
  // not read; the latter with a warning). Called once the stored fields are read.
  void DecodeCustomData();
  // The CustomData text to write: the decoded record's JSON, a default record's JSON for a class
  // that has one, else "".
  std::string EncodedCustomData() const;

  // The authored form: CustomData may be a JSON object or a string holding JSON text.
  template <typename BasicJsonType,
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
  friend void from_json(const BasicJsonType& j, CatalogItemDefinition& e) {
    if (!j.is_object()) throw std::invalid_argument("a catalog entry is a JSON object");
    ReadMember(j, "exclude", e.exclude);
    ReadMember(j, "Id", e.Id);
    ReadMember(j, "ItemClass", e.ItemClass);
    ReadMember(j, "PricesSerialised", e.PricesSerialised);
    ReadMember(j, "CatalogItemBundleInfo", e.CatalogItemBundleInfo);
    if (auto it = j.find("CustomData"); it != j.end()) {
      if (it->is_string()) e.CustomData = it->template get<std::string>();
      else if (it->is_object()) e.CustomData = it->dump();
      else if (!it->is_null()) throw std::invalid_argument("CustomData of " + e.Id + " is neither an object nor a text");
    }
    ReadMember(j, "IsStackable", e.IsStackable);
    ReadMember(j, "IsConsumable", e.IsConsumable);
    e.DecodeCustomData();
  }
  template <typename BasicJsonType,
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
  friend void to_json(BasicJsonType& j, const CatalogItemDefinition& e) {
    j = BasicJsonType::object();
    j["exclude"] = e.exclude;
    j["Id"] = e.Id;
    j["ItemClass"] = e.ItemClass;
    j["PricesSerialised"] = e.PricesSerialised;
    j["CatalogItemBundleInfo"] = e.CatalogItemBundleInfo;
    j["CustomData"] = e.EncodedCustomData();
    j["IsStackable"] = e.IsStackable;
    j["IsConsumable"] = e.IsConsumable;
  }

 private:
  template <typename BasicJsonType, typename T>
  static void ReadMember(const BasicJsonType& j, const char* name, T& field) {
    if (auto it = j.find(name); it != j.end() && !it->is_null()) it->get_to(field);
  }

  mutable std::string m_displayName;  // cache of DisplayName
  std::string m_description;          // cache for a description text; nothing fills it
  std::unique_ptr<CatalogItemCustomDataBase> m_customData;
};

}  // namespace Qel
