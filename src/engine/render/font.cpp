/*
 * Turns the bytes of a TrueType file into glyph numbers, measurements and coverage pictures.
 * Loading by name or path ends in FromMemory, where stb_truetype parses the bytes, and the
 * constructor then fills the lookup tables. Those tables hold font units, so one set serves every
 * pixel size: Metrics, Advance and Kerning multiply by a scale at the time of the call.
 * FontLibrary keeps one regular and one bold face on top of this.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

namespace {

const std::filesystem::path SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu";

// A font name is a file stem: no folders, no parent steps, nothing hidden.
bool IsPlainName(std::string_view name) {
  // The leading-dot test refuses "..", and the loop below refuses separators, so the name joined
  // to a font folder in Load stays directly inside it.
  if (name.empty() || name.front() == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// stb_truetype keeps a pointer into the font bytes instead of copying them, so `data` must live as
// long as `info` and must not be resized or replaced after stbtt_InitFont.
struct Font::Impl {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
};

Font::Font(std::unique_ptr<Impl> impl, std::string name) : m_impl(std::move(impl)), m_name(std::move(name)) {
  // Fill this table first: GlyphIndex answers from it for code points below 128, and the '?'
  // fallback below is one of those.
  for (char32_t cp = 0; cp < 128; ++cp) m_asciiGlyphs[cp] = stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(cp));
  m_replacementGlyph = GlyphIndex(FALLBACK_REPLACEMENT);
  if (m_replacementGlyph == 0) m_replacementGlyph = GlyphIndex(FALLBACK_LAST);
  BuildCaches();
}

void Font::BuildCaches() {
  const int glyphs = std::max(0, m_impl->info.numGlyphs);
  m_advanceUnits.resize(glyphs);
  for (int g = 0; g < glyphs; ++g) {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&m_impl->info, g, &advance, &bearing);
    m_advanceUnits[g] = static_cast<float>(advance);
  }
  m_kernSlot.assign(glyphs, -1);
  // A glyph shared by two characters keeps the later slot; both rows were read for the same glyph,
  // so either gives the same kerning.
  for (char32_t cp = CACHED_FIRST; cp <= CACHED_LAST; ++cp) {
    const int g = m_asciiGlyphs[cp];
    if (g > 0 && g < glyphs) m_kernSlot[g] = static_cast<int16_t>(cp - CACHED_FIRST);
  }
  m_kernPairs.assign(CACHED_COUNT * CACHED_COUNT, 0);
  // Rows are the left character, columns the right. For "AV", 'A' is slot 33 and 'V' is slot 54,
  // so the pair sits at 33 * 95 + 54 = 3189.
  for (int l = 0; l < CACHED_COUNT; ++l)
    for (int r = 0; r < CACHED_COUNT; ++r)
      m_kernPairs[l * CACHED_COUNT + r] = static_cast<int16_t>(stbtt_GetGlyphKernAdvance(
          &m_impl->info, m_asciiGlyphs[CACHED_FIRST + l], m_asciiGlyphs[CACHED_FIRST + r]));
}

int Font::KerningUnits(int left, int right) const {
  const int count = static_cast<int>(m_kernSlot.size());
  if (left >= 0 && right >= 0 && left < count && right < count && m_kernSlot[left] >= 0 && m_kernSlot[right] >= 0)
    return m_kernPairs[m_kernSlot[left] * CACHED_COUNT + m_kernSlot[right]];
  // Pairs with a glyph outside printable ASCII take the slower route through the font's own
  // tables.
  return stbtt_GetGlyphKernAdvance(&m_impl->info, left, right);
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(std::string_view name) {
  if (!IsPlainName(name)) {
    Log::Error("Font: \"" + std::string(name) + "\" is not a plain font name");
    return nullptr;
  }
  const std::string file = std::string(name) + ".ttf";
  // The first folder that holds the file decides the result; if that file then fails to parse, the
  // next folder is not tried.
  for (const auto& dir : {Resources::AssetRoot() / "Fonts", SYSTEM_FONT_DIR}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / file, ec)) return FromFile(dir / file);
  }
  Log::Error("Font: " + file + " was not found in " + (Resources::AssetRoot() / "Fonts").string() + " or " +
             SYSTEM_FONT_DIR.string());
  return nullptr;
}

std::unique_ptr<Font> Font::FromFile(const std::filesystem::path& path) {
  std::vector<uint8_t> data = ReadFile(path);
  if (data.empty()) {
    Log::Error("Font: cannot read " + path.string());
    return nullptr;
  }
  return FromMemory(std::move(data), path.string());
}

std::unique_ptr<Font> Font::FromMemory(std::vector<uint8_t> data, std::string name) {
  auto impl = std::make_unique<Impl>();
  // Move the bytes to their final place before stbtt_InitFont stores a pointer to them. Handing
  // the unique_ptr on later does not move the Impl itself.
  impl->data = std::move(data);
  // stb_truetype trusts the tables it is given; check the offset of the first face at least.
  const int offset = impl->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->data.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
    Log::Error("Font: " + name + " is not a TrueType font");
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

// Gives pixels per font unit. With 2048 units per em and a size of 32 the scale is 1/64, so an
// advance of 1024 units becomes 16 pixels.
float Font::Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&m_impl->info, pixelSize); }

FontMetrics Font::Metrics(float pixelSize) const {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&m_impl->info, &ascent, &descent, &lineGap);
  const float s = Scale(pixelSize);
  return {ascent * s, descent * s, lineGap * s};
}

int Font::GlyphIndex(char32_t cp) const {
  if (cp < 128) return m_asciiGlyphs[cp];
  return stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(cp));
}

int Font::FindGlyph(char32_t cp) const {
  const int glyph = GlyphIndex(cp);
  return glyph != 0 ? glyph : m_replacementGlyph;
}

float Font::Advance(int glyph, float pixelSize) const {
  if (glyph < 0 || glyph >= static_cast<int>(m_advanceUnits.size())) return 0.0f;
  return m_advanceUnits[glyph] * Scale(pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
  return KerningUnits(left, right) * Scale(pixelSize);
}

GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const {
  GlyphBitmap bitmap;
  const float s = Scale(pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&m_impl->info, glyph, s, s, &x0, &y0, &x1, &y1);
  // Blank glyphs have an empty box and return the zero-sized bitmap, so no buffer is allocated for
  // them.
  if (x1 <= x0 || y1 <= y0) return bitmap;
  bitmap.width = x1 - x0;
  bitmap.height = y1 - y0;
  bitmap.xOffset = x0;
  bitmap.yOffset = y0;
  bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * bitmap.height, 0);
  stbtt_MakeGlyphBitmap(&m_impl->info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, s, s,
                        glyph);
  return bitmap;
}

const Font* FontLibrary::Get(FontStyle style) {
  // Kept for the whole run on purpose: glyph atlases refer to the faces until exit.
  static const Font* regular = Font::Load(REGULAR).release();
  // `regular` is initialised above, so it is ready as the fallback. Both statics run their load
  // once, so a face that failed is not tried again during the run.
  static const Font* bold = [] {
    std::unique_ptr<Font> font = Font::Load(BOLD);
    return font ? font.release() : regular;
  }();
  return style == FontStyle::Bold ? bold : regular;
}

}  // namespace engine
