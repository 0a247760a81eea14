// A keyframed float curve: cubic Hermite between keys, flat outside them, and its JSON form.
// Slow-motion profiles and camera nudges read their authored shapes from these; music and UI will too.
#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Keyframe {
  float time = 0.0f;        // curve time, usually seconds or a 0..1 progress
  float value = 0.0f;
  float inTangent = 0.0f;   // slope (value per unit of time) arriving at the key
  float outTangent = 0.0f;  // slope leaving the key; a non-finite tangent holds the value until the next key

  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_, float inTangent_ = 0.0f, float outTangent_ = 0.0f)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
  bool operator==(const Keyframe&) const = default;
};

// Keys of (time, value, inTangent, outTangent). JSON:
//   {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}, ...]}
// Members missing from a key are 0; a missing "keys" is an empty curve.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time (keys of equal time keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The curve at `time`: 0 with no keys, the first key's value before it, the last key's after it.
  float Evaluate(float time) const;

  // Inserts a key in time order and returns its index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  const std::vector<Keyframe>& Keys() const { return m_keys; }
  int Length() const { return static_cast<int>(m_keys.size()); }
  bool operator==(const AnimationCurve&) const = default;

  // A straight line from (t0, v0) to (t1, v1); equal times give one key holding v1.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // v over t0..t1.
  static AnimationCurve Constant(float t0, float t1, float v);
  // From (t0, v0) to (t1, v1) with flat ends (a smoothstep).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

 private:
  void Sort();
  std::vector<Keyframe> m_keys;
};

// JSON forms for nlohmann::json and ordered_json alike.
template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const Keyframe& key) {
  j = BasicJsonType::object();
  j["time"] = key.time;
  j["value"] = key.value;
  j["inTangent"] = key.inTangent;
  j["outTangent"] = key.outTangent;
}
template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, Keyframe& key) {
  if (!j.is_object()) throw std::invalid_argument("a curve key is {\"time\": t, \"value\": v, ...}");
  key = Keyframe(j.value("time", 0.0f), j.value("value", 0.0f), j.value("inTangent", 0.0f), j.value("outTangent", 0.0f));
}

template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const AnimationCurve& curve) {
  BasicJsonType keys = BasicJsonType::array();
  for (const Keyframe& k : curve.Keys()) keys.push_back(k);
  j = BasicJsonType::object();
  j["keys"] = std::move(keys);
}
template <typename BasicJsonType, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, AnimationCurve& curve) {
  if (!j.is_object()) throw std::invalid_argument("an animation curve is {\"keys\": [...]}");
  std::vector<Keyframe> keys;
  if (auto it = j.find("keys"); it != j.end()) {
    if (!it->is_array()) throw std::invalid_argument("an animation curve's \"keys\" is an array");
    for (const auto& k : *it) keys.push_back(k.template get<Keyframe>());
  }
  curve = AnimationCurve(std::move(keys));
}

}  // namespace engine
