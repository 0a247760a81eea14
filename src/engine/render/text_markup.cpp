/*
 * Scans the text once from left to right and feeds characters, breaks and tag bodies to a
 * RunBuilder, which cuts it into runs of one style. Open tags live on three stacks, and a run
 * copies the style they give when its first character arrives. A tag that ApplyTag refuses leaves
 * the stacks and the current run untouched, so the scanner can keep its "<" as text and go on with
 * the next byte.
 */
#include "engine/render/text_markup.h"

#include <cctype>
#include <charconv>

#include "engine/render/utf8.h"

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  Rgba color;
};

// Names are in lower case because ParseColor lowers its input before comparing.
constexpr NamedColor NAMED_COLORS[] = {
    {"white", {1.0f, 1.0f, 1.0f, 1.0f}},        {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"red", {1.0f, 0.0f, 0.0f, 1.0f}},          {"green", {0.0f, 1.0f, 0.0f, 1.0f}},
    {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},         {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"orange", {1.0f, 0.647f, 0.0f, 1.0f}},     {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
};

// Works byte by byte. The cast matters: bytes of UTF-8 text can be negative as char, which
// std::tolower does not accept.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Drops one pair of matching quotes around a tag value: <color="red">.
std::string_view Unquote(std::string_view v) {
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

std::optional<float> ParseNumber(std::string_view s) {
  float value = 0.0f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars stops at the first character it cannot use, so the end check is what rejects
  // "40abc". Empty input fails through ec.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// "60%" gives Relative 0.6; "40", "40px" and "40PX" give Pixels 40. Zero, negative or unreadable
// sizes give none, which leaves the tag in the text.
std::optional<TextSize> ParseSize(std::string_view v) {
  v = Unquote(v);
  TextSize size;
  if (!v.empty() && v.back() == '%') {
    std::optional<float> percent = ParseNumber(v.substr(0, v.size() - 1));
    if (!percent || *percent <= 0.0f) return std::nullopt;
    size.unit = TextSize::Unit::Relative;
    size.value = *percent / 100.0f;
    return size;
  }
  if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") v.remove_suffix(2);
  std::optional<float> pixels = ParseNumber(v);
  if (!pixels || *pixels <= 0.0f) return std::nullopt;
  size.unit = TextSize::Unit::Pixels;
  size.value = *pixels;
  return size;
}

// Builds the runs while walking the text: the style stacks and the run being filled.
class RunBuilder {
 public:
  // The last run is still in m_current, so it is closed first. The runs are moved out, so call
  // this once, at the end.
  std::vector<TextRun> Finish() {
    EndRun();
    return std::move(m_runs);
  }

  void AddChar(char32_t cp) {
    // The style is read only here; it holds for the whole run because Push and Pop close the run.
    if (!m_open) {
      m_current = TextRun{{}, Style(), TextBreak::None};
      m_open = true;
    }
    m_current.text.push_back(cp);
  }
  void AddBreak(TextBreak kind) {
    // Closes the open run first so the break lands after the characters before it. The break is a
    // run of its own with empty text and the style in force.
    EndRun();
    m_runs.push_back(TextRun{{}, Style(), kind});
  }

  // Applies a tag body (between < and >); false when it is not a tag we know how to apply.
  bool ApplyTag(std::string_view body) {
    // Tags without a value must match as a whole, in either case: "B" works, "b " stays text.
    const std::string lower = Lower(body);
    if (lower == "b") return Push(m_bold, true);
    if (lower == "/b") return Pop(m_bold);
    if (lower == "/color") return Pop(m_colors);
    if (lower == "/size") return Pop(m_sizes);
    if (lower == "br") {
      AddBreak(TextBreak::Line);
      return true;
    }
    // Splits at the first "=": "color=#FF0000" gives "color" and "#FF0000". Spaces are not
    // trimmed, so "color = red" matches no name.
    const size_t eq = body.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string name = Lower(body.substr(0, eq));
    const std::string_view value = body.substr(eq + 1);
    if (name == "color") {
      std::optional<Rgba> color = TextMarkup::ParseColor(value);
      // A value that does not parse stops before Push, so neither the stack nor the current run
      // changes.
      return color && Push(m_colors, *color);
    }
    if (name == "size") {
      std::optional<TextSize> size = ParseSize(value);
      return size && Push(m_sizes, *size);
    }
    return false;
  }

 private:
  TextRunStyle Style() const {
    TextRunStyle style;
    // Bold lasts until every open <b> is closed. For colour and size only the innermost tag
    // counts: 50% inside 50% is still 0.5, not 0.25.
    style.bold = !m_bold.empty();
    if (!m_colors.empty()) style.color = m_colors.back();
    if (!m_sizes.empty()) style.size = m_sizes.back();
    return style;
  }
  // A style change ends the run being filled.
  template <typename T>
  bool Push(std::vector<T>& stack, T value) {
    EndRun();
    stack.push_back(value);
    return true;
  }
  template <typename T>
  bool Pop(std::vector<T>& stack) {
    if (stack.empty()) return false;  // closes nothing: shown as written
    EndRun();
    stack.pop_back();
    return true;
  }
  void EndRun() {
    if (m_open && !m_current.text.empty()) m_runs.push_back(std::move(m_current));
    // The moved-from m_current is not read again before AddChar assigns a fresh run to it.
    m_open = false;
  }

  std::vector<TextRun> m_runs;
  TextRun m_current;
  bool m_open = false;
  // Only the depth matters; each element is true.
  std::vector<bool> m_bold;
  std::vector<Rgba> m_colors;
  std::vector<TextSize> m_sizes;
};

// Two hex digits, or none.
std::optional<float> HexByte(std::string_view s) {
  unsigned value = 0;  // unsigned: a sign is not a hex digit
  // Reads two characters through the pointer, so `s` must hold at least two; ParseColor checks the
  // length beforehand. The end check rejects "1g". "80" gives 128 / 255, about 0.502.
  auto [end, ec] = std::from_chars(s.data(), s.data() + 2, value, 16);
  if (ec != std::errc() || end != s.data() + 2) return std::nullopt;
  return value / 255.0f;
}

}  // namespace

std::optional<Rgba> TextMarkup::ParseColor(std::string_view value) {
  value = Unquote(value);
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque colour: "#FF8000" fills three channels and
    // becomes (1, 0.502, 0, 1).
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
      std::optional<float> c = HexByte(hex.substr(i * 2, 2));
      if (!c) return std::nullopt;
      channels[i] = *c;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
  }
  const std::string name = Lower(value);
  for (const NamedColor& named : NAMED_COLORS)
    if (named.name == name) return named.color;
  return std::nullopt;
}

std::vector<TextRun> TextMarkup::Parse(std::string_view text, bool richText) {
  RunBuilder builder;
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '\n') {
      builder.AddBreak(TextBreak::Paragraph);
      ++pos;
      continue;
    }
    if (c == '<' && richText) {
      // The search also stops at "<" and a line end, so a stray "<" cannot swallow a later tag: in
      // "a < b <b>x" the first "<" meets the second and becomes text, then <b> applies.
      const size_t close = text.find_first_of("<>\n", pos + 1);
      if (close != std::string_view::npos && text[close] == '>' &&
          builder.ApplyTag(text.substr(pos + 1, close - pos - 1))) {
        pos = close + 1;
        continue;
      }
      builder.AddChar('<');  // not a tag: the "<" is text and so is what follows
      ++pos;
      continue;
    }
    // Next moves `pos` past the whole character. Testing single bytes above is enough, as bytes of
    // multi-byte UTF-8 characters are never ASCII.
    builder.AddChar(Utf8::Next(text, pos));
  }
  return builder.Finish();
}

}  // namespace engine
