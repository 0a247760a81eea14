// Text layout: turns a (rich) text and a style into glyph quads in a box. Breaks lines at spaces
// (a word wider than the box breaks between two glyphs), aligns lines horizontally and the block
// vertically, spaces lines and paragraphs, and can shrink the size until the text fits.
//
// Internally everything is measured in pixels of the font size; `unitsPerPixel` turns that into the
// text's local units (1 for UI pixels, 0.01 for a world label 100 pixels to the unit). Local space
// has y up; the box lies around its origin by `pivot`.
//
// Lines are built in reading order and placed left to right. Right-to-left text would reorder each
// line's glyphs between breaking and placing (PlaceLine) and mirror the alignment; the game ships in
// English, so nothing does that yet.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/text_markup.h"

namespace engine {

class Font;
class GlyphAtlas;
struct AtlasGlyph;

enum class HorizontalAlignment { Left, Center, Right, Justified };  // Justified: wrapped lines
                                                                     // fill the box, the rest left
enum class VerticalAlignment { Top, Middle, Bottom };
enum class TextOverflow {
  Overflow,     // no wrapping: lines run past the box
  Wrap,         // wrap at the box width; extra lines run past the bottom
  ShrinkToFit,  // wrap, and step the size down until the text fits the box (not below minFontSize)
};

struct TextStyle {
  float fontSize = 32.0f;      // pixels per em
  float minFontSize = 8.0f;    // pixels per em, the floor of ShrinkToFit
  float unitsPerPixel = 1.0f;  // local units per pixel
  Rgba color = Rgba::White();  // a <color> tag replaces rgb and alpha, then this alpha multiplies in
  bool bold = false;
  bool richText = true;  // false: tags are plain text
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
  TextOverflow overflow = TextOverflow::Wrap;
  Vec2 boxSize;                // local units; a width of 0 never wraps, a height of 0 never overflows
  Vec2 pivot{0.5f, 0.5f};      // the origin's place in the box, (0, 0) its bottom-left
  float lineSpacing = 1.0f;    // multiplies the distance between baselines
  float paragraphSpacing = 0.0f;  // hundredths of the font size added after each "\n" (60: 0.6 em)
  GlyphAtlas* atlas = nullptr;    // null: GlyphAtlas::Shared()

  bool operator==(const TextStyle&) const = default;
};

// One drawn glyph; rectangles in local units.
struct TextGlyph {
  char32_t codePoint = 0;
  int line = 0;
  Vec2 min;  // bottom-left
  Vec2 max;  // top-right
  Rgba color;
  const AtlasGlyph* atlasGlyph = nullptr;
};

struct TextLine {
  int firstGlyph = 0;
  int glyphCount = 0;
  float left = 0.0f;      // local units: where the pen starts
  float width = 0.0f;     // local units, trailing spaces left out
  float baseline = 0.0f;  // local units
};

struct TextLayoutResult {
  Vec2 size;           // local units: the widest line and the height from the first line's top
                       // to the last line's descent
  int lineCount = 0;
  float fontSize = 0;  // pixels per em actually used (below the style's after shrinking)
  bool fits = true;    // inside the box (always true without a box)
};

class TextLayout {
 public:
  // Lays out `text` (UTF-8); the glyphs are rasterised into the atlas, which is flushed.
  const TextLayoutResult& Layout(const TextStyle& style, std::string_view text);
  // Replaces the mesh's contents with the glyph quads of the last layout (uvs from the atlas's
  // current size) and marks it changed.
  void Fill(Mesh& out) const;

  const TextLayoutResult& Result() const { return m_result; }
  const std::vector<TextGlyph>& Glyphs() const { return m_glyphs; }
  const std::vector<TextLine>& Lines() const { return m_lines; }

  // Layout and Fill in one step, for callers that keep no layout (the UI text, labels).
  static TextLayoutResult Build(const TextStyle& style, std::string_view text, Mesh& out);

 private:
  // One character with what its size does not change, measured at 1 pixel per em.
  struct Item {
    char32_t codePoint = 0;
    const Font* font = nullptr;
    int glyph = 0;
    float sizeFactor = 1.0f;  // of the font size
    float advance = 0.0f;
    float kerning = 0.0f;     // with the item before, when it has the same font and size
    Rgba color;
    TextBreak lineBreak = TextBreak::None;
    bool space = false;
  };
  // A line in pixels: items [begin, end), `end` excluding trailing spaces.
  struct Line {
    int begin = 0;
    int end = 0;
    int next = 0;      // first item of the next line
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    TextBreak endedBy = TextBreak::None;  // None: wrapped (or the last line)
  };

  void BuildItems(const TextStyle& style, std::string_view text, float fontSize);
  void BreakLines(float fontSize, float maxWidth);
  void MeasureLine(Line& line, float fontSize, int metricsItem) const;
  float PenStep(int index, int lineBegin, float fontSize) const;
  bool Fits(const TextStyle& style, float fontSize);
  float ContentHeight(float lineSpacing, float paragraphPixels) const;
  void Place(const TextStyle& style, float fontSize);
  void PlaceLine(const Line& line, int lineIndex, float x, float baseline, float spaceExtra, float fontSize,
                 float unitsPerPixel);

  GlyphAtlas* m_atlas = nullptr;
  std::vector<Item> m_items;
  std::vector<Line> m_pixelLines;
  std::vector<TextGlyph> m_glyphs;
  std::vector<TextLine> m_lines;
  TextLayoutResult m_result;
};

}  // namespace engine
