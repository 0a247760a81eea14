// A named state of a UI element ("SHOWN", "PRESSED", ...). Any text is a valid state; the
// framework's own are in UIElementStateDefines. An absent state is std::nullopt where one is
// optional.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Qel {

class UIElementState {
 public:
  UIElementState() = default;
  UIElementState(std::string key) : m_key(std::move(key)) {}  // NOLINT: a text is a state
  UIElementState(const char* key) : m_key(key ? key : "") {}   // NOLINT
  static UIElementState Create(std::string key) { return UIElementState(std::move(key)); }

  const std::string& Name() const { return m_key; }
  bool Empty() const { return m_key.empty(); }
  // A cached hash of the name; 0 for an empty name.
  int32_t Hash() const;

  friend bool operator==(const UIElementState& a, const UIElementState& b) {
    return a.Hash() == b.Hash() && a.m_key == b.m_key;
  }

 private:
  std::string m_key;
  mutable int32_t m_hash = 0;
};

struct UIElementStateDefines {
  static inline const UIElementState PRESSED{"PRESSED"};
  static inline const UIElementState RELEASED{"RELEASED"};
  static inline const UIElementState SHOWN{"SHOWN"};
  static inline const UIElementState HIDDEN{"HIDDEN"};
  static inline const UIElementState ENABLED{"ENABLED"};
  static inline const UIElementState SELECTED{"SELECTED"};
  static inline const UIElementState DISABLED{"DISABLED"};
  static inline const UIElementState NON_INTERACTIVE{"NON_INTERACTIVE"};
};

}  // namespace Qel

// The game's own state, named only by its assets.
struct UIStateDefinesBrisko {
  static inline const Qel::UIElementState LIGHTY{"LIGHTY"};
};
