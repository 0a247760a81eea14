// The custom-data records' JSON forms and the choice of record by item class.
#include "economy/inventory_custom_data.h"

#include <exception>

#include "app/logging.h"

namespace Qel {
namespace {

// Turns the JSON text of catalog entries and owned items into typed records, and records back into
// text. The item's class picks a factory, Decode makes a default record with it and fills that
// from the text, and the record's own ReadJson and ToJsonText handle the fields. Both sides share
// the templates and differ in their base type.
constexpr const char* CLASS_LEVEL = "level";
constexpr const char* CLASS_SKIN = "skin";

template <typename Record>
std::string TextOf(const Record& record) {
  // Record is the static type of the caller's *this, so each record type needs its own override: a
  // Level using PrizeItem's would lose cardNumber and size. The ordered form keeps the fields in
  // the order they are written.
  nlohmann::ordered_json j = record;
  return j.dump();
}

template <typename Base, typename Record>
std::unique_ptr<Base> Make() {
  return std::make_unique<Record>();
}

// A default record of the class's type, filled from `text` when it reads; null for no type.
template <typename Base>
std::unique_ptr<Base> Decode(std::unique_ptr<Base> (*create)(), const std::string& text, const std::string& id) {
  if (!create) return nullptr;
  std::unique_ptr<Base> record = create();
  if (text.empty()) return record;
  try {
    record->ReadJson(nlohmann::json::parse(text));
  } catch (const std::exception& e) {
    Logging::LogWarning("Custom data of " + id + " could not be read (" + e.what() + "); using defaults");
    // Reading can throw after some fields are already set, so a fresh record replaces the
    // half-filled one.
    record = create();
  }
  return record;
}

}  // namespace

std::string InventoryCatalogCustomData::PrizeItem::ToJsonText() const { return TextOf(*this); }
void InventoryCatalogCustomData::PrizeItem::ReadJson(const nlohmann::json& json) { json.get_to(*this); }
std::string InventoryCatalogCustomData::Level::ToJsonText() const { return TextOf(*this); }
void InventoryCatalogCustomData::Level::ReadJson(const nlohmann::json& json) { json.get_to(*this); }
std::string InventoryCatalogCustomData::Equippable::ToJsonText() const { return TextOf(*this); }
void InventoryCatalogCustomData::Equippable::ReadJson(const nlohmann::json& json) { json.get_to(*this); }

CatalogCustomDataFactory InventoryCatalogCustomData::GetCustomDataClass(const std::string& classId) {
  if (classId == CLASS_LEVEL) return &Make<CatalogItemCustomDataBase, Level>;
  if (classId == CLASS_SKIN) return &Make<CatalogItemCustomDataBase, Equippable>;
  return nullptr;
}

std::unique_ptr<CatalogItemCustomDataBase> InventoryCatalogCustomData::GetDeserialisedCustomData(
    const CatalogItemDefinition& entry) {
  return Decode(GetCustomDataClass(entry.ItemClass), entry.CustomData, entry.Id);
}

void InventoryOwnedCustomData::Level::UpdateScore(int score, int& prevBest, int& prevTotal) {
  // The old values go out before the change: with best 40 and total 2, a score of 55 reports 40
  // and 2 and leaves 55 and 3. An equal or lower score only counts the play.
  prevBest = best;
  prevTotal = total;
  ++total;
  if (score > best) best = score;
}
std::string InventoryOwnedCustomData::Level::ToJsonText() const { return TextOf(*this); }
void InventoryOwnedCustomData::Level::ReadJson(const nlohmann::json& json) { json.get_to(*this); }

std::string InventoryOwnedCustomData::Equippable::ToJsonText() const { return "{}"; }
void InventoryOwnedCustomData::Equippable::ReadJson(const nlohmann::json& json) {
  // No fields are read, but text such as [] still throws, so Decode warns and gives a default
  // record.
  if (!json.is_object()) throw std::invalid_argument("owned skin data is a JSON object");
}

OwnedCustomDataFactory InventoryOwnedCustomData::GetCustomDataClass(const std::string& classId) {
  if (classId == CLASS_LEVEL) return &Make<CustomDataBase, Level>;
  if (classId == CLASS_SKIN) return &Make<CustomDataBase, Equippable>;
  return nullptr;
}

std::unique_ptr<CustomDataBase> InventoryOwnedCustomData::GetDeserialisedCustomData(const OwnedItem& item) {
  return Decode(GetCustomDataClass(item.ItemClass), item.customData, item.Id);
}

}  // namespace Qel
