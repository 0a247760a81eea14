// Reading one optional member of an audio asset: a missing or null member keeps the field as it
// is; a member of the wrong type is an error naming it.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

template <typename T>
void ReadJsonMember(const nlohmann::json& j, const char* key, T& field) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    field = it->get<T>();
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("member \"") + key + "\": " + e.what());
  }
}

}  // namespace engine
