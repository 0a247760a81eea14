// JSON forms of the engine's value types: vectors and colours as arrays ([x, y], [x, y, z],
// [r, g, b] or [r, g, b, a]).
#pragma once

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {

// Lets the JSON library convert vectors and colours directly, since it finds these functions by
// argument lookup in the namespace of the value types. They are templates so that both json and
// ordered_json are accepted. Reading checks the shape first and throws std::invalid_argument on a
// mismatch; a string among the elements raises the library's own type error instead.
template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const Vec2& v) {
  j = BasicJsonType::array({v.x, v.y});
}
template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, Vec2& v) {
  // The array test is needed as well as the size, because an object with two members also has size
  // 2. Indexing a const array past its end is unchecked, so this must come before the reads.
  if (!j.is_array() || j.size() != 2) throw std::invalid_argument("a 2D vector is [x, y]");
  // The elements are converted before the assignment, so a throw leaves v unchanged.
  v = {j[0].template get<float>(), j[1].template get<float>()};
}

template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const Vec3& v) {
  j = BasicJsonType::array({v.x, v.y, v.z});
}
template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, Vec3& v) {
  if (!j.is_array() || j.size() != 3) throw std::invalid_argument("a 3D vector is [x, y, z]");
  v = {j[0].template get<float>(), j[1].template get<float>(), j[2].template get<float>()};
}

template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const Rgba& c) {
  // Alpha is written even when it is 1, so a colour read from three numbers is saved with four.
  j = BasicJsonType::array({c.r, c.g, c.b, c.a});
}
template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, Rgba& c) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) throw std::invalid_argument("a colour is [r, g, b] or [r, g, b, a]");
  // A missing alpha means opaque. Channels are not clamped, so values above 1 survive loading.
  c = {j[0].template get<float>(), j[1].template get<float>(), j[2].template get<float>(),
       j.size() > 3 ? j[3].template get<float>() : 1.0f};
}

}  // namespace engine
