// UTF-8 to code points and back, and to UTF-16 code units. Text from assets and translations is
// UTF-8; layout works on code points. A malformed sequence decodes to one U+FFFD and decoding
// carries on at the first byte that could start something valid, so good text after a bad byte is
// never lost.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  static constexpr char32_t REPLACEMENT = 0xFFFD;

  // The code point starting at `pos`, moving `pos` past it. A bad sequence gives REPLACEMENT:
  //  - a byte that cannot start a sequence (a lone continuation byte, 0xF8..0xFF) is one bad
  //    sequence of its own;
  //  - a lead byte whose continuation bytes stop early (truncated) is one bad sequence made of the
  //    bytes read so far; decoding goes on at the byte that broke it;
  //  - a complete sequence that is overlong, a surrogate (U+D800..U+DFFF) or above U+10FFFF is one
  //    bad sequence.
  // `pos` at or past the end gives 0 and leaves `pos` alone.
  static char32_t Next(std::string_view text, size_t& pos);

  static std::u32string Decode(std::string_view text);

  // The strict reading, one byte at a time on anything malformed. With `pos` < text.size(): a
  // well-formed sequence at `pos` gives true, its code point in `cp` and `pos` past it; otherwise
  // (lead bytes 0x80..0xC1 and 0xF5..0xFF, a sequence cut off by a non-continuation byte or by the
  // end, overlong forms, surrogates, values above U+10FFFF) it gives false, that one byte in `cp`
  // and `pos` one byte on. `pos` at or past the end gives false, `cp` 0 and leaves `pos` alone.
  static bool NextStrict(std::string_view text, size_t& pos, char32_t& cp);
  // UTF-16 code units by the strict reading: surrogate pairs above U+FFFF, and each byte NextStrict
  // refuses becomes one REPLACEMENT.
  static std::u16string ToUtf16(std::string_view text);

  // Appends the encoding of `cp`; surrogates and values above U+10FFFF are written as U+FFFD.
  static void Append(std::string& out, char32_t cp);
  static std::string Encode(std::u32string_view text);
};

}  // namespace engine
