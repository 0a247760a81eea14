/*
 * Hashes a state's name on first use and caches it; a result of 0 is stored as 1, because 0 means
 * not computed yet.
 */
#include "ui/ui_element_state.h"

namespace Qel {

int32_t UIElementState::Hash() const {
  if (m_hash == 0 && !m_key.empty()) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : m_key) h = (h ^ c) * 16777619u;
    m_hash = static_cast<int32_t>(h == 0 ? 1 : h);
  }
  return m_hash;
}

}  // namespace Qel
