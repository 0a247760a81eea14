// The glyph atlas: size buckets, one entry per glyph and bucket, glyphs that never overlap, and
// growth that keeps every earlier glyph's pixels where its uvs point.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"

namespace {

using engine::AtlasGlyph;
using engine::Font;
using engine::FontLibrary;
using engine::FontStyle;
using engine::GlyphAtlas;

// A size goes to the nearest bucket at or above it, so a glyph is scaled down when drawn, not up:
// 16.5 takes 24. The ends are clamped, with 1 taking 16 and 400 taking 128.
TEST(TextGlyphAtlasTest, SizesRoundUpToABucket) {
  const std::pair<float, int> cases[] = {{1.0f, 16}, {16.0f, 16}, {16.5f, 24}, {30.0f, 32}, {33.0f, 48},
                                         {64.0f, 64}, {65.0f, 96}, {128.0f, 128}, {400.0f, 128}};
  for (auto [size, bucket] : cases) EXPECT_EQ(GlyphAtlas::BucketFor(size), bucket) << size;
}

const Font& Regular() {
  const Font* font = FontLibrary::Get(FontStyle::Regular);
  // A non-fatal check, because gtest's ASSERT macros can't be used in a function that returns a
  // value.
  EXPECT_NE(font, nullptr);
  return *font;
}

// The coverage (red) inside a glyph's rectangle, found through its uvs.
std::vector<uint8_t> PixelsAtUv(const GlyphAtlas& atlas, const AtlasGlyph& g) {
  const engine::Image* image = atlas.GetTexture()->Pixels();
  // The two uvs are the bottom left and top right corners. Adding 0.5 rounds to the nearest pixel
  // and absorbs float error. In an image 64 high, v from 0.6875 to 0.875 covers rows 8 up to 20,
  // since (1 - 0.875) * 64 = 8.
  const engine::Vec2 uv0 = atlas.UvMin(g);
  const engine::Vec2 uv1 = atlas.UvMax(g);
  const int x0 = static_cast<int>(uv0.x * image->width + 0.5f);
  // v runs up from the bottom row; the image's rows run down from the top.
  const int y0 = static_cast<int>((1.0f - uv1.y) * image->height + 0.5f);
  const int x1 = static_cast<int>(uv1.x * image->width + 0.5f);
  const int y1 = static_cast<int>((1.0f - uv0.y) * image->height + 0.5f);
  std::vector<uint8_t> out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.push_back(image->At(x, y)[0]);
  return out;
}

TEST(TextGlyphAtlasTest, AGlyphIsRasterisedOnceWithAClearBorder) {
  GlyphAtlas atlas(128);
  const Font& font = Regular();
  const AtlasGlyph* a = atlas.Get(font, font.FindGlyph('W'), 32);
  ASSERT_NE(a, nullptr);
  // The same glyph at the same size returns the same entry; size 48 falls into another bucket and
  // gets a second one.
  EXPECT_EQ(atlas.Get(font, font.FindGlyph('W'), 32), a);
  EXPECT_NE(atlas.Get(font, font.FindGlyph('W'), 48), a);
  EXPECT_EQ(atlas.GlyphCount(), 2);
  EXPECT_TRUE(atlas.HasPendingChanges());
  // Get() leaves its changes pending. Flush() passes them to the texture and raises the version.
  const uint64_t version = atlas.GetTexture()->Version();
  atlas.Flush();
  EXPECT_GT(atlas.GetTexture()->Version(), version);
  EXPECT_FALSE(atlas.HasPendingChanges());

  const engine::Image& image = *atlas.GetTexture()->Pixels();
  // Counts covered pixels, because an entirely empty rectangle would pass the border check too.
  int inked = 0;
  for (int y = a->y; y < a->y + a->height; ++y) {
    for (int x = a->x; x < a->x + a->width; ++x) {
      const bool border = x < a->x + GlyphAtlas::PADDING || x >= a->x + a->width - GlyphAtlas::PADDING ||
                          y < a->y + GlyphAtlas::PADDING || y >= a->y + a->height - GlyphAtlas::PADDING;
      if (border) {
        EXPECT_EQ(image.At(x, y)[0], 0) << x << "," << y;
      }
      inked += image.At(x, y)[0] > 0 ? 1 : 0;
    }
  }
  EXPECT_GT(inked, 50);
}

// A blank glyph still returns an entry, which sets it apart from a glyph that failed and returned
// null.
TEST(TextGlyphAtlasTest, BlankGlyphsTakeNoRoom) {
  GlyphAtlas atlas(64);
  const AtlasGlyph* space = atlas.Get(Regular(), Regular().FindGlyph(' '), 32);
  ASSERT_NE(space, nullptr);
  EXPECT_TRUE(space->Blank());
}

// Rectangles that merely touch do not overlap: one ending at x = 10 and another starting there
// fail the strict comparison.
bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(TextGlyphAtlasTest, GrowingKeepsEveryEarlierGlyphUnderItsUvs) {
  // Growing twice takes the width from 64 to 128 to 256.
  GlyphAtlas atlas(64);
  const Font& font = Regular();
  std::vector<const AtlasGlyph*> glyphs;
  std::vector<std::vector<uint8_t>> before;
  // Fill until the atlas has grown twice, remembering each glyph's pixels as its uvs saw them.
  for (char32_t cp = 'A'; atlas.Generation() < 2 && cp < 0x250; ++cp) {
    // These pointers are kept and used after the atlas has grown, so growth must not move the
    // entries.
    const AtlasGlyph* g = atlas.Get(font, font.FindGlyph(cp), 48);
    ASSERT_NE(g, nullptr);
    if (g->Blank()) continue;
    // The pixels are compared through the texture, so the new glyph has to be flushed before it is
    // read.
    atlas.Flush();
    glyphs.push_back(g);
    before.push_back(PixelsAtUv(atlas, *g));
  }
  // The loop also ends when it runs out of code points, so this confirms that the growth really
  // happened.
  ASSERT_EQ(atlas.Generation(), 2u);
  EXPECT_EQ(atlas.Width(), 256);
  atlas.Flush();
  EXPECT_EQ(atlas.GetTexture()->Width(), 256);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // The uvs are worked out again for the grown atlas, since they are fractions of its size:
    // column 32 is u = 0.5 at width 64 but 0.125 at width 256.
    EXPECT_EQ(PixelsAtUv(atlas, *glyphs[i]), before[i]) << "glyph " << i;
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(*glyphs[i], *glyphs[j])) << i << " and " << j;
  }
}

TEST(TextGlyphAtlasTest, AGlyphThatCannotFitAtTheLargestSizeIsAnError) {
  // Starts at 16 and may grow to 32, far too small for a W at size 128.
  GlyphAtlas atlas(16, 32);
  engine::LogCapture log;
  EXPECT_EQ(atlas.Get(Regular(), Regular().FindGlyph('W'), 128), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GlyphAtlas"));
}

}  // namespace
