// The custom-data records of the game's item classes, one catalog-side and one owned-side record
// per class ("level", "skin"), with their JSON forms and the decoding from an item's text.
//
//   catalog "level": {"dist", "set", "cardNumber", "size"}    owned "level": {"best", "total"}
//   catalog "skin":  {"dist", "set", "order"}                 owned "skin":  {}
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "economy/catalog_item_definition.h"
#include "economy/custom_data_base.h"
#include "economy/owned_item.h"
#include "engine/core/json_record.h"

namespace Qel {

// Makes a default record of one custom-data type.
using CatalogCustomDataFactory = std::unique_ptr<CatalogItemCustomDataBase> (*)();
using OwnedCustomDataFactory = std::unique_ptr<CustomDataBase> (*)();

class InventoryCatalogCustomData {
 public:
  // What a level and a skin share: how it is chosen at random and which set (zone) it is in.
  struct PrizeItem : CatalogItemCustomDataBase {
    ItemDistribution dist = ItemDistribution::NORMAL;
    std::string set;  // id of the set, or zone, the item belongs to

    ItemDistribution GetDistribution() const { return dist; }
    const std::string& GetSetId() const { return set; }
    std::string ToJsonText() const override;
    void ReadJson(const nlohmann::json& json) override;
    ENGINE_JSON_RECORD(PrizeItem, dist, set)
  };

  struct Level : PrizeItem {
    using SizeCategory = Qel::SizeCategory;
    int32_t cardNumber = 0;  // position of the level's card in its zone, from 1
    SizeCategory size = SizeCategory::SMALL;

    std::string ToJsonText() const override;
    void ReadJson(const nlohmann::json& json) override;
    ENGINE_JSON_RECORD(Level, dist, set, cardNumber, size)
  };

  struct Equippable : PrizeItem {
    int32_t order = 0;  // display order of skins, ascending

    std::string ToJsonText() const override;
    void ReadJson(const nlohmann::json& json) override;
    ENGINE_JSON_RECORD(Equippable, dist, set, order)
  };

  // The record type of a class ("level" → Level, "skin" → Equippable), or null for none.
  static CatalogCustomDataFactory GetCustomDataClass(const std::string& classId);
  // The entry's CustomData decoded into its class's record: a default record when the text is
  // empty or does not read (the latter with a warning naming the item); null for a class without one.
  static std::unique_ptr<CatalogItemCustomDataBase> GetDeserialisedCustomData(const CatalogItemDefinition& entry);
  // The entry's decoded record as a T, or null (no entry, no record, or not a T).
  template <typename T>
  static const T* GetCustomData(const CatalogItemDefinition* entry) {
    return entry ? dynamic_cast<const T*>(entry->CustomDataObject()) : nullptr;
  }
};

class InventoryOwnedCustomData {
 public:
  struct Level : CustomDataBase {
    int32_t best = 0;   // best score
    int32_t total = 0;  // number of plays

    int BestScore() const { return best; }
    int TotalPlays() const { return total; }
    // Reports the current best and total, then counts the play and raises best to `score`.
    void UpdateScore(int score, int& prevBest, int& prevTotal);
    std::string ToJsonText() const override;
    void ReadJson(const nlohmann::json& json) override;
    ENGINE_JSON_RECORD(Level, best, total)
  };

  struct Equippable : CustomDataBase {
    std::string ToJsonText() const override;
    void ReadJson(const nlohmann::json& json) override;
  };

  static OwnedCustomDataFactory GetCustomDataClass(const std::string& classId);
  // The item's customData decoded into its class's record (default when empty or unreadable, the
  // latter with a warning); null for a class without one.
  static std::unique_ptr<CustomDataBase> GetDeserialisedCustomData(const OwnedItem& item);
  // The item's decoded record as a T, decoding its text first when it has none yet; null when the
  // class has no record or it is not a T. Changes to the record reach the save with the item.
  template <typename T>
  static T* GetCustomData(OwnedItem* item) {
    if (!item) return nullptr;
    if (!item->CustomDataObject()) item->SetCustomDataObject(GetDeserialisedCustomData(*item));
    return dynamic_cast<T*>(item->CustomDataObject());
  }
};

}  // namespace Qel
