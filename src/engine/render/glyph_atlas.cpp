#include "engine/render/glyph_atlas.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/font.h"

namespace engine {

namespace {

// Empty atlas pixels: no coverage. Coverage goes into every channel, so red (what the text shader
// reads) carries it and a sprite shader would show the glyphs as premultiplied white.
void ClearImage(Image& image) { std::fill(image.pixels.begin(), image.pixels.end(), uint8_t{0}); }

}  // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : m_width(std::max(16, initialSize)),
      m_height(std::max(16, initialSize)),
      m_maxSize(std::max(m_width, maxSize)),
      m_image(m_width, m_height) {
  ClearImage(m_image);
  m_texture = std::make_shared<Texture>("GlyphAtlas", m_image, FilterMode::Bilinear, WrapMode::Clamp);
}

GlyphAtlas& GlyphAtlas::Shared() {
  // Never destroyed: renderers and materials may still hold its texture while statics go away.
  static GlyphAtlas* atlas = new GlyphAtlas(1024);
  return *atlas;
}

int GlyphAtlas::BucketFor(float pixelSize) {
  for (int bucket : BUCKETS)
    if (pixelSize <= static_cast<float>(bucket)) return bucket;
  return BUCKETS[std::size(BUCKETS) - 1];
}

const AtlasGlyph* GlyphAtlas::Get(const Font& font, int glyph, int bucket) {
  const Key key{&font, glyph, bucket};
  if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;

  const GlyphBitmap bitmap = font.Rasterize(glyph, static_cast<float>(bucket));
  AtlasGlyph entry;
  entry.bucket = bucket;
  if (bitmap.width > 0 && bitmap.height > 0) {
    const int w = bitmap.width + 2 * PADDING;
    const int h = bitmap.height + 2 * PADDING;
    int x = 0, y = 0;
    if (!Place(w, h, x, y)) {
      Log::Error("GlyphAtlas: no room for glyph " + std::to_string(glyph) + " of " + font.Name() + " at " +
                 std::to_string(bucket) + " px (atlas at its largest, " + std::to_string(m_maxSize) + " px)");
      return nullptr;
    }
    Blit(bitmap, x + PADDING, y + PADDING);
    entry.x = x;
    entry.y = y;
    entry.width = w;
    entry.height = h;
    entry.xOffset = static_cast<float>(bitmap.xOffset - PADDING);
    entry.yOffset = static_cast<float>(bitmap.yOffset - PADDING);
    m_dirty = true;
  }
  return &m_glyphs.emplace(key, entry).first->second;
}

void GlyphAtlas::Flush() {
  if (!m_dirty) return;
  m_texture->SetPixels(m_image);  // marks the texture changed
  m_dirty = false;
}

Vec2 GlyphAtlas::UvMin(const AtlasGlyph& g) const {
  return {static_cast<float>(g.x) / m_width, 1.0f - static_cast<float>(g.y + g.height) / m_height};
}

Vec2 GlyphAtlas::UvMax(const AtlasGlyph& g) const {
  return {static_cast<float>(g.x + g.width) / m_width, 1.0f - static_cast<float>(g.y) / m_height};
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  while (!PlaceOnShelves(width, height, x, y))
    if (!Grow()) return false;
  return true;
}

// First shelf tall enough with room left (and not much taller, to keep small glyphs off big
// shelves), else a new shelf below the last.
bool GlyphAtlas::PlaceOnShelves(int width, int height, int& x, int& y) {
  if (width > m_width) return false;
  for (Shelf& shelf : m_shelves) {
    const bool fitsHeight = height <= shelf.height && height * 4 >= shelf.height * 3;
    if (fitsHeight && shelf.usedWidth + width <= m_width) {
      x = shelf.usedWidth;
      y = shelf.y;
      shelf.usedWidth += width;
      return true;
    }
  }
  const int top = m_shelves.empty() ? 0 : m_shelves.back().y + m_shelves.back().height;
  if (top + height > m_height) return false;
  m_shelves.push_back({top, height, width});
  x = 0;
  y = top;
  return true;
}

// Doubles both sides, copying the old pixels to the same place: every glyph keeps its rectangle
// and the shelves simply get longer.
bool GlyphAtlas::Grow() {
  if (m_width * 2 > m_maxSize || m_height * 2 > m_maxSize) return false;
  Image bigger(m_width * 2, m_height * 2);
  ClearImage(bigger);
  for (int row = 0; row < m_height; ++row)
    std::copy_n(m_image.At(0, row), static_cast<size_t>(m_width) * 4, bigger.At(0, row));
  m_image = std::move(bigger);
  m_width *= 2;
  m_height *= 2;
  ++m_generation;
  m_dirty = true;
  return true;
}

void GlyphAtlas::Blit(const GlyphBitmap& bitmap, int x, int y) {
  for (int row = 0; row < bitmap.height; ++row) {
    for (int col = 0; col < bitmap.width; ++col) {
      const uint8_t c = bitmap.coverage[static_cast<size_t>(row) * bitmap.width + col];
      uint8_t* p = m_image.At(x + col, y + row);
      p[0] = p[1] = p[2] = p[3] = c;
    }
  }
}

}  // namespace engine
