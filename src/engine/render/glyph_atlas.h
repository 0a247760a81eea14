// The glyph atlas: one texture holding the coverage of every glyph drawn so far, for every font and
// size. Glyphs are rasterised at a size bucket (the requested size rounded up to 16, 24, 32, 48, 64,
// 96 or 128 pixels) and drawn scaled from it, so a handful of sizes serve every label. Plain
// coverage with a clear border around each glyph keeps bilinear sampling from bleeding neighbours.
//
// Packing is by shelves. When a glyph does not fit, the atlas doubles in both directions, keeping
// every glyph at the same pixels (so normalised uvs change: Generation() goes up and meshes built
// before must be rebuilt).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Font;
struct GlyphBitmap;

// A glyph's place in the atlas. The rectangle (atlas pixels, from the top-left) includes the clear
// border; (xOffset, yOffset) puts its top-left relative to the pen on the baseline, in pixels at
// the bucket size, y down. An empty rectangle is a blank glyph (nothing to draw).
struct AtlasGlyph {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  float xOffset = 0.0f;
  float yOffset = 0.0f;
  int bucket = 0;  // pixels per em it was rasterised at
  bool Blank() const { return width == 0 || height == 0; }
};

class GlyphAtlas {
 public:
  static constexpr int BUCKETS[] = {16, 24, 32, 48, 64, 96, 128};
  static constexpr int PADDING = 2;  // clear pixels around each glyph
  static constexpr int DEFAULT_SIZE = 512;
  static constexpr int MAX_SIZE = 4096;

  explicit GlyphAtlas(int initialSize = DEFAULT_SIZE, int maxSize = MAX_SIZE);

  // The atlas every text shares; lives for the whole run.
  static GlyphAtlas& Shared();

  // The bucket for a requested size: the smallest one at or above it, the largest for bigger sizes.
  static int BucketFor(float pixelSize);

  // The glyph at a bucket size, rasterised and packed on first use. Null when it cannot fit even at
  // the largest atlas size (an error is logged).
  const AtlasGlyph* Get(const Font& font, int glyph, int bucket);

  // Copies the pixels changed since the last call into the texture (one upload however many glyphs
  // were added). Call after laying out text and before it is drawn.
  void Flush();

  // Texture coordinates of a glyph's rectangle as every texture is sampled: u to the right, v up
  // from the bottom row (the image's first row is at v = 1). Min is the bottom-left corner.
  Vec2 UvMin(const AtlasGlyph& g) const;
  Vec2 UvMax(const AtlasGlyph& g) const;

  const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int GlyphCount() const { return static_cast<int>(m_glyphs.size()); }
  // Glyphs added or a size change not yet copied into the texture.
  bool HasPendingChanges() const { return m_dirty; }
  // Goes up whenever the atlas changes size, which invalidates every uv handed out before.
  uint64_t Generation() const { return m_generation; }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int usedWidth = 0;
  };
  using Key = std::tuple<const Font*, int, int>;  // font, glyph, bucket

  bool Place(int width, int height, int& x, int& y);
  bool PlaceOnShelves(int width, int height, int& x, int& y);
  bool Grow();
  void Blit(const GlyphBitmap& bitmap, int x, int y);

  int m_width = 0;
  int m_height = 0;
  int m_maxSize = 0;
  uint64_t m_generation = 0;
  Image m_image;
  std::vector<Shelf> m_shelves;
  std::map<Key, AtlasGlyph> m_glyphs;
  std::shared_ptr<Texture> m_texture;
  bool m_dirty = false;
};

}  // namespace engine
