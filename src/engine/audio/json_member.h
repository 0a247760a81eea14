// Reading one optional member of an audio asset: a missing or null member keeps the field as it
// is; a member of the wrong type, a number that does not fit the field or one outside the range
// given is an error naming it.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/resource_load.h"

namespace engine {

template <typename T>
void ReadJsonMember(const nlohmann::json& j, const char* key, T& field) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
      field = AssetNumber<T>(*it, std::string("member \"") + key + "\"");
    else
      field = it->get<T>();
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("member \"") + key + "\": " + e.what());
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(e.what());
  }
}

// The same for a number that, when given, must also lie within [low, high]; the message gives the value.
template <typename T>
void ReadJsonMember(const nlohmann::json& j, const char* key, T& field, double low, double high) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  T value = field;
  ReadJsonMember(j, key, value);
  if (!(static_cast<double>(value) >= low && static_cast<double>(value) <= high)) {
    char text[160];
    std::snprintf(text, sizeof text, "member \"%s\" is %g, outside %g..%g", key, static_cast<double>(value), low, high);
    throw std::runtime_error(text);
  }
  field = value;
}

}  // namespace engine
