// Composite formatting of localised texts and log lines: "{0} of {1}", "{1:.00} hrs", "{0,-8}|",
// with the number formats the game's texts use.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Qel {

class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// One argument as the formatter sees it. Text is referenced, not copied: an argument lives only
// for the call that formats it.
class FormatArg {
 public:
  enum class Kind { Text, Char, Bool, Signed, Unsigned, Single, Double };

  FormatArg(std::string_view v) : m_kind(Kind::Text), m_text(v) {}  // NOLINT: implicit by design
  FormatArg(const std::string& v) : m_kind(Kind::Text), m_text(v) {}  // NOLINT
  FormatArg(const char* v) : m_kind(Kind::Text), m_text(v ? std::string_view(v) : std::string_view()) {}  // NOLINT
  FormatArg(char v) : m_kind(Kind::Char), m_char(v) {}  // NOLINT
  FormatArg(bool v) : m_kind(Kind::Bool), m_bool(v) {}  // NOLINT
  FormatArg(float v) : m_kind(Kind::Single), m_single(v) {}  // NOLINT
  FormatArg(double v) : m_kind(Kind::Double), m_double(v) {}  // NOLINT
  FormatArg(long double v) : m_kind(Kind::Double), m_double(static_cast<double>(v)) {}  // NOLINT
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) : m_bits(static_cast<int>(sizeof(T) * 8)) {  // NOLINT
    if constexpr (std::is_signed_v<T>) {
      m_kind = Kind::Signed;
      m_signed = v;
    } else {
      m_kind = Kind::Unsigned;
      m_unsigned = v;
    }
  }
  template <typename E>
    requires std::is_enum_v<E>
  FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}  // NOLINT

  Kind GetKind() const { return m_kind; }
  std::string_view Text() const { return m_text; }
  char Char() const { return m_char; }
  bool Bool() const { return m_bool; }
  int64_t Signed() const { return m_signed; }
  uint64_t Unsigned() const { return m_unsigned; }
  float Single() const { return m_single; }
  double Double() const { return m_double; }
  int Bits() const { return m_bits; }  // width of an integer argument, for hex of negatives

 private:
  Kind m_kind = Kind::Text;
  std::string_view m_text;
  char m_char = 0;
  bool m_bool = false;
  int64_t m_signed = 0;
  uint64_t m_unsigned = 0;
  float m_single = 0.0f;
  double m_double = 0.0;
  int m_bits = 64;
};

// Items are {index[,alignment][:format]}; "{{" and "}}" are literal braces. Numbers use the
// invariant culture ('.' decimal point, ',' group separator) and these formats:
//   integers:  D[n] (at least n digits), X/x[n] (hex, two's complement for negatives)
//   numbers:   F[n] fixed (n defaults to 2), N[n] grouped fixed, P[n] percent ("12.50 %"),
//              E[n] scientific ("1.23E+003", n defaults to 6), G[n] general (no n: shortest text
//              that reads back the same), and custom patterns of 0, #, '.', ',' and '%' with plain
//              literals before or after the digits (".00", "#,##0", "0.0%").
// Text and bool ("True"/"False") arguments ignore the format. Half-way digits round away from zero,
// as the game's other rounding does. Anything malformed throws FormatError with a description.
class CompositeFormat {
 public:
  // The format with every item replaced; throws FormatError when the format is malformed, an index
  // has no argument, or a format does not suit its argument.
  static std::string Format(std::string_view format, std::span<const FormatArg> args);
  // One argument with one item format ("F2", ".00", ""), as inside {0:...}.
  static std::string FormatValue(const FormatArg& arg, std::string_view itemFormat);
};

}  // namespace Qel
