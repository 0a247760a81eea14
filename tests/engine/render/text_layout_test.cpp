// Text layout: wrapping at spaces inside the box, long words broken between glyphs, alignment,
// justification, line and paragraph spacing, shrink-to-fit, colours and sizes from markup, the
// replacement glyph for missing characters, and the mesh it fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/render/utf8.h"

namespace {

using engine::GlyphAtlas;
using engine::HorizontalAlignment;
using engine::TextLayout;
using engine::TextOverflow;
using engine::TextStyle;
using engine::VerticalAlignment;

// Tolerance for positions and widths that come out of float sums.
constexpr float EPS = 1e-3f;

// Each test owns its atlas, so results do not depend on what other tests drew.
class TextLayoutTest : public ::testing::Test {
 protected:
  // A box side of 0 sets no limit, so Style() alone lays the text out without wrapping. With y
  // pointing up, lines further down have more negative baselines.
  TextStyle Style(float boxWidth = 0.0f, float boxHeight = 0.0f) {
    TextStyle s;
    s.fontSize = 32.0f;
    s.boxSize = {boxWidth, boxHeight};
    s.pivot = {0.0f, 1.0f};  // box from (0, 0) right and down
    // The style just points at the atlas, which has to stay alive for as long as the glyphs are
    // used.
    s.atlas = &m_atlas;
    return s;
  }
  // The code points drawn on each line (spaces are not drawn).
  std::vector<std::string> LineTexts() const {
    // Starts with one string per line, so a line without visible glyphs still appears, as an empty
    // string.
    std::vector<std::string> out(m_layout.Lines().size());
    for (const auto& g : m_layout.Glyphs()) engine::Utf8::Append(out[g.line], g.codePoint);
    return out;
  }
  // Measures unwrapped text at the default test size. It uses a layout of its own so that a test
  // can call it without losing what m_layout holds.
  float Width(const std::string& text) {
    TextLayout probe;
    return probe.Layout(Style(), text).size.x;
  }

  // Declared before m_layout, whose glyphs point into it, so it is destroyed after it.
  GlyphAtlas m_atlas{256};
  TextLayout m_layout;
};

TEST_F(TextLayoutTest, WrapsAtSpacesInsideTheBoxWidth) {
  // One unit more than two words need, so rounding can't push the second word out, while a third
  // has no room. Five words therefore take three lines.
  const float box = Width("alpha beta") + 1.0f;
  const auto& r = m_layout.Layout(Style(box), "alpha beta alpha beta alpha");
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"alphabeta", "alphabeta", "alpha"}));
  EXPECT_EQ(r.lineCount, 3);
  for (const auto& line : m_layout.Lines()) EXPECT_LE(line.width, box + EPS);
  for (const auto& g : m_layout.Glyphs()) EXPECT_LE(g.max.x, box + 2.0f);  // ink may reach a pixel past the pen
  EXPECT_LE(r.size.x, box + EPS);
}

TEST_F(TextLayoutTest, ALongWordBreaksBetweenGlyphs) {
  const std::string word = "abcdefghijklmnopqrstuvwxyz";
  // Roughly eight letters fit on a line, so the 26-letter word needs at least three lines after
  // the one that holds "ab".
  const float box = Width("abcdefgh");
  m_layout.Layout(Style(box), "ab " + word);
  const auto lines = LineTexts();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "ab");  // the word moves to its own lines rather than starting after "ab"
  std::string joined;
  for (size_t i = 1; i < lines.size(); ++i) joined += lines[i];
  // Joining the pieces gives the word back, which shows that breaking loses, repeats and adds no
  // characters.
  EXPECT_EQ(joined, word);
  for (const auto& line : m_layout.Lines()) EXPECT_LE(line.width, box + EPS);
}

// A box of 4 is narrower than one W at size 32. A line still takes at least one glyph, so wrapping
// comes to an end, and the result reports that the text does not fit.
TEST_F(TextLayoutTest, AGlyphWiderThanTheBoxStaysWholeOnItsOwnLine) {
  const auto& r = m_layout.Layout(Style(4.0f), "WW");
  EXPECT_EQ(r.lineCount, 2);
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"W", "W"}));
  EXPECT_FALSE(r.fits);
}

// The box is wide enough for the first word alone, yet everything stays on one line and the
// measured width runs past the box.
TEST_F(TextLayoutTest, OverflowModeNeverWraps) {
  TextStyle s = Style(Width("alpha") + 1.0f);
  s.overflow = TextOverflow::Overflow;
  const auto& r = m_layout.Layout(s, "alpha beta gamma");
  EXPECT_EQ(r.lineCount, 1);
  EXPECT_FALSE(r.fits);
  EXPECT_GT(r.size.x, s.boxSize.x);
}

TEST_F(TextLayoutTest, HorizontalAlignmentOffsetsTheLine) {
  const float box = 400.0f;
  const float w = Width("Hello");
  // Justified expects 0 here because a lone line is also the last one, and last lines are not
  // stretched.
  const std::pair<HorizontalAlignment, float> cases[] = {{HorizontalAlignment::Left, 0.0f},
                                                         {HorizontalAlignment::Center, (box - w) / 2},
                                                         {HorizontalAlignment::Right, box - w},
                                                         {HorizontalAlignment::Justified, 0.0f}};
  for (auto [align, left] : cases) {
    TextStyle s = Style(box);
    s.horizontal = align;
    m_layout.Layout(s, "Hello");
    ASSERT_EQ(m_layout.Lines().size(), 1u);
    EXPECT_NEAR(m_layout.Lines()[0].left, left, EPS) << static_cast<int>(align);
    EXPECT_NEAR(m_layout.Lines()[0].width, w, EPS);
  }
}

TEST_F(TextLayoutTest, VerticalAlignmentPlacesTheBlockInTheBox) {
  const float boxHeight = 300.0f;
  for (auto align : {VerticalAlignment::Top, VerticalAlignment::Middle, VerticalAlignment::Bottom}) {
    TextStyle s = Style(400.0f, boxHeight);
    s.vertical = align;
    const auto& r = m_layout.Layout(s, "Hi\nthere");
    // The baseline plus the ascent is the top edge of the first line.
    const float top = m_layout.Lines()[0].baseline + engine::FontLibrary::Get(engine::FontStyle::Regular)->Metrics(32).ascent;
    // The box runs from 0 down to -300. A block 80 high would have its top at 0, at -(300 - 80) /
    // 2 = -110, or at -220.
    const float expectedTop = align == VerticalAlignment::Top      ? 0.0f
                              : align == VerticalAlignment::Middle ? -(boxHeight - r.size.y) / 2
                                                                   : -(boxHeight - r.size.y);
    EXPECT_NEAR(top, expectedTop, EPS) << static_cast<int>(align);
  }
}

TEST_F(TextLayoutTest, PivotPlacesTheBoxAroundTheOrigin) {
  TextStyle s = Style(200.0f, 100.0f);
  // Puts the origin at the centre of the box, which then spans x from -100 to 100, so a centred
  // line has its middle at 0.
  s.pivot = {0.5f, 0.5f};
  s.horizontal = HorizontalAlignment::Center;
  s.vertical = VerticalAlignment::Middle;
  m_layout.Layout(s, "Mid");
  const auto& line = m_layout.Lines()[0];
  EXPECT_NEAR(line.left + line.width / 2, 0.0f, EPS);
}

TEST_F(TextLayoutTest, JustifiedWrappedLinesFillTheBoxAndTheLastLineDoesNot) {
  // The 20 spare units are too few for "four", so it wraps, and justification has to spread them
  // over the first line.
  TextStyle s = Style(Width("one two three") + 20.0f);
  s.horizontal = HorizontalAlignment::Justified;
  m_layout.Layout(s, "one two three four five");
  ASSERT_EQ(m_layout.Lines().size(), 2u);
  EXPECT_NEAR(m_layout.Lines()[0].width, s.boxSize.x, EPS);
  // The last line keeps its natural width.
  EXPECT_NEAR(m_layout.Lines()[1].width, Width("four five"), EPS);
  // The last glyph of the first line ends at the box edge (its ink, give or take a pixel).
  const auto& glyphs = m_layout.Glyphs();
  // Glyphs are stored line by line, so the first line's count minus one is the index of its last
  // glyph.
  const auto& last = glyphs[m_layout.Lines()[0].glyphCount - 1];
  EXPECT_NEAR(last.max.x, s.boxSize.x, 3.0f);
}

TEST_F(TextLayoutTest, LinesCountEveryBreakAndTheLineSpacingMultiplies) {
  const auto& r = m_layout.Layout(Style(), "a\nb<br>c\n");
  EXPECT_EQ(r.lineCount, 4);  // the trailing newline opens an empty line
  // Baselines fall as lines go down, so subtracting the later one gives a positive step.
  const float step1 = m_layout.Lines()[0].baseline - m_layout.Lines()[1].baseline;
  const auto m = engine::FontLibrary::Get(engine::FontStyle::Regular)->Metrics(32);
  EXPECT_NEAR(step1, m.LineHeight(), EPS);

  TextStyle s = Style();
  s.lineSpacing = 1.5f;
  m_layout.Layout(s, "a\nb");
  EXPECT_NEAR(m_layout.Lines()[0].baseline - m_layout.Lines()[1].baseline, 1.5f * m.LineHeight(), EPS);
}

TEST_F(TextLayoutTest, ParagraphSpacingFollowsNewlinesButNotBr) {
  TextStyle s = Style();
  // The unit is a hundredth of the font size: 60 at size 32 adds 0.6 * 32 = 19.2.
  s.paragraphSpacing = 60.0f;  // 0.6 of the font size
  m_layout.Layout(s, "a\nb<br>c");
  const auto& lines = m_layout.Lines();
  const float afterNewline = lines[0].baseline - lines[1].baseline;
  const float afterBr = lines[1].baseline - lines[2].baseline;
  // The first step has the paragraph spacing and the second has not, so the difference leaves the
  // extra alone and cancels the line height.
  EXPECT_NEAR(afterNewline - afterBr, 0.6f * 32.0f, EPS);
}

TEST_F(TextLayoutTest, ShrinkToFitLandsInsideTheBox) {
  TextStyle s = Style(200.0f, 80.0f);
  s.overflow = TextOverflow::ShrinkToFit;
  s.fontSize = 64.0f;
  s.minFontSize = 6.0f;
  const auto& r = m_layout.Layout(s, "The quick brown fox jumps over the lazy dog");
  // Fitting means both width and height are within the box, at a size between the minimum and the
  // one asked for.
  EXPECT_TRUE(r.fits);
  EXPECT_LT(r.fontSize, 64.0f);
  EXPECT_GE(r.fontSize, 6.0f);
  EXPECT_LE(r.size.x, 200.0f + EPS);
  EXPECT_LE(r.size.y, 80.0f + EPS);
  for (const auto& g : m_layout.Glyphs()) {
    // The box bottom is at -80; two units are allowed for ink that reaches past the line's
    // measured edges.
    EXPECT_GE(g.min.y, -80.0f - 2.0f);
    EXPECT_LE(g.max.x, 200.0f + 2.0f);
  }
}

// The text can't fit a 30 x 10 box even at the minimum, so shrinking stops at 12 and the result
// says it does not fit.
TEST_F(TextLayoutTest, ShrinkToFitStopsAtTheMinimumSize) {
  TextStyle s = Style(30.0f, 10.0f);
  s.overflow = TextOverflow::ShrinkToFit;
  s.minFontSize = 12.0f;
  const auto& r = m_layout.Layout(s, "far too much text for this box");
  EXPECT_FALSE(r.fits);
  EXPECT_FLOAT_EQ(r.fontSize, 12.0f);
}

// The size asked for is an upper limit, kept whenever the text already fits.
TEST_F(TextLayoutTest, TextThatFitsKeepsItsSizeWhenShrinkingIsAllowed) {
  TextStyle s = Style(500.0f, 200.0f);
  s.overflow = TextOverflow::ShrinkToFit;
  EXPECT_FLOAT_EQ(m_layout.Layout(s, "short").fontSize, 32.0f);
}

TEST_F(TextLayoutTest, AMissingGlyphDrawsTheReplacementGlyph) {
  m_layout.Layout(Style(), "\xE4\xB8\xAD");  // U+4E2D, which DejaVu Sans lacks
  ASSERT_EQ(m_layout.Glyphs().size(), 1u);
  const auto* drawn = m_layout.Glyphs()[0].atlasGlyph;
  TextLayout replacement;
  replacement.Layout(Style(), "\xEF\xBF\xBD");
  ASSERT_EQ(replacement.Glyphs().size(), 1u);
  // Comparing pointers is enough: both layouts use the same atlas, which keeps one entry per glyph
  // and bucket.
  EXPECT_EQ(drawn, replacement.Glyphs()[0].atlasGlyph);
}

TEST_F(TextLayoutTest, MarkupSetsColourSizeAndFace) {
  TextStyle s = Style();
  s.color = {1.0f, 1.0f, 1.0f, 0.5f};
  // The same letter four times, so any difference in the quads comes from the markup.
  m_layout.Layout(s, "I<color=#FF0000>I</color><size=50%>I</size><b>I</b>");
  const auto& g = m_layout.Glyphs();
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0].color, s.color);
  EXPECT_EQ(g[1].color, (engine::Rgba{1.0f, 0.0f, 0.0f, 0.5f}));  // the text's alpha still applies
  const float h0 = g[0].max.y - g[0].min.y;
  const float h2 = g[2].max.y - g[2].min.y;
  // Half of 32 is 16. The tolerance is wide because glyph quads are made from whole pixels at
  // different buckets.
  EXPECT_NEAR(h2 / h0, 0.5f, 0.1f);
  EXPECT_GT(g[3].max.x - g[3].min.x, g[0].max.x - g[0].min.x);  // bold I is wider
}

TEST_F(TextLayoutTest, KerningPullsPairsTogether) {
  // The margin of 0.5 makes sure the pair is really drawn closer and not merely rounded. "ll" has
  // no kerning, so its width is exactly double.
  EXPECT_LT(Width("AV"), Width("A") + Width("V") - 0.5f);
  EXPECT_NEAR(Width("ll"), 2.0f * Width("l"), EPS);
}

TEST_F(TextLayoutTest, ABadFontSizeIsReportedAndTheDefaultUsed) {
  for (float bad : {-4.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    // A new capture for each value, so every bad size has to produce its own error. The message
    // includes the text, which helps to find the label at fault.
    engine::LogCapture log;
    TextStyle s = Style();
    s.fontSize = bad;
    const auto& r = m_layout.Layout(s, "oops");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "oops")) << bad;
    // The fallback is the default of TextStyle, not the 32 that Style() sets, and the four letters
    // are still laid out.
    EXPECT_FLOAT_EQ(r.fontSize, TextStyle{}.fontSize) << bad;
    EXPECT_EQ(m_layout.Glyphs().size(), 4u);
  }
}

TEST_F(TextLayoutTest, UnitsPerPixelScalesTheLayout) {
  TextStyle pixels = Style(300.0f);
  // A copy, not a reference, because the same layout object is used again below.
  const auto inPixels = m_layout.Layout(pixels, "scale me please");
  TextStyle world = pixels;
  world.unitsPerPixel = 0.01f;
  // The box shrinks with the unit, from 300 to 3, so the lines break at the same places.
  world.boxSize = pixels.boxSize * 0.01f;
  const auto& inWorld = m_layout.Layout(world, "scale me please");
  EXPECT_EQ(inWorld.lineCount, inPixels.lineCount);
  EXPECT_NEAR(inWorld.size.x, inPixels.size.x * 0.01f, 1e-4f);
  EXPECT_NEAR(inWorld.size.y, inPixels.size.y * 0.01f, 1e-4f);
}

TEST_F(TextLayoutTest, BuildFillsAQuadPerVisibleGlyphWithUvsInTheAtlas) {
  engine::Mesh mesh;
  const uint64_t version = mesh.Version();
  const auto r = TextLayout::Build(Style(), "Hi there", mesh);
  EXPECT_EQ(r.lineCount, 1);
  // "Hi there" has eight characters, seven of them visible: 28 vertices and 14 triangles.
  EXPECT_EQ(mesh.vertices.size(), 7u * 4);  // the space draws nothing
  EXPECT_EQ(mesh.TriangleCount(), 7 * 2);
  // A raised version is how users of the mesh can tell that its contents have changed.
  EXPECT_GT(mesh.Version(), version);
  for (const auto& v : mesh.vertices) {
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
    EXPECT_GE(v.uv.y, 0.0f);
    EXPECT_LE(v.uv.y, 1.0f);
  }
  // The first quad's top-left corner samples the top of its glyph in the atlas: v runs up, as on
  // every texture.
  EXPECT_GT(mesh.vertices[3].uv.y, mesh.vertices[0].uv.y);
  EXPECT_GT(mesh.vertices[3].position.y, mesh.vertices[0].position.y);
  EXPECT_FALSE(m_atlas.HasPendingChanges());  // flushed for drawing
  // Empty text has no lines, and building it into a used mesh must remove the earlier quads.
  EXPECT_EQ(TextLayout::Build(Style(), "", mesh).lineCount, 0);
  EXPECT_TRUE(mesh.vertices.empty());
}

}  // namespace
