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

  // The code point starting at s[i] (i < s.size()). Overlong forms, surrogates, values past
  // U+10FFFF and cut-off sequences are malformed.
  static Decoded Decode(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return {c, 1, true};
    size_t need = 0;
    uint32_t cp = 0, minimum = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1, cp = c & 0x1Fu, minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2, cp = c & 0x0Fu, minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3, cp = c & 0x07u, minimum = 0x10000;
    } else {
      return {c, 1, false};
    }
    if (i + need >= s.size()) return {c, 1, false};
    for (size_t k = 1; k <= need; ++k) {
      if ((byte(i + k) & 0xC0u) != 0x80u) return {c, 1, false};
      cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {c, 1, false};
    return {cp, need + 1, true};
  }

  // Appends the UTF-8 bytes of a code point (the engine's encoder: surrogates and values past
  // U+10FFFF become U+FFFD).
  static void Encode(uint32_t cp, std::string& out) { engine::Utf8::Append(out, static_cast<char32_t>(cp)); }

  // UTF-16 code units, surrogate pairs above U+FFFF; a malformed byte becomes U+FFFD.
  static std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
      Decoded d = Decode(s, i);
      uint32_t cp = d.ok ? d.cp : 0xFFFDu;
      if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FFu)));
      } else {
        out.push_back(static_cast<char16_t>(cp));
      }
      i += d.length;
    }
    return out;
  }
};

}  // namespace Qel
