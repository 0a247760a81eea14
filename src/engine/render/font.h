// A TrueType font read with stb_truetype: metrics, advances and kerning at a pixel size, glyph
// lookup with a fallback for characters the font lacks, and coverage bitmaps for the glyph atlas.
// FontLibrary holds the game's two faces, loaded once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Vertical metrics in pixels at one size; y up, so the descent is negative.
struct FontMetrics {
  float ascent = 0.0f;
  float descent = 0.0f;
  float lineGap = 0.0f;
  float LineHeight() const { return ascent - descent + lineGap; }
};

// An 8-bit coverage picture of one glyph, the top row first. (xOffset, yOffset) places its top-left
// corner relative to the pen on the baseline, in pixels, y down.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int xOffset = 0;
  int yOffset = 0;
  std::vector<uint8_t> coverage;
};

class Font {
 public:
  // Sizes are pixels per em: a 32-pixel font has an em square 32 pixels high.
  static constexpr char32_t FALLBACK_REPLACEMENT = 0xFFFD;
  static constexpr char32_t FALLBACK_LAST = '?';

  // Looks for <AssetRoot>/Fonts/<name>.ttf, then the system DejaVu folder. `name` is a plain file
  // name without extension (no folders). On failure logs an error naming the file; gives null.
  static std::unique_ptr<Font> Load(std::string_view name);
  static std::unique_ptr<Font> FromFile(const std::filesystem::path& path);
  // `name` is only for messages.
  static std::unique_ptr<Font> FromMemory(std::vector<uint8_t> data, std::string name);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return m_name; }

  FontMetrics Metrics(float pixelSize) const;
  // The font's glyph for `cp`, or 0 (the font's "missing" box) when it has none.
  int GlyphIndex(char32_t cp) const;
  bool HasGlyph(char32_t cp) const { return GlyphIndex(cp) != 0; }
  // The glyph to draw for `cp`: its own, else U+FFFD's, else '?''s, else 0.
  int FindGlyph(char32_t cp) const;
  // Pixels the pen moves after the glyph.
  float Advance(int glyph, float pixelSize) const;
  // Pixels added between two glyphs drawn one after the other (usually negative or 0).
  float Kerning(int left, int right, float pixelSize) const;
  // Coverage of one glyph at a pixel size; empty for blank glyphs such as the space.
  GlyphBitmap Rasterize(int glyph, float pixelSize) const;

 private:
  struct Impl;
  Font(std::unique_ptr<Impl> impl, std::string name);
  float Scale(float pixelSize) const;
  void BuildCaches();
  int KerningUnits(int left, int right) const;

  // Layout asks for the same few things thousands of times a frame; the font is read once into
  // these tables (font units), which never change afterwards, so sharing a font between threads
  // stays safe.
  static constexpr char32_t CACHED_FIRST = 0x20;  // printable ASCII: kerning pairs kept in a table
  static constexpr char32_t CACHED_LAST = 0x7E;
  static constexpr int CACHED_COUNT = CACHED_LAST - CACHED_FIRST + 1;

  std::unique_ptr<Impl> m_impl;
  std::string m_name;
  int m_replacementGlyph = 0;
  int m_asciiGlyphs[128] = {};
  std::vector<float> m_advanceUnits;  // by glyph
  std::vector<int16_t> m_kernSlot;    // by glyph: its row in the pair table, or -1
  std::vector<int16_t> m_kernPairs;   // CACHED_COUNT x CACHED_COUNT
};

enum class FontStyle { Regular, Bold };

class FontLibrary {
 public:
  static constexpr std::string_view REGULAR = "DejaVuSans";
  static constexpr std::string_view BOLD = "DejaVuSans-Bold";

  // The face, loaded on first use and kept for the run. A missing bold face falls back to the
  // regular one; null only when no face could be loaded (the error is logged once).
  static const Font* Get(FontStyle style);
};

}  // namespace engine
