// The small rich-text language of the game's texts, parsed into runs of code points that share one
// style. Tags: <b>…</b>; <color=#RRGGBB>, <color=#RRGGBBAA> or a named colour (white, black, red,
// green, blue, yellow, orange, grey) … </color>; <size=60%> (of the text's own size) or <size=40>
// (pixels) … </size>; <br>. A "\n" also breaks the line and, unlike <br>, ends a paragraph.
// Tags nest (each kind keeps its own stack). A tag that is unknown, malformed or closes nothing is
// kept as literal text, so a typo shows on screen instead of silently eating words.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextSize {
  enum class Unit { Relative, Pixels };
  Unit unit = Unit::Relative;
  float value = 1.0f;  // Relative: fraction of the text's size (0.6 for "60%"); Pixels: pixels per em
  bool operator==(const TextSize&) const = default;
};

enum class TextBreak {
  None,       // a run of characters
  Line,       // <br>: next line
  Paragraph,  // "\n": next line, with the paragraph spacing
};

struct TextRunStyle {
  bool bold = false;
  std::optional<Rgba> color;  // none: the text's own colour
  TextSize size;
  bool operator==(const TextRunStyle&) const = default;
};

struct TextRun {
  std::u32string text;  // empty for a break
  TextRunStyle style;
  TextBreak lineBreak = TextBreak::None;
};

class TextMarkup {
 public:
  // Runs in reading order; neighbouring characters with the same style share a run. With
  // `richText` false every "<" is literal and only "\n" is special.
  static std::vector<TextRun> Parse(std::string_view text, bool richText = true);
  // A colour name or #RRGGBB / #RRGGBBAA; none when it is neither.
  static std::optional<Rgba> ParseColor(std::string_view value);
};

}  // namespace engine
