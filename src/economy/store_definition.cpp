// The badge of a store listing, read from its custom data.
#include "economy/store_definition.h"

namespace Qel {

std::optional<std::string> StoreItem::GetBadge() const {
  if (CustomData.empty()) return std::nullopt;
  if (!m_customDataDecoded) {
    nlohmann::json parsed = nlohmann::json::parse(CustomData, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    m_customDataDecoded = std::move(parsed);
  }
  auto badge = m_customDataDecoded->find("badge");
  if (badge == m_customDataDecoded->end() || !badge->is_string()) return std::nullopt;
  return badge->get<std::string>();
}

}  // namespace Qel
