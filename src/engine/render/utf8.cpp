// The engine's UTF-8 reader and writer: a lenient decoder for text, a strict one for UTF-16 keys.
#include "engine/render/utf8.h"

namespace engine {

namespace {

// Converts between UTF-8, code points and UTF-16. Next and NextStrict share the helpers for lead
// bytes and range checks but differ on bad input: Next swallows the malformed sequence as one
// unit, while NextStrict gives up a single byte. Decode loops over the first, ToUtf16 over the
// second, and Encode loops over Append.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length a lead byte announces (2..4), or 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 0;
}

// The table is indexed by sequence length. C0 80 decodes to 0, below the two-byte minimum 0x80, so
// it is refused.
bool IsValidScalar(char32_t cp, int length) {
  static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < MIN_FOR_LENGTH[length]) return false;  // overlong
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;  // surrogate
  return cp <= 0x10FFFF;
}

}  // namespace

char32_t Utf8::Next(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[pos]);
  ++pos;
  if (lead < 0x80) return lead;
  const int length = SequenceLength(lead);
  if (length == 0) return REPLACEMENT;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
  // starts at 2, becomes 0x82, then 0x20AC.
  char32_t cp = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // pos stays on the byte that broke the sequence, so E2 82 41 gives REPLACEMENT and then 'A'.
    if (pos >= text.size() || !IsContinuation(static_cast<unsigned char>(text[pos]))) return REPLACEMENT;
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos]) & 0x3F);
    ++pos;
  }
  return IsValidScalar(cp, length) ? cp : REPLACEMENT;
}

std::u32string Utf8::Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) out.push_back(Next(text, pos));
  return out;
}

bool Utf8::NextStrict(std::string_view text, size_t& pos, char32_t& cp) {
  if (pos >= text.size()) {
    cp = 0;
    return false;
  }
  const size_t start = pos;
  const auto lead = static_cast<unsigned char>(text[start]);
  // cp and pos take their failure values here, so every later return of false already reports one
  // byte consumed.
  cp = lead;
  pos = start + 1;
  if (lead < 0x80) return true;
  // 0xC0 and 0xC1 could only start overlong forms, 0xF5..0xF7 only values above U+10FFFF
  const int length = (lead >= 0xC2 && lead <= 0xF4) ? SequenceLength(lead) : 0;
  // Checking the whole length up front lets the loop below index without a bounds test.
  if (length == 0 || start + length > text.size()) return false;
  char32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[start + i]);
    if (!IsContinuation(b)) return false;
    value = (value << 6) | (b & 0x3F);
  }
  if (!IsValidScalar(value, length)) return false;
  cp = value;
  pos = start + length;
  return true;
}

std::u16string Utf8::ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    // On failure cp holds the raw byte, which must not be output as a character. ED A0 80, an
    // encoded surrogate, becomes three REPLACEMENTs here but one in Decode.
    if (!NextStrict(text, pos, cp)) cp = REPLACEMENT;
    if (cp >= 0x10000) {
      // The remaining 20 bits split into two tens: U+1F600 leaves 0xF600, giving D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so the result takes the three-byte branch.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = REPLACEMENT;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf8::Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) Append(out, cp);
  return out;
}

}  // namespace engine
