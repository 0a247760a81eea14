// The text helpers. Case mapping works on code points decoded from UTF-8; malformed bytes are
// copied through untouched.
#include "util/extensions/extensions_string.h"

#include <cstdint>

#include "util/extensions/utf8.h"
#include "app/logging.h"

namespace Qel {

namespace {

// Latin Extended-A pairs its cases as (even upper, odd lower), except 0139–0148 and 0179–017E,
// which pair (odd upper, even lower). The dotted and dotless i (0130, 0131) pair with plain i and
// are left alone here, as are the caseless 0138, 0149 and 017F.
bool OddUpperBlock(uint32_t cp) { return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E); }
bool InExtendedA(uint32_t cp) {
  return cp >= 0x100 && cp <= 0x17F && cp != 0x130 && cp != 0x131 && cp != 0x138 && cp != 0x149 && cp != 0x17F;
}

uint32_t LowerOf(uint32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp < 0x80) return cp;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  if (cp == 0x178) return 0xFF;
  if (InExtendedA(cp)) {
    bool upper = OddUpperBlock(cp) ? (cp % 2 == 1) : (cp % 2 == 0);
    return upper ? cp + 1 : cp;
  }
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 32;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
  return cp;
}

uint32_t UpperOf(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp < 0x80) return cp;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  if (cp == 0xFF) return 0x178;
  if (InExtendedA(cp)) {
    bool lower = OddUpperBlock(cp) ? (cp % 2 == 0) : (cp % 2 == 1);
    return lower ? cp - 1 : cp;
  }
  if (cp == 0x3C2) return 0x3A3;  // final sigma
  if (cp >= 0x3B1 && cp <= 0x3C9) return cp - 32;
  if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
  if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
  return cp;
}

// Letters, digits and apostrophes keep a word going; so does anything outside ASCII that is not
// a space or general punctuation, so scripts without case rules here do not split words.
bool IsWordChar(uint32_t cp) {
  if (cp < 0x80)
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '\'';
  if (cp == 0xA0 || cp == 0x3000) return false;
  if (cp >= 0x2000 && cp <= 0x206F) return cp == 0x2019;  // right single quote, used as apostrophe
  return cp != 0xD7 && cp != 0xF7 && !(cp >= 0xA1 && cp <= 0xBF);
}

template <typename Map>
std::string MapCodePoints(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    Utf8::Decoded d = Utf8::Decode(s, i);
    if (d.ok) Utf8::Encode(map(d.cp), out);
    else out.push_back(s[i]);
    i += d.length;
  }
  return out;
}

}  // namespace

std::string ExtensionsString::SafeFormatArgs(std::string_view format, std::span<const FormatArg> args) {
  try {
    return CompositeFormat::Format(format, args);
  } catch (const FormatError& e) {
    Logging::LogError(std::string("String SafeFormat Error: ") + e.what());
    return std::string(format);
  }
}

std::string ExtensionsString::ToBase64(std::string_view plainText) {
  static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((plainText.size() + 2) / 3 * 4);
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(plainText[k])); };
  for (; i + 2 < plainText.size(); i += 3) {
    uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out.push_back(ALPHABET[(v >> 18) & 63]);
    out.push_back(ALPHABET[(v >> 12) & 63]);
    out.push_back(ALPHABET[(v >> 6) & 63]);
    out.push_back(ALPHABET[v & 63]);
  }
  size_t rest = plainText.size() - i;
  if (rest > 0) {
    uint32_t v = byte(i) << 16;
    if (rest == 2) v |= byte(i + 1) << 8;
    out.push_back(ALPHABET[(v >> 18) & 63]);
    out.push_back(ALPHABET[(v >> 12) & 63]);
    out.push_back(rest == 2 ? ALPHABET[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string ExtensionsString::ToLower(std::string_view s) { return MapCodePoints(s, LowerOf); }
std::string ExtensionsString::ToUpper(std::string_view s) { return MapCodePoints(s, UpperOf); }

std::string ExtensionsString::ToTitleCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool inWord = false;
  for (size_t i = 0; i < s.size();) {
    Utf8::Decoded d = Utf8::Decode(s, i);
    if (!d.ok) {
      out.push_back(s[i]);
      inWord = true;  // an unreadable byte is taken as part of a word
    } else {
      uint32_t lower = LowerOf(d.cp);
      Utf8::Encode(inWord ? lower : UpperOf(lower), out);
      inWord = IsWordChar(d.cp);
    }
    i += d.length;
  }
  return out;
}

bool ExtensionsString::CompareCaseInsensitive(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    Utf8::Decoded da = Utf8::Decode(a, i), db = Utf8::Decode(b, j);
    if (da.ok != db.ok) return false;
    if (da.ok ? LowerOf(da.cp) != LowerOf(db.cp) : a[i] != b[j]) return false;
    i += da.length;
    j += db.length;
  }
  return i == a.size() && j == b.size();
}

}  // namespace Qel
