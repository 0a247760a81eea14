/*
 * Turns marked-up text into placed glyph quads. Layout parses the text once into items whose
 * advance and kerning are measured at size 1, so ShrinkToFit can break the lines again at smaller
 * sizes without parsing again. Fits leaves its lines in m_pixelLines, and Place reads them, so
 * both must use the same font size. Lengths are in pixels with y pointing up until PlaceLine
 * converts to units. Fill reads the glyphs and atlas of the last Layout, so it has to run after
 * it.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/utf8.h"

namespace engine {

namespace {

constexpr float FIT_EPSILON = 0.01f;  // pixels of slack when comparing against the box
constexpr float SHRINK_STEP = 0.05f;  // each ShrinkToFit step takes 5% off the size (at least 1 px)

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }
// Characters that take no room and draw nothing.
bool IsIgnored(char32_t cp) { return cp < 0x20 && cp != '\t'; }

Rgba RunColor(const TextRunStyle& run, Rgba base) {
  if (!run.color) return base;
  // The run replaces the colour but multiplies the alpha, so fading the whole text also fades its
  // coloured runs.
  return {run.color->r, run.color->g, run.color->b, run.color->a * base.a};
}

float SizeFactor(const TextSize& size, float fontSize) {
  if (size.unit == TextSize::Unit::Relative) return size.value;
  // A fixed size is kept as a ratio to the starting font size: 30 in 20 px text gives 1.5, and if
  // the text shrinks to 10 px the run shrinks to 15.
  return fontSize > 0.0f ? size.value / fontSize : 1.0f;
}

}  // namespace

// The returned reference points at this object's own result, which the next Layout overwrites.
const TextLayoutResult& TextLayout::Layout(const TextStyle& style, std::string_view text) {
  m_atlas = style.atlas ? style.atlas : &GlyphAtlas::Shared();
  m_glyphs.clear();
  m_lines.clear();
  m_result = {};

  float fontSize = style.fontSize;
  if (!std::isfinite(fontSize) || fontSize < 0.0f) {
    Log::Error("TextLayout: font size " + std::to_string(fontSize) + " is not a size; using " +
               std::to_string(TextStyle{}.fontSize) + " for \"" + std::string(text.substr(0, 40)) + "\"");
    fontSize = TextStyle{}.fontSize;
  }
  BuildItems(style, text, fontSize);
  bool fits = Fits(style, fontSize);
  if (style.overflow == TextOverflow::ShrinkToFit) {
    // The upper bound is at least 1 because std::clamp needs ordered bounds. A minimum above the
    // font size is pulled down to it, so the loop then never runs.
    const float floor = std::clamp(style.minFontSize, 1.0f, std::max(fontSize, 1.0f));
    while (!fits && fontSize > floor) {
      // From 40 px the steps give 38, then 36.1; from 20 px down each step is a whole pixel. The
      // outer max lands exactly on the floor, which ends the loop even when the text still does
      // not fit.
      fontSize = std::max(floor, fontSize - std::max(1.0f, fontSize * SHRINK_STEP));
      fits = Fits(style, fontSize);
    }
  }
  m_result.fontSize = fontSize;
  m_result.fits = fits;
  Place(style, fontSize);
  m_atlas->Flush();
  return m_result;
}

void TextLayout::BuildItems(const TextStyle& style, std::string_view text, float fontSize) {
  m_items.clear();
  const Font* regular = FontLibrary::Get(style.bold ? FontStyle::Bold : FontStyle::Regular);
  const Font* bold = FontLibrary::Get(FontStyle::Bold);
  if (!regular) return;  // no font at all: nothing to draw (the library logged why)
  for (const TextRun& run : TextMarkup::Parse(text, style.richText)) {
    Item base;
    base.font = run.style.bold ? bold : regular;
    base.sizeFactor = SizeFactor(run.style.size, fontSize);
    base.color = RunColor(run.style, style.color);
    if (run.lineBreak != TextBreak::None) {
      base.lineBreak = run.lineBreak;
      // Breaks are kept as items with a font and size so that an empty line still has metrics to
      // take its height from.
      m_items.push_back(base);
      continue;
    }
    for (char32_t cp : run.text) {
      if (IsIgnored(cp)) continue;
      Item item = base;
      item.codePoint = cp;
      item.space = IsSpace(cp);
      // A tab borrows the space glyph and so is as wide as one space.
      item.glyph = base.font->FindGlyph(cp == '\t' ? U' ' : cp);
      item.advance = base.font->Advance(item.glyph, 1.0f);
      if (!m_items.empty()) {
        const Item& before = m_items.back();
        // A kerning pair counts only within one font and size, and not across a forced break.
        if (before.font == item.font && before.sizeFactor == item.sizeFactor && before.lineBreak == TextBreak::None)
          item.kerning = item.font->Kerning(before.glyph, item.glyph, 1.0f);
      }
      m_items.push_back(item);
    }
  }
}

// Where the pen moves for item `index` on a line starting at `lineBegin`, in pixels.
float TextLayout::PenStep(int index, int lineBegin, float fontSize) const {
  const Item& item = m_items[index];
  const float px = fontSize * item.sizeFactor;
  // Kerning belongs to the pair with the item before, so the first item on a line drops it. With
  // advance 0.5 and kerning -0.05 at 20 px, the step is 10 px at a line start and 9 px elsewhere.
  return (item.advance + (index > lineBegin ? item.kerning : 0.0f)) * px;
}

// Greedy breaking: fill the line until the next glyph would cross `maxWidth` (0: no limit), then
// break at the last space on the line, or before that glyph when the line has no space. Spaces
// never start a break themselves; they hang past the edge and are left out of the width.
void TextLayout::BreakLines(float fontSize, float maxWidth) {
  m_pixelLines.clear();
  const int count = static_cast<int>(m_items.size());
  if (count == 0) return;
  int begin = 0;
  int lastSpace = -1;
  float x = 0.0f;
  // Ends the line at `end`; the next one starts at `next`, already holding the items up to `upTo`.
  auto close = [&](int end, int next, int upTo, TextBreak endedBy, int metricsItem) {
    Line line;
    line.begin = begin;
    line.end = end;
    line.next = next;
    line.endedBy = endedBy;
    MeasureLine(line, fontSize, metricsItem);
    m_pixelLines.push_back(line);
    // This must be set before the sum below, since PenStep drops the kerning of the item at the
    // new line start.
    begin = next;
    lastSpace = -1;
    x = 0.0f;
    for (int j = begin; j < upTo; ++j) x += PenStep(j, begin, fontSize);
  };
  for (int i = 0; i < count; ++i) {
    const Item& item = m_items[i];
    if (item.lineBreak != TextBreak::None) {
      close(i, i + 1, i + 1, item.lineBreak, i);
      continue;
    }
    // Requiring i > begin leaves at least one item on the line, so a glyph wider than the box gets
    // placed and does not break forever.
    if (maxWidth > 0.0f && !item.space && i > begin && x + PenStep(i, begin, fontSize) > maxWidth + FIT_EPSILON) {
      const bool atSpace = lastSpace >= begin;
      // With 10 px per item and a limit of 45, "ab cd" overflows at "d": the line ends at the
      // space with width 20, and the next starts at "c" with x already 10.
      close(atSpace ? lastSpace : i, atSpace ? lastSpace + 1 : i, i, TextBreak::None, i);
    }
    x += PenStep(i, begin, fontSize);
    if (item.space) lastSpace = i;
  }
  // The last line is closed even when it holds nothing, so text ending in a break gets an empty
  // line after it, measured from that break.
  close(count, count, count, TextBreak::None, count - 1);
}

// Width (trailing spaces left out) and the tallest metrics on the line; an empty line takes its
// metrics from `metricsItem` (the break that ended it).
void TextLayout::MeasureLine(Line& line, float fontSize, int metricsItem) const {
  while (line.end > line.begin && m_items[line.end - 1].space) --line.end;
  float x = 0.0f;
  bool any = false;
  auto include = [&](const Item& item) {
    const FontMetrics m = item.font->Metrics(fontSize * item.sizeFactor);
    line.ascent = any ? std::max(line.ascent, m.ascent) : m.ascent;
    // Descent is negative below the baseline, so the minimum is the deepest one.
    line.descent = any ? std::min(line.descent, m.descent) : m.descent;
    line.lineGap = any ? std::max(line.lineGap, m.lineGap) : m.lineGap;
    any = true;
  };
  for (int j = line.begin; j < line.end; ++j) {
    x += PenStep(j, line.begin, fontSize);
    include(m_items[j]);
  }
  line.width = x;
  if (!any && metricsItem >= 0 && metricsItem < static_cast<int>(m_items.size())) include(m_items[metricsItem]);
}

float TextLayout::ContentHeight(float lineSpacing, float paragraphPixels) const {
  if (m_pixelLines.empty()) return 0.0f;
  // The first baseline lies one ascent below the top. Two lines with ascent 16, descent -4, no gap
  // and spacing 1 have baselines at -16 and -36, giving a height of 40. Line spacing scales only
  // the distance between baselines.
  float baseline = -m_pixelLines.front().ascent;
  for (size_t i = 1; i < m_pixelLines.size(); ++i) {
    const Line& above = m_pixelLines[i - 1];
    baseline -= lineSpacing * (-above.descent + above.lineGap + m_pixelLines[i].ascent);
    if (above.endedBy == TextBreak::Paragraph) baseline -= paragraphPixels;
  }
  return -baseline - m_pixelLines.back().descent;
}

// Breaks the lines at `fontSize` and says whether they fit the box.
bool TextLayout::Fits(const TextStyle& style, float fontSize) {
  const float upp = style.unitsPerPixel > 0.0f ? style.unitsPerPixel : 1.0f;
  const float boxWidth = style.boxSize.x / upp;
  const float boxHeight = style.boxSize.y / upp;
  // In Overflow mode only forced breaks end a line, yet the checks below still run, so the result
  // can report that the text does not fit.
  BreakLines(fontSize, style.overflow == TextOverflow::Overflow ? 0.0f : std::max(boxWidth, 0.0f));
  if (boxWidth > 0.0f)
    for (const Line& line : m_pixelLines)
      if (line.width > boxWidth + FIT_EPSILON) return false;
  // Paragraph spacing is a percentage of the font size: 50 at 20 px adds 10 px.
  if (boxHeight > 0.0f &&
      ContentHeight(style.lineSpacing, style.paragraphSpacing * 0.01f * fontSize) > boxHeight + FIT_EPSILON)
    return false;
  return true;
}

// Places the lines broken by the last Fits() in the box and makes the glyphs.
void TextLayout::Place(const TextStyle& style, float fontSize) {
  const float upp = style.unitsPerPixel > 0.0f ? style.unitsPerPixel : 1.0f;
  const float paragraphPixels = style.paragraphSpacing * 0.01f * fontSize;
  float contentWidth = 0.0f;
  for (const Line& line : m_pixelLines) contentWidth = std::max(contentWidth, line.width);
  const float contentHeight = ContentHeight(style.lineSpacing, paragraphPixels);
  // A box side of 0 or less takes the content's size, so alignment has no slack there and the
  // pivot applies to the text itself.
  const float boxWidth = style.boxSize.x > 0.0f ? style.boxSize.x / upp : contentWidth;
  const float boxHeight = style.boxSize.y > 0.0f ? style.boxSize.y / upp : contentHeight;

  const float left = -style.pivot.x * boxWidth;
  float top = (1.0f - style.pivot.y) * boxHeight;
  // With pivot 0.5, a 100 px box and 40 px of content, the top moves from 50 to 20 here, or to -10
  // for Bottom. Content taller than the box makes the slack negative and spills over both edges.
  if (style.vertical == VerticalAlignment::Middle) top -= (boxHeight - contentHeight) * 0.5f;
  if (style.vertical == VerticalAlignment::Bottom) top -= boxHeight - contentHeight;

  // These steps repeat those of ContentHeight; change both together, or the alignment above will
  // use a height that does not match the lines.
  float baseline = 0.0f;
  for (size_t i = 0; i < m_pixelLines.size(); ++i) {
    const Line& line = m_pixelLines[i];
    if (i == 0) {
      baseline = -line.ascent;
    } else {
      const Line& above = m_pixelLines[i - 1];
      baseline -= style.lineSpacing * (-above.descent + above.lineGap + line.ascent);
      if (above.endedBy == TextBreak::Paragraph) baseline -= paragraphPixels;
    }
    float x = 0.0f;
    float spaceExtra = 0.0f;
    switch (style.horizontal) {
      case HorizontalAlignment::Left: break;
      case HorizontalAlignment::Center: x = (boxWidth - line.width) * 0.5f; break;
      case HorizontalAlignment::Right: x = boxWidth - line.width; break;
      case HorizontalAlignment::Justified: {
        // The last line and lines ended by a forced break keep their natural spacing.
        const bool wrapped = line.endedBy == TextBreak::None && i + 1 < m_pixelLines.size();
        int spaces = 0;
        for (int j = line.begin; j < line.end; ++j) spaces += m_items[j].space ? 1 : 0;
        // A line of 88 px with 3 spaces in a 100 px box gets 4 px more per space.
        if (wrapped && spaces > 0) spaceExtra = std::max(0.0f, boxWidth - line.width) / spaces;
        break;
      }
    }
    PlaceLine(line, static_cast<int>(i), left + x, top + baseline, spaceExtra, fontSize, upp);
  }
  m_result.lineCount = static_cast<int>(m_pixelLines.size());
  // The size uses the natural line widths, without the stretch that justifying adds.
  m_result.size = Vec2{contentWidth, contentHeight} * upp;
}

void TextLayout::PlaceLine(const Line& line, int lineIndex, float x, float baseline, float spaceExtra,
                           float fontSize, float unitsPerPixel) {
  TextLine out;
  out.firstGlyph = static_cast<int>(m_glyphs.size());
  out.left = x * unitsPerPixel;
  out.baseline = baseline * unitsPerPixel;
  float pen = x;
  float justified = 0.0f;
  for (int j = line.begin; j < line.end; ++j) {
    const Item& item = m_items[j];
    const float px = fontSize * item.sizeFactor;
    // Kerning moves the pen before the glyph is placed and the advance after it; together they
    // must equal PenStep, or the glyphs would drift from the measured width.
    pen += (j > line.begin ? item.kerning : 0.0f) * px;
    if (!item.space) {
      const AtlasGlyph* g = m_atlas->Get(*item.font, item.glyph, GlyphAtlas::BucketFor(px));
      if (g && !g->Blank()) {
        // The atlas holds glyphs at bucket sizes, so the quad is scaled: a bucket of 40 drawn at
        // 30 px gives 0.75.
        const float s = px / static_cast<float>(g->bucket);
        TextGlyph glyph;
        glyph.codePoint = item.codePoint;
        glyph.line = lineIndex;
        // Atlas offsets count downwards from the baseline: yOffset -10 and height 12 at scale 1
        // put the top 10 px above it and the bottom 2 px below.
        glyph.min = Vec2{pen + g->xOffset * s, baseline - (g->yOffset + g->height) * s} * unitsPerPixel;
        glyph.max = Vec2{pen + (g->xOffset + g->width) * s, baseline - g->yOffset * s} * unitsPerPixel;
        glyph.color = item.color;
        glyph.atlasGlyph = g;
        m_glyphs.push_back(glyph);
      }
    } else {
      pen += spaceExtra;
      justified += spaceExtra;
    }
    pen += item.advance * px;
  }
  out.width = (line.width + justified) * unitsPerPixel;
  out.glyphCount = static_cast<int>(m_glyphs.size()) - out.firstGlyph;
  m_lines.push_back(out);
}

void TextLayout::Fill(Mesh& out) const {
  // Written in place rather than quad by quad: this runs for every label that changes.
  out.vertices.resize(m_glyphs.size() * 4);
  out.indices.resize(m_glyphs.size() * 6);
  Vertex* v = out.vertices.data();
  uint32_t* index = out.indices.data();
  uint32_t base = 0;
  for (const TextGlyph& g : m_glyphs) {
    const Vec2 uv0 = m_atlas->UvMin(*g.atlasGlyph);  // bottom-left of the glyph in the atlas
    const Vec2 uv1 = m_atlas->UvMax(*g.atlasGlyph);  // top-right
    // counter-clockwise from the bottom-left
    *v++ = {Vec3(g.min.x, g.min.y, 0.0f), {uv0.x, uv0.y}, g.color};
    *v++ = {Vec3(g.max.x, g.min.y, 0.0f), {uv1.x, uv0.y}, g.color};
    *v++ = {Vec3(g.max.x, g.max.y, 0.0f), {uv1.x, uv1.y}, g.color};
    *v++ = {Vec3(g.min.x, g.max.y, 0.0f), {uv0.x, uv1.y}, g.color};
    // The second glyph, with base 4, gets the triangles 4 5 6 and 4 6 7.
    for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) *index++ = base + corner;
    base += 4;
  }
  out.MarkChanged();
}

TextLayoutResult TextLayout::Build(const TextStyle& style, std::string_view text, Mesh& out) {
  thread_local TextLayout layout;  // keeps its buffers between calls
  layout.Layout(style, text);
  layout.Fill(out);
  // The result is returned by value because the next Build on this thread reuses the layout.
  return layout.Result();
}

}  // namespace engine
