// Owned items: acknowledgement, use counts, merging a remote copy and custom-data coding.
#include "economy/owned_item.h"

#include <algorithm>
#include <limits>

#include "economy/catalog_item_definition.h"
#include "economy/inventory_custom_data.h"

namespace Qel {

// Keeps an owned item's use count, acknowledgement level and custom data consistent through play,
// merging and copying. The decoded record is owned by the item and the catalog entry is only
// pointed to, so the entry must outlive the link. Items can be moved but not copied; Clone makes
// the explicit copy.
OwnedItem::OwnedItem() = default;
OwnedItem::~OwnedItem() = default;
OwnedItem::OwnedItem(OwnedItem&&) noexcept = default;
OwnedItem& OwnedItem::operator=(OwnedItem&&) noexcept = default;

std::string OwnedItem::DisplayName() const { return m_catalogItem ? m_catalogItem->DisplayName() : std::string(); }

bool OwnedItem::Acknowledge(AcknowledgeLevel level) {
  if (static_cast<int>(ackLevel) >= static_cast<int>(level)) return false;
  ackLevel = level;
  return true;
}

int32_t SaturatedUses(int64_t sum) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int OwnedItem::Increment(int num) {
  // The sum is made in 64 bits before clamping, so 2147483647 plus 1 stays 2147483647. An unlinked
  // item counts as not stackable.
  if (m_catalogItem && m_catalogItem->IsStackable) RemainingUses = SaturatedUses(int64_t{RemainingUses} + num);
  return RemainingUses;
}

int OwnedItem::Merge(const OwnedItem& remote) {
  int changed = 0;
  // Takes the higher count, not the sum: 3 here and 5 remote give 5, and merging again changes
  // nothing.
  if (m_catalogItem && m_catalogItem->IsStackable && remote.RemainingUses > RemainingUses) {
    RemainingUses = remote.RemainingUses;
    changed = 1;
  }
  Acknowledge(remote.ackLevel);
  return changed;
}

std::unique_ptr<OwnedItem> OwnedItem::Clone() const {
  auto copy = std::make_unique<OwnedItem>();
  copy->Id = Id;
  copy->ItemClass = ItemClass;
  copy->RemainingUses = RemainingUses;
  copy->ackLevel = ackLevel;
  // Changes to a decoded record are not in the customData text, so the text is made anew from the
  // record.
  copy->customData = m_customData ? m_customData->ToJsonText() : customData;
  copy->m_catalogItem = m_catalogItem;
  if (m_customData) copy->DecodeCustomData();
  return copy;
}

void OwnedItem::SetCustomDataObject(std::unique_ptr<CustomDataBase> data) { m_customData = std::move(data); }

void OwnedItem::DecodeCustomData() { m_customData = InventoryOwnedCustomData::GetDeserialisedCustomData(*this); }

std::string OwnedItem::EncodedCustomData() const { return m_customData ? m_customData->ToJsonText() : std::string(); }

}  // namespace Qel
