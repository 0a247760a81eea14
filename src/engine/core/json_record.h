// Records read and written by field name. ENGINE_JSON_RECORD(Type, fields...) gives a record
// to_json/from_json for both nlohmann::json and nlohmann::ordered_json; members missing from a
// text keep the record's defaults, and ordered_json writes the fields in declaration order.
#pragma once

#include <nlohmann/json.hpp>

#define ENGINE_JSON_RECORD(Type, ...)                                                                   \
  template <typename BasicJsonType,                                                                     \
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
  friend void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {                   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                             \
  }                                                                                                     \
  template <typename BasicJsonType,                                                                     \
            nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
  friend void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {                 \
    const Type nlohmann_json_default_obj{};                                                             \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))              \
  }
