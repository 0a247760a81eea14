// The composite formatter. Numbers are turned into their decimal digits first (integers exactly,
// floats through their shortest exact text), and every format rounds those digits, so a float
// shows the digits it was written with (2.675f with F2 gives "2.68", not "2.67").
#include "util/extensions/composite_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace Qel {

namespace {

// Expands composite format strings. Format copies literal text, parses each brace item and hands
// its argument to FormatValue, which writes text, chars and bools directly and sends numbers to
// FormatNumber. There the number becomes a Decimal, significant digits plus a point position, and
// the item format picks a standard renderer or Custom. Apart from Hex, which reads the raw bits,
// the renderers do any rounding before they read digits, because rounding can move the point or
// empty the value. No state outlives a call.
constexpr const char* BAD_FORMAT = "Input string was not in a correct format.";
constexpr const char* BAD_INDEX =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr const char* BAD_SPECIFIER = "Format specifier was invalid.";
constexpr int MAX_INDEX = 1000000;      // item index and alignment width are refused beyond this
constexpr int MAX_PRECISION = 99;

// |value| = 0.d1 d2 d3 … × 10^point, with d1 not zero; no digits means zero.
struct Decimal {
  bool negative = false;
  bool nan = false;
  bool infinite = false;
  std::string digits;
  int point = 0;
};

// Restores the normal form after digits were built or rounded. Dropping a leading zero moves the
// point, dropping a trailing one does not: "0050" with point 4 becomes "5" with point 2. All zeros
// become the empty string with point 0, the form other functions test for.
void Trim(Decimal& d) {
  size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  d.digits.erase(0, lead);
  d.point -= static_cast<int>(lead);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

Decimal FromMagnitude(uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  d.digits = std::to_string(magnitude);
  d.point = static_cast<int>(d.digits.size());
  Trim(d);
  return d;
}

// A template so that a float is converted as a float; widened to double first, 2.675f would bring
// back digits such as 2.67499995.
template <typename F>
Decimal FromFloating(F v) {
  Decimal d;
  if (std::isnan(v)) {
    d.nan = true;
    return d;
  }
  d.negative = std::signbit(v);
  if (std::isinf(v)) {
    d.infinite = true;
    return d;
  }
  if (v == 0) return d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));  // "d.ddde+XX" or "de-XX"
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  // Scientific text has one digit before its dot, whereas point counts from before the first
  // digit, hence the + 1: "2.675e+00" gives "2675" with point 1.
  d.point = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  Trim(d);
  return d;
}

Decimal ToDecimal(const FormatArg& arg) {
  switch (arg.GetKind()) {
    case FormatArg::Kind::Signed: {
      int64_t v = arg.Signed();
      // Negating in unsigned arithmetic covers the lowest int64_t, whose magnitude 2^63 does not
      // fit the signed type.
      uint64_t magnitude = v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      return FromMagnitude(magnitude, v < 0);
    }
    case FormatArg::Kind::Unsigned:
      return FromMagnitude(arg.Unsigned(), false);
    case FormatArg::Kind::Single:
      return FromFloating(arg.Single());
    default:
      return FromFloating(arg.Double());
  }
}

// Keeps the first `keep` digits, rounding the rest half away from zero.
void RoundAt(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The first dropped place is a zero left of the digits, so the value rounds to nothing: 0.0004
  // to two decimals has point -3 and keep -1.
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    // The carry ran through all kept digits: 9.996 to two decimals turns "999" into "1000" and
    // point 1 into 2, which Trim reduces to "1", meaning 10. With keep 0 there are none to run
    // through, and 0.5 becomes 1.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  Trim(d);
}

void RoundToDecimals(Decimal& d, int decimals) {
  if (!d.digits.empty()) RoundAt(d, d.point + decimals);
}

// Empty when the value is below 1, so callers that need a "0" add it. Places past the stored
// digits are zeros that Trim removed: "12" with point 4 reads "1200".
std::string IntegerDigits(const Decimal& d) {
  std::string out;
  for (int i = 0; i < d.point; ++i)
    out.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0');
  return out;
}

std::string FractionDigits(const Decimal& d, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // Negative while still in the zeros after the decimal point: 0.05 has point -1, so two places
    // read "05".
    int at = d.point + i;
    out.push_back(at >= 0 && at < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(at)] : '0');
  }
  return out;
}

std::string Group(const std::string& integerDigits) {
  std::string out;
  int n = static_cast<int>(integerDigits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(integerDigits[static_cast<size_t>(i)]);
  }
  return out;
}

// A minus only when some digit shown is not zero: -0.001 with F2 reads "0.00".
std::string Signed(const Decimal& d, const std::string& body) {
  // The digits must already be rounded here, since rounding is what empties them.
  return (d.negative && !d.digits.empty()) ? "-" + body : body;
}

std::string Fixed(Decimal d, int decimals, bool group) {
  RoundToDecimals(d, decimals);
  std::string whole = IntegerDigits(d);
  if (whole.empty()) whole = "0";
  if (group) whole = Group(whole);
  std::string body = decimals > 0 ? whole + "." + FractionDigits(d, decimals) : whole;
  return Signed(d, body);
}

std::string Exponent(int exponent, int minDigits, bool upper) {
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return std::string(upper ? "E" : "e") + (exponent < 0 ? "-" : "+") + digits;
}

std::string Scientific(Decimal d, int precision, bool upper) {
  RoundAt(d, precision + 1);
  // Read after rounding, which can raise it: 9.99 with precision 1 becomes "1" with point 2 and
  // prints 1.0E+001.
  int exponent = d.digits.empty() ? 0 : d.point - 1;
  std::string body(1, d.digits.empty() ? '0' : d.digits[0]);
  if (precision > 0) {
    body.push_back('.');
    for (int i = 1; i <= precision; ++i)
      body.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0');
  }
  return Signed(d, body + Exponent(exponent, 3, upper));
}

// precision 0: every digit the value has, in fixed notation unless the exponent reaches
// max(digits, defaultPrecision) or falls below −4.
std::string General(Decimal d, int precision, int defaultPrecision, bool upper) {
  if (precision > 0) RoundAt(d, precision);
  if (d.digits.empty()) return "0";
  int digits = static_cast<int>(d.digits.size());
  int exponent = d.point - 1;
  // With precision 2, 1234 has exponent 3 and prints 1.2E+03. Without one, a double of 1e15
  // reaches the default 15 and prints 1E+15, while a value with 17 digits and exponent 16 stays in
  // fixed notation.
  int limit = precision > 0 ? precision : std::max(digits, defaultPrecision);
  if (exponent >= limit || exponent < -4) {
    std::string body(1, d.digits[0]);
    if (digits > 1) body += "." + d.digits.substr(1);
    return Signed(d, body + Exponent(exponent, 2, upper));
  }
  int decimals = std::max(0, digits - d.point);
  std::string whole = IntegerDigits(d);
  if (whole.empty()) whole = "0";
  return Signed(d, decimals > 0 ? whole + "." + FractionDigits(d, decimals) : whole);
}

std::string Hex(const FormatArg& arg, int minDigits, bool upper) {
  uint64_t bits = arg.GetKind() == FormatArg::Kind::Signed ? static_cast<uint64_t>(arg.Signed()) : arg.Unsigned();
  // Signed arguments were sign-extended to 64 bits, so the mask cuts them back to their own width:
  // a 32-bit -1 gives eight f digits, not sixteen. A 64-bit argument skips this because shifting
  // by 64 is undefined.
  if (arg.Bits() < 64) bits &= (uint64_t{1} << arg.Bits()) - 1;
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, bits, 16);
  std::string out(buf, res.ptr);
  if (upper)
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (static_cast<int>(out.size()) < minDigits) out.insert(out.begin(), '0');
  return out;
}

// A custom pattern of 0 (digit, always shown), # (digit when there is one), '.', ',' (grouping,
// between integer placeholders), '%' (percent), quoted or backslash-escaped literals, and other
// characters taken as they are. Literals between digit placeholders are dropped; only the first
// section (before ';') is read.
std::string Custom(Decimal d, std::string_view pattern) {
  // prefix takes literals ahead of the first placeholder, pending takes later ones. A further
  // placeholder clears pending, so what is left at the end becomes the suffix.
  std::string prefix, suffix, pending;
  int intPlaceholders = 0, firstIntZero = -1, fracPlaceholders = 0, lastFracZero = 0;
  bool inFraction = false, anyPlaceholder = false, commaSeen = false, group = false, percent = false;

  auto literal = [&](char c) {
    if (!anyPlaceholder && !inFraction) prefix.push_back(c);
    else pending.push_back(c);
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == ';') break;
    if (c == '0' || c == '#') {
      pending.clear();
      anyPlaceholder = true;
      if (inFraction) {
        ++fracPlaceholders;
        if (c == '0') lastFracZero = fracPlaceholders;
      } else {
        // A comma takes effect only when another integer placeholder follows it, so "0," does not
        // group.
        if (commaSeen) group = true;
        // Places from the first 0 onwards are shown even where marked #: "#0##" has four with the
        // first 0 at index 1, so 5 prints as 005.
        if (c == '0' && firstIntZero < 0) firstIntZero = intPlaceholders;
        ++intPlaceholders;
      }
    } else if (c == '.') {
      if (!inFraction) inFraction = true;
    } else if (c == ',') {
      if (!inFraction && anyPlaceholder) commaSeen = true;
    } else if (c == '%') {
      // Only a bare % scales the value; a quoted or escaped one is plain text.
      percent = true;
      literal(c);
    } else if (c == '\\') {
      if (i + 1 < pattern.size()) literal(pattern[++i]);
    } else if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      if (end == std::string_view::npos) end = pattern.size();
      for (size_t k = i + 1; k < end; ++k) literal(pattern[k]);
      i = end;
    } else {
      literal(c);
    }
  }
  suffix = pending;
  if (!anyPlaceholder) return prefix + suffix;

  // Moving the point multiplies by 100 exactly, and before rounding, so 0.125 with "0.0%" gives
  // 12.5%. Zero must keep point 0, or IntegerDigits would pad it to "00".
  if (percent && !d.digits.empty()) d.point += 2;
  RoundToDecimals(d, fracPlaceholders);
  int minInt = firstIntZero < 0 ? 0 : intPlaceholders - firstIntZero;
  std::string whole = IntegerDigits(d);
  while (static_cast<int>(whole.size()) < minInt) whole.insert(whole.begin(), '0');
  if (group) whole = Group(whole);
  // Built at full length, then stripped of trailing zeros back to the last 0 placeholder: "0.0#"
  // shows 2.5 as 2.5 and 2 as 2.0.
  std::string fraction = FractionDigits(d, fracPlaceholders);
  while (static_cast<int>(fraction.size()) > lastFracZero && fraction.back() == '0') fraction.pop_back();
  std::string body = fraction.empty() ? whole : whole + "." + fraction;
  // The sign goes ahead of the prefix: -5 with "$0" reads -$5.
  return Signed(d, prefix + body + suffix);
}

struct Standard {
  char letter;
  std::optional<int> precision;
};

// No result means the text is not a standard specifier and may be a custom pattern; a result
// without precision means the letter stood alone.
std::optional<Standard> ParseStandard(std::string_view f) {
  if (f.empty() || !std::isalpha(static_cast<unsigned char>(f[0]))) return std::nullopt;
  Standard s{f[0], std::nullopt};
  if (f.size() == 1) return s;
  int value = 0;
  for (char c : f.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value stays below 1000 and cannot overflow however many digits
    // follow.
    if (value > MAX_PRECISION) throw FormatError(BAD_SPECIFIER);
  }
  s.precision = value;
  return s;
}

bool IsAsciiLetterOnlyStart(std::string_view f) {
  return !f.empty() && std::isalpha(static_cast<unsigned char>(f[0]));
}

std::string FormatNumber(const FormatArg& arg, std::string_view itemFormat) {
  bool integer = arg.GetKind() == FormatArg::Kind::Signed || arg.GetKind() == FormatArg::Kind::Unsigned;
  Decimal d = ToDecimal(arg);
  // Decided before the format is looked at, so these values print even with a specifier that would
  // otherwise throw.
  if (d.nan) return "NaN";
  if (d.infinite) return d.negative ? "-Infinity" : "Infinity";
  int defaultPrecision = arg.GetKind() == FormatArg::Kind::Single ? 7 : 15;

  if (itemFormat.empty()) return integer ? Signed(d, IntegerDigits(d).empty() ? "0" : IntegerDigits(d))
                                         : General(d, 0, defaultPrecision, true);
  // A custom pattern may start with a letter if it holds a 0 or #: "kg 0" fails this parse at 'g'
  // and reaches Custom, while "T0" parses as a letter with precision 0 and is refused by the
  // switch.
  std::optional<Standard> standard = ParseStandard(itemFormat);
  if (!standard) {
    // A letter followed by something other than digits is neither standard nor custom.
    if (IsAsciiLetterOnlyStart(itemFormat) && itemFormat.find_first_of("0#") == std::string_view::npos)
      throw FormatError(BAD_SPECIFIER);
    return Custom(d, itemFormat);
  }
  int p = standard->precision.value_or(-1);
  bool upper = std::isupper(static_cast<unsigned char>(standard->letter)) != 0;
  switch (std::toupper(static_cast<unsigned char>(standard->letter))) {
    case 'D': {
      if (!integer) throw FormatError(BAD_SPECIFIER);
      // Zero has no digits, so the minimum of one below is what makes it print as 0.
      std::string whole = IntegerDigits(d);
      while (static_cast<int>(whole.size()) < std::max(p, 1)) whole.insert(whole.begin(), '0');
      return Signed(d, whole);
    }
    case 'X':
      if (!integer) throw FormatError(BAD_SPECIFIER);
      return Hex(arg, std::max(p, 1), upper);
    case 'F':
      return Fixed(d, p < 0 ? 2 : p, false);
    case 'N':
      return Fixed(d, p < 0 ? 2 : p, true);
    case 'P':
      if (!d.digits.empty()) d.point += 2;
      return Fixed(d, p < 0 ? 2 : p, false) + " %";
    case 'E':
      return Scientific(d, p < 0 ? 6 : p, upper);
    case 'G':
      return General(d, p < 0 ? 0 : p, defaultPrecision, upper);
    case 'R':
      return General(d, 0, defaultPrecision, upper);
    default:
      throw FormatError(BAD_SPECIFIER);
  }
}

}  // namespace

std::string CompositeFormat::FormatValue(const FormatArg& arg, std::string_view itemFormat) {
  switch (arg.GetKind()) {
    case FormatArg::Kind::Text:
      return std::string(arg.Text());
    case FormatArg::Kind::Char:
      return std::string(1, arg.Char());
    case FormatArg::Kind::Bool:
      return arg.Bool() ? "True" : "False";
    default:
      return FormatNumber(arg, itemFormat);
  }
}

std::string CompositeFormat::Format(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  const size_t n = format.size();
  size_t pos = 0;
  // Reading past the end gives NUL, which matches none of the characters tested for, so lookahead
  // and the closing brace test need no bounds check.
  auto at = [&](size_t i) { return i < n ? format[i] : '\0'; };
  auto skipSpaces = [&] {
    while (pos < n && format[pos] == ' ') ++pos;
  };

  while (pos < n) {
    char c = format[pos];
    if (c == '}') {
      if (at(pos + 1) != '}') throw FormatError(BAD_FORMAT);
      out.push_back('}');
      pos += 2;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++pos;
      continue;
    }
    if (at(pos + 1) == '{') {
      out.push_back('{');
      pos += 2;
      continue;
    }

    // {index[,alignment][:format]}
    ++pos;
    if (pos >= n || format[pos] < '0' || format[pos] > '9') throw FormatError(BAD_FORMAT);
    int index = 0;
    while (pos < n && format[pos] >= '0' && format[pos] <= '9') {
      index = index * 10 + (format[pos++] - '0');
      // Refusing inside the loop keeps a long run of digits from overflowing index.
      if (index >= MAX_INDEX) throw FormatError(BAD_FORMAT);
    }
    skipSpaces();
    int width = 0;
    bool leftAlign = false;
    if (at(pos) == ',') {
      ++pos;
      skipSpaces();
      if (at(pos) == '-') {
        leftAlign = true;
        ++pos;
      }
      if (pos >= n || format[pos] < '0' || format[pos] > '9') throw FormatError(BAD_FORMAT);
      while (pos < n && format[pos] >= '0' && format[pos] <= '9') {
        width = width * 10 + (format[pos++] - '0');
        if (width >= MAX_INDEX) throw FormatError(BAD_FORMAT);
      }
      skipSpaces();
    }
    std::string_view itemFormat;
    if (at(pos) == ':') {
      size_t start = ++pos;
      // The first '}' ends the format even inside quotes, so in "{0:0}}}" it closes the item and
      // the next two make a literal brace.
      while (pos < n && format[pos] != '}') {
        if (format[pos] == '{') throw FormatError(BAD_FORMAT);
        ++pos;
      }
      itemFormat = format.substr(start, pos - start);
    }
    if (at(pos) != '}') throw FormatError(BAD_FORMAT);
    ++pos;
    // Tested after the syntax, so a malformed item reports BAD_FORMAT even if its index is also
    // out of range.
    if (index >= static_cast<int>(args.size())) throw FormatError(BAD_INDEX);

    std::string text = FormatValue(args[static_cast<size_t>(index)], itemFormat);
    // Zero or negative when the text fills the width, which is a minimum and cuts nothing. "abc"
    // in {0,-8} gets five spaces after it.
    int pad = width - static_cast<int>(text.size());
    if (pad > 0 && !leftAlign) out.append(static_cast<size_t>(pad), ' ');
    out += text;
    if (pad > 0 && leftAlign) out.append(static_cast<size_t>(pad), ' ');
  }
  return out;
}

}  // namespace Qel
