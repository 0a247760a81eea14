// Fonts: loading by name from the game's font folder (and the errors for missing or unsafe names),
// metrics that scale with the size, kerning, the fallback glyph for missing characters and the
// library's two faces.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"

namespace {

using engine::Font;
using engine::FontLibrary;
using engine::FontStyle;
using engine::LogCapture;
using engine::LogLevel;

// Points the asset root at the built assets (where the fonts are copied) for one test.
class FontTest : public ::testing::Test {
 protected:
  // The asset root is global, so the old one is remembered here and put back in TearDown.
  void SetUp() override {
    m_previous = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_BUILD_ASSET_DIR);
  }
  void TearDown() override { engine::Resources::SetAssetRoot(m_previous); }
  std::filesystem::path m_previous;
};

TEST_F(FontTest, LoadsFromTheFontFolderByName) {
  std::unique_ptr<Font> font = Font::Load("DejaVuSans");
  ASSERT_NE(font, nullptr);
  // The name a font carries includes its folder and not just the short name it was asked for.
  EXPECT_NE(font->Name().find("Fonts"), std::string::npos) << font->Name();
}

TEST_F(FontTest, MissingFontLogsTheFileAndGivesNull) {
  LogCapture log;
  // The message has to hold the file name with its extension, which the caller did not pass.
  EXPECT_EQ(Font::Load("NoSuchFont"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchFont.ttf"));
}

TEST_F(FontTest, NamesThatLeaveTheFontFolderAreRefused) {
  // The first name climbs out and comes back to a font that exists, so it is refused for its form
  // and not for a missing file. The others are an absolute path, an empty name and a hidden file.
  for (const char* name : {"../Fonts/DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans", "", ".hidden"}) {
    // A new capture for each name, so the count of exactly one error starts from zero each time.
    LogCapture log;
    EXPECT_EQ(Font::Load(name), nullptr) << name;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << name;
  }
}

TEST_F(FontTest, BytesThatAreNotAFontAreRefused) {
  LogCapture log;
  EXPECT_EQ(Font::FromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, "junk.ttf"),
            nullptr);
  // No bytes at all is a case of its own: there is no header to look at.
  EXPECT_EQ(Font::FromMemory({}, "empty.ttf"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "junk.ttf"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "empty.ttf"));
}

TEST_F(FontTest, MetricsAndAdvancesScaleWithTheSize) {
  std::unique_ptr<Font> font = Font::Load("DejaVuSans");
  ASSERT_NE(font, nullptr);
  const auto m16 = font->Metrics(16.0f);
  const auto m32 = font->Metrics(32.0f);
  EXPECT_GT(m16.ascent, 0.0f);
  // The descent lies below the baseline and is negative, which is why the full height is ascent
  // minus descent.
  EXPECT_LT(m16.descent, 0.0f);
  EXPECT_NEAR(m32.LineHeight(), 2.0f * m16.LineHeight(), 1e-3f);
  // DejaVu Sans: ascent + |descent| is about 1.16 em.
  EXPECT_NEAR(m32.ascent - m32.descent, 32.0f * 1.164f, 0.5f);
  // Glyph indices do not depend on the size, so one lookup serves both sizes.
  const int m = font->FindGlyph('M');
  EXPECT_NEAR(font->Advance(m, 32.0f), 2.0f * font->Advance(m, 16.0f), 1e-3f);
  EXPECT_GT(font->Advance(m, 32.0f), font->Advance(font->FindGlyph('i'), 32.0f));
}

TEST_F(FontTest, KerningPullsAvTogether) {
  std::unique_ptr<Font> font = Font::Load("DejaVuSans");
  ASSERT_NE(font, nullptr);
  // Kerning is added to the advance, so a negative value moves the V under the arm of the A. A
  // pair without kerning gives exactly 0.
  EXPECT_LT(font->Kerning(font->FindGlyph('A'), font->FindGlyph('V'), 32.0f), 0.0f);
  EXPECT_EQ(font->Kerning(font->FindGlyph('l'), font->FindGlyph('l'), 32.0f), 0.0f);
}

TEST_F(FontTest, MissingGlyphFallsBackToTheReplacementCharacter) {
  std::unique_ptr<Font> font = Font::Load("DejaVuSans");
  ASSERT_NE(font, nullptr);
  const char32_t han = 0x4E2D;  // not in DejaVu Sans
  // These two are preconditions. If the font had this character, or lacked the replacement, the
  // comparison below would prove nothing.
  ASSERT_FALSE(font->HasGlyph(han));
  ASSERT_TRUE(font->HasGlyph(Font::FALLBACK_REPLACEMENT));
  // FindGlyph falls back while GlyphIndex gives the character's own glyph, so equal results show
  // which fallback was taken.
  EXPECT_EQ(font->FindGlyph(han), font->GlyphIndex(Font::FALLBACK_REPLACEMENT));
  EXPECT_NE(font->FindGlyph('a'), font->FindGlyph(han));
}

TEST_F(FontTest, RasterizeGivesCoverageAndBlankGlyphsAreEmpty) {
  std::unique_ptr<Font> font = Font::Load("DejaVuSans");
  ASSERT_NE(font, nullptr);
  const engine::GlyphBitmap o = font->Rasterize(font->FindGlyph('O'), 32.0f);
  ASSERT_GT(o.width, 10);
  // One byte of coverage per pixel, row after row without padding, so a pixel is at y * width + x.
  ASSERT_EQ(o.coverage.size(), static_cast<size_t>(o.width * o.height));
  // Bitmap y grows downwards from the baseline, so a negative offset puts the top row over it.
  EXPECT_LT(o.yOffset, 0);  // above the baseline
  EXPECT_EQ(o.coverage[(o.height / 2) * o.width + o.width / 2], 0);  // the hole of the O
  int solid = 0;
  for (uint8_t c : o.coverage) solid += c == 255 ? 1 : 0;
  EXPECT_GT(solid, 20);
  // A space still has an advance to move by, but no pixels to draw.
  EXPECT_TRUE(font->Rasterize(font->FindGlyph(' '), 32.0f).coverage.empty());
}

TEST(FontLibraryTest, GivesTwoDistinctFacesLoadedOnce) {
  const Font* regular = FontLibrary::Get(FontStyle::Regular);
  const Font* bold = FontLibrary::Get(FontStyle::Bold);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(regular, bold);
  // The same pointer again means the face was not loaded a second time.
  EXPECT_EQ(FontLibrary::Get(FontStyle::Regular), regular);
  EXPECT_GT(bold->Advance(bold->FindGlyph('m'), 32.0f), regular->Advance(regular->FindGlyph('m'), 32.0f));
}

}  // namespace
