// Store listing records: a store's id, its listed items with their virtual-currency prices and
// display positions, and its marketing texts. Data only; the game neither creates nor reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/catalog_item_definition.h"
#include "engine/core/json_record.h"

namespace Qel {

struct StoreMarketingModel {
  std::string DisplayName;
  std::string Description;
  std::string CustomData;
  ENGINE_JSON_RECORD(StoreMarketingModel, DisplayName, Description, CustomData)
};

struct StoreItem {
  std::string Id;
  std::vector<CurrencyAmount> VirtualCurrencyPrices;
  std::string CustomData;  // JSON object text, e.g. {"badge": "new"}; may be empty
  int32_t DisplayPosition = 0;

  // None when CustomData is empty; else its "badge" member (decoded once; a text that does not
  // read, or has no text badge, gives none).
  std::optional<std::string> GetBadge() const;

  ENGINE_JSON_RECORD(StoreItem, Id, VirtualCurrencyPrices, CustomData, DisplayPosition)

 private:
  mutable std::optional<nlohmann::json> m_customDataDecoded;  // cache of the decoded CustomData
};

struct StoreDefinition {
  std::string StoreId;
  std::vector<StoreItem> Store;
  StoreMarketingModel MarketingData;
  ENGINE_JSON_RECORD(StoreDefinition, StoreId, Store, MarketingData)
};

}  // namespace Qel
