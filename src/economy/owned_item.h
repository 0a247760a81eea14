// One item the player owns: its catalog id and class, a use count, how far the player has
// acknowledged it, and its owned-side custom data (JSON text, decoded when read).
// Stored as {"Id", "ItemClass", "RemainingUses", "ackLevel", "customData"} in that order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/custom_data_base.h"

namespace Qel {

class CatalogItemDefinition;

// A sum of use counts held within the int range, so that counting up never wraps round.
int32_t SaturatedUses(int64_t sum);

// How far the player has taken notice of an item; it only rises through Acknowledge. EQUIPPED
// marks the one item of an equippable class that is in use.
enum class AcknowledgeLevel : int32_t {
  NONE = 0,
  SEEN = 1,
  USED = 2,
  EQUIPPED = 3,
  MAX = 2,    // alias of USED
  TOTAL = 3,  // alias of EQUIPPED
};

class OwnedItem {
 public:
  using AcknowledgeLevel = Qel::AcknowledgeLevel;

  OwnedItem();
  ~OwnedItem();
  OwnedItem(OwnedItem&&) noexcept;
  OwnedItem& operator=(OwnedItem&&) noexcept;

  // Stored fields, in their stored order.
  std::string Id;
  std::string ItemClass;   // copied from the catalog entry
  int32_t RemainingUses = 1;
  AcknowledgeLevel ackLevel = AcknowledgeLevel::NONE;
  std::string customData;  // JSON text of the owned-side record; "" when there is none

  const CatalogItemDefinition* GetCatalogItem() const { return m_catalogItem; }
  void InitItem(const CatalogItemDefinition* entry) { m_catalogItem = entry; }
  // The linked entry's display-name term; empty while unlinked.
  std::string DisplayName() const;

  AcknowledgeLevel GetAckLevel() const { return ackLevel; }
  void SetAckLevel(AcknowledgeLevel level) { ackLevel = level; }
  // Raises the level to `level` when it is lower (true); otherwise changes nothing (false).
  bool Acknowledge(AcknowledgeLevel level);
  void Unacknowledge() { ackLevel = AcknowledgeLevel::NONE; }
  // Adds `num` uses when the linked entry is stackable; gives the (possibly unchanged) count.
  int Increment(int num);
  // Takes a remote copy's higher use count (stackable only; 1 when taken, else 0) and its higher
  // acknowledgement level.
  int Merge(const OwnedItem& remote);
  // A copy of the stored fields, decoded and linked to the same entry.
  std::unique_ptr<OwnedItem> Clone() const;

  // The decoded owned-side record, or null (none yet, or a class without one).
  CustomDataBase* CustomDataObject() const { return m_customData.get(); }
  void SetCustomDataObject(std::unique_ptr<CustomDataBase> data);
  const std::string& GetCustomDataString() const { return customData; }

  // Decodes customData for the item's class (done after reading).
  void DecodeCustomData();
  // The customData text to write: the decoded record's JSON, or "" when there is none.
  std::string EncodedCustomData() const;

  template <typename BasicJsonType,
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
  friend void from_json(const BasicJsonType& j, OwnedItem& item) {
    if (!j.is_object()) throw std::invalid_argument("an owned item is a JSON object");
    ReadMember(j, "Id", item.Id);
    ReadMember(j, "ItemClass", item.ItemClass);
    ReadMember(j, "RemainingUses", item.RemainingUses);
    ReadMember(j, "ackLevel", item.ackLevel);
    ReadMember(j, "customData", item.customData);
    item.DecodeCustomData();
  }
  template <typename BasicJsonType,
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
  friend void to_json(BasicJsonType& j, const OwnedItem& item) {
    j = BasicJsonType::object();
    j["Id"] = item.Id;
    j["ItemClass"] = item.ItemClass;
    j["RemainingUses"] = item.RemainingUses;
    j["ackLevel"] = static_cast<int32_t>(item.ackLevel);
    j["customData"] = item.EncodedCustomData();
  }

 private:
  template <typename BasicJsonType, typename T>
  static void ReadMember(const BasicJsonType& j, const char* name, T& field) {
    if (auto it = j.find(name); it != j.end() && !it->is_null()) it->get_to(field);
  }

  std::unique_ptr<CustomDataBase> m_customData;
  const CatalogItemDefinition* m_catalogItem = nullptr;  // the entry it was linked to at load or award
};

}  // namespace Qel
