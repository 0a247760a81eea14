// Reading JSON assets into records: the definition of Resources::Load, for the files that load, and
// the checked conversion of an asset's numbers.
#pragma once

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace engine {

// A JSON number as T (an integer or floating type). Throws std::invalid_argument naming `what` and
// the value when it is not a number, is not finite or does not fit T (1e30 or 3e9 as an int):
// nlohmann's own get<int> of such a number is undefined behaviour. A fraction read as an integer is
// cut towards zero, as get<int> does.
template <typename T>
T AssetNumber(const nlohmann::json& v, std::string_view what) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  auto refuse = [&](const std::string& why) -> T {
    throw std::invalid_argument(std::string(what) + ": " + why);
  };
  if (!v.is_number()) return refuse("must be a number, not " + std::string(v.type_name()));
  if constexpr (std::is_floating_point_v<T>) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      return refuse(v.dump() + " is out of range");
    return static_cast<T>(d);
  } else {
    if (v.is_number_unsigned()) {
      const auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return refuse(v.dump() + " is out of range");
      return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
      const auto i = v.get<int64_t>();
      if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
          (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
        return refuse(v.dump() + " is out of range");
      return static_cast<T>(i);
    }
    const double d = std::trunc(v.get<double>());
    // Both bounds are exact in a double for every integer type up to 32 bits and close enough for
    // 64: the upper test is "below max + 1", which a double holds exactly.
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (!(d >= low && d < high)) return refuse(v.dump() + " is out of range");
    return static_cast<T>(d);
  }
}

// The member `key` of an object as T, or `fallback` when the member is missing or null; a member
// that is not a number or does not fit T throws as AssetNumber does.
template <typename T>
T AssetNumberOr(const nlohmann::json& j, const char* key, T fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  return AssetNumber<T>(*it, key);
}

template <typename T>
std::optional<T> Resources::LoadChecked(std::string_view name, AssetReport* report) {
  AssetReport local;
  AssetReport& r = report ? *report : local;
  std::optional<nlohmann::json> json = LoadJson(name, &r);
  if (!json) return std::nullopt;
  try {
    return json->get<T>();
  } catch (const std::exception& e) {
    LogRecordError(name, e.what(), r);
    return std::nullopt;
  }
}

template <typename T>
std::optional<T> Resources::Load(std::string_view name) {
  AssetReport report;
  std::optional<T> record = LoadChecked<T>(name, &report);
  if (record || report.status == AssetStatus::Missing) return record;
  return T{};
}

}  // namespace engine
