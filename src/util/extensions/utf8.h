// UTF-8 reading and writing for the text helpers and the phrase seeds: one code point at a time,
// malformed bytes reported (never thrown), and the UTF-16 code units a phrase is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/utf8.h"

namespace Qel {

class Utf8 {
 public:
  struct Decoded {
    uint32_t cp;    // the code point, or the lone byte when !ok
    size_t length;  // bytes read: 1 for a malformed byte
    bool ok;
  };

  // The code point starting at s[i] (i < s.size()): the engine's strict reading. Overlong forms,
  // surrogates, values past U+10FFFF and cut-off sequences are malformed.
  static Decoded Decode(std::string_view s, size_t i) {
    size_t pos = i;
    char32_t cp = 0;
    bool ok = engine::Utf8::NextStrict(s, pos, cp);
    return {static_cast<uint32_t>(cp), pos - i, ok};
  }

  // Appends the UTF-8 bytes of a code point (the engine's encoder: surrogates and values past
  // U+10FFFF become U+FFFD).
  static void Encode(uint32_t cp, std::string& out) { engine::Utf8::Append(out, static_cast<char32_t>(cp)); }

  // UTF-16 code units, surrogate pairs above U+FFFF; a malformed byte becomes U+FFFD.
  static std::u16string ToUtf16(std::string_view s) { return engine::Utf8::ToUtf16(s); }
};

}  // namespace Qel
