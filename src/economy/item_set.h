// One level set, that is one zone of the dream map: its look (icon, tint, thread texture) as
// authored, and the levels of the zone that can be won or offered, collected at start-up.
#pragma once

#include <string>
#include <vector>

#include "economy/catalog_definition.h"
#include "engine/core/json_math.h"
#include "engine/core/json_record.h"
#include "engine/core/math.h"

class Inventory;

struct ItemSet {
  std::string id;      // matches the `set` custom-data value of its levels
  std::string m_icon;  // sprite asset name of the zone's icon
  engine::Rgba m_iconColor{1.0f, 1.0f, 1.0f, 1.0f};  // tint of the icon, 0..1
  std::string m_thread;  // texture asset the dream catcher's threads take when the zone is pulsed
  // Not authored: the zone's levels with dist NORMAL or RARE, in catalog order (built at Init).
  Qel::CatalogItemList m_winnableItems;

  const std::string& Icon() const { return m_icon; }
  const engine::Rgba& IconColor() const { return m_iconColor; }
  const std::string& Thread() const { return m_thread; }
  const Qel::CatalogItemList& WinnableItems() const { return m_winnableItems; }
  // Owned winnable levels / winnable levels; 1 when the set has no winnable levels.
  float GetFractionUnlocked(const Inventory& inventory) const;

  ENGINE_JSON_RECORD(ItemSet, id, m_icon, m_iconColor, m_thread)
};
