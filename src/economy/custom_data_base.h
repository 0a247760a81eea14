// The bases of the per-class custom-data records (catalog side and owned side) and the two
// enumerations they carry. The records themselves are in inventory_custom_data.h.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Qel {

// How an item takes part in random choices (levels offered, prizes won).
enum class ItemDistribution : int32_t {
  MANUAL_SELECT = 0,  // never chosen at random
  NORMAL = 1,
  RARE = 2,
  DEFAULT = 3,  // given to every new player
};

// The rough size of a level; small levels come first for new players.
enum class SizeCategory : int32_t { SMALL = 0, MEDIUM = 1, LARGE = 2 };

// Base of the records decoded from a catalog entry's CustomData text. Stored as JSON objects with
// the record's fields in declaration order; missing members keep defaults, unknown ones are ignored.
class CatalogItemCustomDataBase {
 public:
  virtual ~CatalogItemCustomDataBase() = default;
  virtual std::string ToJsonText() const = 0;
  // Throws nlohmann::json::exception when `json` does not fit the record.
  virtual void ReadJson(const nlohmann::json& json) = 0;
};

// Base of the records decoded from an owned item's customData text.
class CustomDataBase {
 public:
  virtual ~CustomDataBase() = default;
  virtual std::string ToJsonText() const = 0;
  virtual void ReadJson(const nlohmann::json& json) = 0;
};

}  // namespace Qel
