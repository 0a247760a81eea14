// Catalog entries: display-name terms, prices, bundle tests and custom-data decoding.
#include "economy/catalog_item_definition.h"

#include <algorithm>

#include "economy/currency_codes.h"
#include "economy/inventory_custom_data.h"
#include "economy/owned_item.h"
#include "util/extensions/extensions_string.h"
#include "app/logging.h"

namespace Qel {

// Answers price, bundle and naming questions from an entry's stored fields and builds owned
// instances from it. from_json fills those fields and then calls DecodeCustomData; to_json later
// writes the resulting record back through EncodedCustomData. Price order matters, because the
// front element is the main price.
CatalogItemDefinition::~CatalogItemDefinition() = default;
CatalogItemDefinition::CatalogItemDefinition(CatalogItemDefinition&&) noexcept = default;
CatalogItemDefinition& CatalogItemDefinition::operator=(CatalogItemDefinition&&) noexcept = default;

// The cached term is not rebuilt, so Id must be final before the first call. "bundle.energy1"
// gives "ITEMS/BUNDLE_ENERGY1_NAME".
const std::string& CatalogItemDefinition::DisplayName() const {
  if (m_displayName.empty()) {
    std::string key = ExtensionsString::ToUpper(Id);
    std::replace(key.begin(), key.end(), '.', '_');
    m_displayName = ExtensionsString::SafeFormat(TERM_FORMAT_ITEM_NAME, key);
  }
  return m_displayName;
}

int CatalogItemDefinition::GetPrice(const std::string& code) const {
  for (const CurrencyAmount& price : PricesSerialised)
    if (price.code == code) return price.amount;
  // -1 keeps "not sold for this currency" distinct from a price of 0; test for it before doing
  // arithmetic.
  return PRICE_NO_PRICE;
}

MainPrice CatalogItemDefinition::GetPrice() const {
  if (PricesSerialised.empty()) {
    Logging::LogError("Price for " + Id + " not defined");
    return {PRICE_NO_PRICE, std::nullopt};
  }
  return {PricesSerialised.front().amount, PricesSerialised.front().code};
}

bool CatalogItemDefinition::IsBundle() const {
  return !CatalogItemBundleInfo.BundledCurrencyAmounts.empty() || !CatalogItemBundleInfo.BundledItems.empty();
}

// An entry without prices is not free, nor is one listing 0 beside a second price.
bool CatalogItemDefinition::IsFree() const { return PricesSerialised.size() == 1 && PricesSerialised.front().amount == 0; }

bool CatalogItemDefinition::IsRealMoneyPurchase() const {
  return std::any_of(PricesSerialised.begin(), PricesSerialised.end(),
                     [](const CurrencyAmount& p) { return p.code == CurrencyCodes::REAL_MONEY; });
}

std::unique_ptr<OwnedItem> CatalogItemDefinition::ConvertToInstance() const {
  auto item = std::make_unique<OwnedItem>();
  item->Id = Id;
  item->ItemClass = ItemClass;
  item->InitItem(this);
  return item;
}

// Replaces the previous record, so don't keep a CustomDataObject() pointer across this call.
void CatalogItemDefinition::DecodeCustomData() { m_customData = InventoryCatalogCustomData::GetDeserialisedCustomData(*this); }

std::string CatalogItemDefinition::EncodedCustomData() const {
  // The record wins over the CustomData text, so text changed after decoding is not written.
  if (m_customData) return m_customData->ToJsonText();
  if (CatalogCustomDataFactory create = InventoryCatalogCustomData::GetCustomDataClass(ItemClass)) return create()->ToJsonText();
  return "";
}

}  // namespace Qel
