// A sound name as the audio data knows it ("buttonClick"), kept as its own type so authored records
// and constant tables say which strings are sounds. It may be absent, which is not the same as empty.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Qel {

class SoundDefine {
 public:
  SoundDefine() = default;  // absent
  explicit SoundDefine(std::string value) : m_value(std::move(value)), m_present(true) {}
  SoundDefine& operator=(std::string value) {
    m_value = std::move(value);
    m_present = true;
    return *this;
  }

  // The name is a label for the tables that list sounds; it is not kept.
  static SoundDefine Create(std::string_view name, std::string_view value) {
    return SoundDefine(std::string(value));
  }
  static SoundDefine Create(std::string_view nameAndValue) { return SoundDefine(std::string(nameAndValue)); }

  bool HasValue() const { return m_present; }
  std::optional<std::string> Value() const { return m_present ? std::optional<std::string>(m_value) : std::nullopt; }
  // The value, or empty text when absent.
  const std::string& ToString() const { return m_value; }
  operator const std::string&() const { return m_value; }  // NOLINT: reads as the name it carries
  bool IsNullOrEmpty() const { return !m_present || m_value.empty(); }

  // Equal when both are absent or both hold the same value.
  friend bool operator==(const SoundDefine& a, const SoundDefine& b) {
    return a.m_present == b.m_present && a.m_value == b.m_value;
  }
  // The value's hash; 0 when absent.
  size_t Hash() const { return m_present ? std::hash<std::string>{}(m_value) : 0; }

  // Stored as the name, or null when absent; an object {"m_value": ...} is read as well.
  friend void to_json(nlohmann::json& j, const SoundDefine& s) {
    j = s.m_present ? nlohmann::json(s.m_value) : nlohmann::json(nullptr);
  }
  friend void from_json(const nlohmann::json& j, SoundDefine& s) {
    if (j.is_string()) {
      s = j.get<std::string>();
    } else if (j.is_object() && j.contains("m_value") && j["m_value"].is_string()) {
      s = j["m_value"].get<std::string>();
    } else {
      s = SoundDefine();
    }
  }

 private:
  std::string m_value;      // empty while absent
  bool m_present = false;   // absent is not the same as empty
};

}  // namespace Qel

template <>
struct std::hash<Qel::SoundDefine> {
  size_t operator()(const Qel::SoundDefine& s) const noexcept { return s.Hash(); }
};
