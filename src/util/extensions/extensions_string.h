// Helpers on text: emptiness tests, composite formatting that logs instead of failing, Base64 of
// the UTF-8 bytes (the support link), title case and case-blind comparison.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "util/extensions/composite_format.h"

namespace Qel {

// Case rules cover ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other characters pass
// through unchanged.
class ExtensionsString {
 public:
  static bool IsNullOrEmpty(const char* s) { return s == nullptr || *s == '\0'; }
  static bool IsNullOrEmpty(std::string_view s) { return s.empty(); }
  static bool NotNullOrEmpty(const char* s) { return !IsNullOrEmpty(s); }
  static bool NotNullOrEmpty(std::string_view s) { return !s.empty(); }

  // Composite formatting ({0}, {1:F2}, {0,-6} …; see CompositeFormat). A missing format gives
  // empty text. A malformed format logs the error "String SafeFormat Error: " + the cause and
  // gives the format unchanged.
  template <typename... Args>
  static std::string SafeFormat(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return SafeFormatArgs(format, list);
  }
  template <typename... Args>
  static std::string SafeFormat(const char* format, const Args&... args) {
    if (format == nullptr) return {};
    return SafeFormat(std::string_view(format), args...);
  }
  static std::string SafeFormatArgs(std::string_view format, std::span<const FormatArg> args);

  // Standard Base64 (A–Z a–z 0–9 + /) with '=' padding of the text's bytes, which are UTF-8.
  static std::string ToBase64(std::string_view plainText);

  // Lower case, then the first letter of every word in upper case ("hello wORLD" gives "Hello
  // World"). A word starts at a letter that follows neither a letter, a digit nor an apostrophe.
  static std::string ToTitleCase(std::string_view s);
  static std::string ToTitleCase(const char* s) { return s ? ToTitleCase(std::string_view(s)) : std::string(); }

  static std::string ToLower(std::string_view s);
  static std::string ToUpper(std::string_view s);

  // Equal ignoring case.
  static bool CompareCaseInsensitive(std::string_view a, std::string_view b);
};

}  // namespace Qel
