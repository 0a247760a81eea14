// The zone themes: every theme asset loads and names pictures the texture library really draws;
// tiles and normal maps wrap without a seam; normals are unit and face out; the ambient effects
// load cleanly; pictures are the same on every run; and no two zones share a backdrop colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/effect_asset.h"
#include "engine/render/texture_library.h"
#include "level/blobs/theme.h"
#include "level/view/theme_textures.h"

namespace {

namespace fs = std::filesystem;
using engine::Image;
using engine::LogCapture;
using engine::LogLevel;
using engine::Rgba;
using engine::TextureLibrary;

// Gives each test an empty texture library with the theme pictures registered, and the shipped
// assets as root. Both are reached through static calls, so TearDown undoes them for the tests
// that follow.
class ThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    // Clears first, so no picture left by an earlier test is reused, then registers; in the other
    // order the clearing would come after the registration.
    TextureLibrary::Clear();
    RegisterThemeTextures();
  }
  void TearDown() override {
    TextureLibrary::Clear();
    engine::Resources::SetAssetRoot(m_previousRoot);
  }

  // Every theme asset shipped, by id ("Themes/forest" -> "forest").
  static std::vector<std::string> ShippedThemeIds() {
    std::vector<std::string> ids;
    // "Themes/" is 7 characters long, so substr(7) leaves the id.
    for (const std::string& name : engine::Resources::List("Themes")) ids.push_back(name.substr(7));
    return ids;
  }

  // The generated picture of a name; fails the test when the library fell back to the placeholder.
  static const Image& Picture(const std::string& name) {
    // The reference returned points into the texture, and this local pointer ends with the call.
    // It is valid while something else holds the texture, so copy the pixels before calling
    // TextureLibrary::Clear.
    const std::shared_ptr<engine::Texture> texture = TextureLibrary::Get(name);
    EXPECT_NE(texture, TextureLibrary::Placeholder()) << name;
    // Static, so that a reference to it can be returned after the failure has been recorded.
    static const Image empty;
    if (!texture || !texture->Pixels()) {
      ADD_FAILURE() << name << " has no pixels";
      return empty;
    }
    return *texture->Pixels();
  }

 private:
  fs::path m_previousRoot;
};

// A power of two has a single bit set, and taking 1 away flips that bit and those below: 8 & 7 is
// 0, but 6 & 5 is 4. Zero is ruled out first, as it would pass the bit test.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The largest difference among red, green and blue, from 0 to 1. Alpha is left out.
float ChannelDistance(const Image& image, int x0, int y0, int x1, int y1) {
  const uint8_t* a = image.At(x0, y0);
  const uint8_t* b = image.At(x1, y1);
  int worst = 0;
  for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
  return static_cast<float>(worst) / 255.0f;
}

// How much neighbouring pixels differ, across the wrap (the last column against the first, the
// last row against the first) and inside the picture. A seamless tile steps across its wrap as it
// steps anywhere inside: no more on average, and never more than its largest inside step.
struct SeamReport {
  float seamMean = 0.0f;
  float seamMax = 0.0f;
  float interiorMean = 0.0f;
  float interiorMax = 0.0f;
};

SeamReport MeasureSeams(const Image& image) {
  SeamReport r;
  const int w = image.width;
  const int h = image.height;
  double interior = 0.0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool lastColumn = x + 1 == w;
      const bool lastRow = y + 1 == h;
      // The modulo takes the last column back to column 0 and the last row to row 0, so the step
      // across the wrap is measured like the others and then sorted by the flag.
      const float across = ChannelDistance(image, x, y, (x + 1) % w, y);
      const float down = ChannelDistance(image, x, y, x, (y + 1) % h);
      for (auto [step, seam] : {std::pair{across, lastColumn}, std::pair{down, lastRow}}) {
        if (seam) {
          r.seamMean += step;
          r.seamMax = std::max(r.seamMax, step);
        } else {
          interior += step;
          r.interiorMax = std::max(r.interiorMax, step);
        }
      }
    }
  }
  // The wrap has one step per row and one per column, w + h in all. The other 2wh - w - h steps
  // are inside: 128 and 8064 for a 64 by 64 picture.
  r.seamMean /= static_cast<float>(w + h);
  r.interiorMean = static_cast<float>(interior / (2.0 * w * h - w - h));
  return r;
}

// Both tests must pass. The mean may reach 1.5 times the inside mean, since a few steps at the
// wrap can by chance be steeper than the average; the largest step gets no such factor, just the
// slack.
bool Seamless(const SeamReport& r) {
  const float slack = 2.0f / 255.0f;  // rounding
  return r.seamMean <= 1.5f * r.interiorMean + slack && r.seamMax <= r.interiorMax + slack;
}

Rgba MeanColor(const Image& image) {
  double sum[3] = {0, 0, 0};
  // Four bytes per pixel, red first. Alpha is skipped and the result is given as opaque.
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    for (int c = 0; c < 3; ++c) sum[c] += image.pixels[i + c] / 255.0;
  }
  const double n = static_cast<double>(image.pixels.size() / 4);
  return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n), 1.0f};
}

// The Rec. 709 weights, which add up to 1, so white gives 1. Green counts most and blue least.
float Luminance(Rgba c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Two lists are compared with the assets: the ids the theme textures name, and a fixed list that
// still catches a zone dropped from both the code and the assets.
TEST_F(ThemeTest, EveryZoneAndTheMapHaveAThemeAsset) {
  const std::vector<std::string> shipped = ShippedThemeIds();
  for (const std::string& id : theme_textures::ThemeIds())
    EXPECT_NE(std::find(shipped.begin(), shipped.end(), id), shipped.end()) << id;
  for (const char* id : {"forest", "ocean", "dreams", "ember", "space", "visions", "dreamscape", "tutorial"})
    EXPECT_NE(std::find(shipped.begin(), shipped.end(), id), shipped.end()) << id;
}

TEST_F(ThemeTest, EveryThemeLoadsWithANormalMapAndABackdropThatAreDrawn) {
  // Starts before the first load, so the count at the end covers errors from both the theme files
  // and the drawing of their pictures.
  LogCapture log;
  for (const std::string& id : ShippedThemeIds()) {
    SCOPED_TRACE(id);
    const std::optional<Theme> theme = Theme::Load(id);
    ASSERT_TRUE(theme.has_value());
    // An ASSERT, because front() is called on this list below.
    ASSERT_FALSE(theme->m_meshes.empty());
    EXPECT_FALSE(theme->m_effects.empty());
    EXPECT_GT(theme->m_normalScale, 0.0f);
    EXPECT_GT(theme->m_normalStrength, 0.0f);
    EXPECT_LT(theme->m_minBrightness, theme->m_maxBrightness);
    EXPECT_GT(theme->m_meshes.front().m_position.z, 0.0f);  // behind the level

    const std::shared_ptr<engine::Texture> normal = TextureLibrary::Get(theme->m_blobNormalMap);
    EXPECT_NE(normal, TextureLibrary::Placeholder());
    EXPECT_EQ(normal->Wrap(), engine::WrapMode::Repeat);
    const std::shared_ptr<engine::Texture> backdrop = TextureLibrary::Get(theme->m_meshes.front().m_texture);
    EXPECT_NE(backdrop, TextureLibrary::Placeholder());
    EXPECT_EQ(backdrop->Width(), theme_textures::BACKDROP_WIDTH);
    EXPECT_EQ(backdrop->Height(), theme_textures::BACKDROP_HEIGHT);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ThemeTest, TileTexturesExistAreSquarePowersOfTwoAndRepeat) {
  for (const std::string& id : ShippedThemeIds()) {
    const std::string name = Theme::TileTextureName(id);
    SCOPED_TRACE(name);
    EXPECT_TRUE(TextureLibrary::Has(name));
    const std::shared_ptr<engine::Texture> tile = TextureLibrary::Get(name);
    EXPECT_NE(tile, TextureLibrary::Placeholder());
    EXPECT_EQ(tile->Width(), theme_textures::TILE_SIZE);
    EXPECT_EQ(tile->Height(), theme_textures::TILE_SIZE);
    // TILE_SIZE is a constant from elsewhere; this checks that its value is a power of two as
    // well, not just that the tile matches it.
    EXPECT_TRUE(IsPowerOfTwo(tile->Width()));
    EXPECT_EQ(tile->Wrap(), engine::WrapMode::Repeat);
  }
}

TEST_F(ThemeTest, TilesAndNormalMapsContinueAcrossTheirEdges) {
  for (const std::string& id : theme_textures::ThemeIds()) {
    for (const std::string& name : {Theme::TileTextureName(id), theme_textures::NormalMapName(id)}) {
      SCOPED_TRACE(name);
      const Image& image = Picture(name);
      const SeamReport r = MeasureSeams(image);
      EXPECT_TRUE(Seamless(r)) << "wrap steps " << r.seamMean << " (max " << r.seamMax << "), inside "
                               << r.interiorMean << " (max " << r.interiorMax << ")";
    }
  }
}

TEST(ThemeSeamCheck, ARealSeamIsCaught) {
  // The seam measure is not blind: a ramp steps gently inside and hard at the wrap.
  Image image(64, 64);
  // Inside, red steps by 1/63, about 0.016; at the wrap it falls from 1 to 0. The seam mean of 0.5
  // is far over its limit of about 0.02.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.SetColor(x, y, Rgba{x / 63.0f, 0.5f, 0.5f, 1.0f});
  EXPECT_FALSE(Seamless(MeasureSeams(image)));
  // ... and so is one in a busy picture: a tileable stripe pattern cut off mid-stripe.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.SetColor(x, y, Rgba{0.5f + 0.5f * std::sin(x * 0.37f), 0.5f, 0.5f, 1.0f});
  // At x = 63 the sine is about -0.97, so red jumps from 0.02 to 0.5 at the wrap, while no inside
  // step is larger than about 0.18. The largest step gives the seam away.
  EXPECT_FALSE(Seamless(MeasureSeams(image)));
  // A period of 16 fits 64 columns four times, so the wrap step of 0.19 equals the largest inside
  // step. The seam mean is 0.096 against an inside mean of 0.062, which passes thanks to the
  // factor of 1.5.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      image.SetColor(x, y, Rgba{0.5f + 0.5f * std::sin(x * 2.0f * engine::PI / 16.0f), 0.5f, 0.5f, 1.0f});
  EXPECT_TRUE(Seamless(MeasureSeams(image)));
}

TEST_F(ThemeTest, NormalMapsDecodeToUnitNormalsFacingOut) {
  for (const std::string& id : theme_textures::ThemeIds()) {
    SCOPED_TRACE(id);
    const Image& image = Picture(theme_textures::NormalMapName(id));
    float minZ = 1.0f;
    float worstLength = 0.0f;
    float tilt = 0.0f;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const Rgba c = image.ColorAt(x, y);
        // Colours store a component from -1 to 1 as 0 to 1, so 0.5 decodes to 0.
        const float nx = c.r * 2.0f - 1.0f;
        const float ny = c.g * 2.0f - 1.0f;
        const float nz = c.b * 2.0f - 1.0f;
        minZ = std::min(minZ, nz);
        // Rounding to 8 bits moves a decoded component by up to 1/255, and the length by up to
        // about 0.007, well within the 0.02 allowed below.
        worstLength = std::max(worstLength, std::abs(std::sqrt(nx * nx + ny * ny + nz * nz) - 1.0f));
        tilt = std::max(tilt, std::sqrt(nx * nx + ny * ny));
      }
    }
    EXPECT_GT(minZ, 0.0f);
    EXPECT_LT(worstLength, 0.02f);  // 8-bit rounding of each component
    EXPECT_GT(tilt, 0.1f);          // not a flat map: the tile has relief
  }
}

TEST_F(ThemeTest, EveryThemeEffectLoadsWithoutErrors) {
  LogCapture log;
  // A set, so an effect shared by several themes is loaded once and counts once in the comparison
  // with the number of zones.
  std::set<std::string> effects;
  for (const std::string& id : ShippedThemeIds()) {
    const std::optional<Theme> theme = Theme::Load(id);
    ASSERT_TRUE(theme.has_value()) << id;
    for (const ThemeEffect& e : theme->m_effects) effects.insert(e.m_effect);
  }
  EXPECT_GE(effects.size(), theme_textures::ThemeIds().size());  // each zone its own ambience
  for (const std::string& name : effects) {
    const std::optional<engine::EffectAsset> asset = engine::EffectAsset::Load(name);
    ASSERT_TRUE(asset.has_value()) << name;
    EXPECT_FALSE(asset->emitters.empty()) << name;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ThemeTest, PicturesAreTheSameEveryTimeTheyAreDrawn) {
  std::vector<std::string> names;
  for (const std::string& id : theme_textures::ThemeIds()) {
    names.push_back(Theme::TileTextureName(id));
    names.push_back(theme_textures::NormalMapName(id));
    names.push_back(theme_textures::BackdropName(id));
  }
  std::vector<std::vector<uint8_t>> first;
  // Stores copies of the pixels, which must outlast the clearing below.
  for (const std::string& name : names) first.push_back(Picture(name).pixels);
  // Drops the drawn pictures so that the second pass has to draw them again; without this it would
  // compare the same pictures with themselves.
  TextureLibrary::Clear();
  RegisterThemeTextures();
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Picture(names[i]).pixels, first[i]) << names[i];
}

TEST_F(ThemeTest, TheTutorialTileIsTheDreamscapeTile) {
  EXPECT_EQ(Picture(Theme::TileTextureName("tutorial")).pixels, Picture(Theme::TileTextureName("dreamscape")).pixels);
}

TEST_F(ThemeTest, BackdropsAreDarkAndEachZoneHasItsOwnColour) {
  std::vector<std::pair<std::string, Rgba>> means;
  for (const std::string& id : theme_textures::ThemeIds()) {
    // The mean of the whole picture, so a backdrop may have bright spots as long as it is dark
    // overall.
    const Rgba mean = MeanColor(Picture(theme_textures::BackdropName(id)));
    EXPECT_LT(Luminance(mean), 0.3f) << id;
    means.emplace_back(id, mean);
  }
  for (size_t i = 0; i < means.size(); ++i) {
    for (size_t j = i + 1; j < means.size(); ++j) {
      const Rgba a = means[i].second;
      const Rgba b = means[j].second;
      // The straight distance between two mean colours in RGB. The 0.04 asked for is about 10
      // steps of 255 when a single channel differs.
      const float d = std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
      EXPECT_GT(d, 0.04f) << means[i].first << " vs " << means[j].first;
    }
  }
}

TEST_F(ThemeTest, EachZoneHasItsOwnTileMotif) {
  // Tiles are near grey, so compare patterns: the mean absolute difference of two tiles' pixels.
  const std::vector<std::string>& ids = theme_textures::ThemeIds();
  for (size_t i = 0; i < ids.size(); ++i) {
    for (size_t j = i + 1; j < ids.size(); ++j) {
      const Image& a = Picture(Theme::TileTextureName(ids[i]));
      const Image& b = Picture(Theme::TileTextureName(ids[j]));
      double diff = 0.0;
      // The loop runs over the bytes of `a` and reads `b` at the same index, so both tiles must
      // have the same size. Alpha bytes are counted in the divisor too, and the limit of 0.05
      // means an average difference of about 13 of 255 per byte.
      for (size_t k = 0; k < a.pixels.size(); ++k) diff += std::abs(int(a.pixels[k]) - int(b.pixels[k]));
      EXPECT_GT(diff / a.pixels.size() / 255.0, 0.05) << ids[i] << " vs " << ids[j];
    }
  }
}

}  // namespace
