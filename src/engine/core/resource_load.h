// Reading JSON assets into records: the definition of Resources::Load, for the files that load.
#pragma once

#include <exception>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace engine {

template <typename T>
std::optional<T> Resources::Load(std::string_view name) {
  if (!Exists(name)) return std::nullopt;
  std::optional<nlohmann::json> json = LoadJson(name);
  if (!json) return T{};
  try {
    return json->get<T>();
  } catch (const std::exception& e) {
    LogRecordError(name, e.what());
    return T{};
  }
}

}  // namespace engine
