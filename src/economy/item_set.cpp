// How much of a level set the player has unlocked.
#include "economy/item_set.h"

#include <algorithm>

#include "economy/inventory.h"

float ItemSet::GetFractionUnlocked(const Inventory& inventory) const {
  if (m_winnableItems.empty()) return 1.0f;
  const auto owned = std::count_if(m_winnableItems.begin(), m_winnableItems.end(),
                                   [&inventory](const Qel::CatalogItemDefinition* e) { return inventory.IsUnlocked(e->Id); });
  return static_cast<float>(owned) / static_cast<float>(m_winnableItems.size());
}
