// The zone pictures of the dream catcher, for the game's own inventory: every set's thread gradient
// and gem are registered, the gems differ from zone to zone and take a tint, the gradients wrap and
// follow their zone's colour, and the closed-zone marker is there and faint.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "app/game_save.h"
#include "collection/thread_textures.h"
#include "collection/zone_icons.h"
#include "economy/inventory.h"
#include "engine/core/resources.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"

namespace {

using engine::Image;
using engine::Rgba;
using engine::TextureLibrary;

class ZoneTexturesTest : public ::testing::Test {
 protected:
  // The asset root must be set before the inventory is loaded from it, and the inventory before
  // its pictures are registered. Without the check for sets, the loops over them would pass with
  // nothing tested.
  void SetUp() override {
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    TextureLibrary::Clear();
    inventory = Inventory::Load(Inventory::RESOURCE_NAME, &save);
    ASSERT_FALSE(inventory->Sets().empty());
    ThreadTextures::Register(*inventory);
    ZoneIcons::Register(*inventory);
  }
  void TearDown() override { TextureLibrary::Clear(); }

  // Get answers an unknown name with a placeholder, so a missing picture has to be caught by
  // comparison. The reference points into the library's texture: use it before the library is
  // cleared.
  static const Image& Pixels(const std::string& name) {
    auto texture = TextureLibrary::Get(name);
    EXPECT_NE(texture, TextureLibrary::Placeholder()) << name;
    return *texture->Pixels();
  }

  // Declared in this order because save is given the store and the inventory is given save; they
  // are destroyed in reverse.
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save{store.get()};
  std::unique_ptr<Inventory> inventory;
};

// Reads the top row alone, which is enough for gradients that vary only along x; the image must be
// at least one pixel wide.
Rgba MeanColor(const Image& image) {
  Rgba sum{0, 0, 0, 0};
  for (int x = 0; x < image.width; ++x) sum = sum + image.ColorAt(x, 0);
  return sum * (1.0f / static_cast<float>(image.width));
}

// The colour's hue direction: its channels less their mean, normalised.
std::array<float, 3> Chroma(Rgba c) {
  // Brightness and strength of colour drop out: (0.9, 0.3, 0.2) has mean 0.467 and becomes about
  // (0.81, -0.31, -0.50), as would a darker or paler shade of it. A pure grey has length 0 and
  // gives zeros instead of a division by zero.
  const float mean = (c.r + c.g + c.b) / 3.0f;
  std::array<float, 3> v{c.r - mean, c.g - mean, c.b - mean};
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (float& x : v) x = length > 0.0f ? x / length : 0.0f;
  return v;
}

// The cosine between two hues: 1 for the same, -1 for opposite ones, and 0 when either colour is
// grey.
float Alike(Rgba a, Rgba b) {
  const auto x = Chroma(a), y = Chroma(b);
  return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
}

TEST_F(ZoneTexturesTest, EverySetHasItsThreadAndItsGem) {
  for (const ItemSet& set : inventory->Sets()) {
    SCOPED_TRACE(set.id);
    ASSERT_TRUE(TextureLibrary::Has(set.m_thread));
    ASSERT_TRUE(TextureLibrary::Has(set.m_icon));
    auto thread = TextureLibrary::Get(set.m_thread);
    EXPECT_EQ(thread->Width(), ThreadTextures::GRADIENT_WIDTH);
    EXPECT_EQ(thread->Wrap(), engine::WrapMode::Repeat) << "the thread repeats its gradient along the line";
    auto icon = TextureLibrary::Get(set.m_icon);
    EXPECT_EQ(icon->Width(), ZoneIcons::ICON_PIXELS);
    EXPECT_EQ(icon->Height(), ZoneIcons::ICON_PIXELS);
  }
  EXPECT_TRUE(TextureLibrary::Has(ThreadTextures::DEFAULT));
}

TEST_F(ZoneTexturesTest, GemsDifferBetweenZonesAndStayPaleForTheTint) {
  // A set drops duplicates, so its size equals the number of zones just when no two share a cut.
  std::set<ZoneIcons::Cut> cuts;
  for (const ItemSet& set : inventory->Sets()) cuts.insert(ZoneIcons::CutOf(set.id));
  EXPECT_EQ(cuts.size(), inventory->Sets().size()) << "one cut per zone";
  const auto& sets = inventory->Sets();
  for (size_t i = 0; i < sets.size(); ++i) {
    const Image& gem = Pixels(sets[i].m_icon);
    SCOPED_TRACE(sets[i].id);
    int opaque = 0;
    for (int y = 0; y < gem.height; ++y) {
      for (int x = 0; x < gem.width; ++x) {
        const Rgba c = gem.ColorAt(x, y);
        // Soft edge pixels are skipped; the rules for grey and brightness are checked on the solid
        // part.
        if (c.a < 0.99f) continue;
        ++opaque;
        EXPECT_LT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.05f) << "grey, so the tint colours it";
        EXPECT_GT(c.r, 0.3f);
      }
    }
    EXPECT_GT(opaque, gem.width * gem.height / 6) << "a gem of some size";
    EXPECT_EQ(gem.ColorAt(0, 0).a, 0.0f) << "clear corners";
    EXPECT_EQ(gem.ColorAt(0, 0).r, 1.0f) << "clear pixels stay white so edges never darken";
    for (size_t j = 0; j < i; ++j) {
      const Image& other = Pixels(sets[j].m_icon);
      int different = 0;
      // Bytes run r, g, b, a, so k = 3, 7, 11 are alphas. A pixel counts as different when its
      // alpha is off by more than half the range, and over a fortieth of the picture must differ.
      for (size_t k = 3; k < gem.pixels.size(); k += 4) different += std::abs(gem.pixels[k] - other.pixels[k]) > 128;
      EXPECT_GT(different, gem.width * gem.height / 40) << "outline alike to " << sets[j].id;
    }
  }
}

TEST_F(ZoneTexturesTest, GradientsWrapAndFollowTheirZoneColour) {
  const auto& sets = inventory->Sets();
  for (const ItemSet& set : sets) {
    SCOPED_TRACE(set.id);
    const Image& strip = Pixels(set.m_thread);
    const Rgba first = strip.ColorAt(0, 0), last = strip.ColorAt(strip.width - 1, 0);
    EXPECT_LT(std::abs(first.r - last.r) + std::abs(first.g - last.g) + std::abs(first.b - last.b), 0.08f)
        << "the end flows back into the start";
    float lightest = 0.0f, darkest = 1.0f;
    for (int x = 0; x < strip.width; ++x) {
      const Rgba c = strip.ColorAt(x, 0);
      // Weighted for how bright each channel looks; the weights add up to 1, so white gives 1.
      const float v = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
      lightest = std::max(lightest, v);
      darkest = std::min(darkest, v);
      EXPECT_EQ(c.a, 1.0f);
    }
    EXPECT_GT(lightest - darkest, 0.2f) << "beads of light run along the thread";
    // Nearer in hue to its own zone's icon colour than to any other zone's.
    const Rgba mean = MeanColor(strip);
    // Counts the zones this one beats; a tie does not count, so reaching all the others means that
    // the gradient is strictly nearest to its own colour.
    int nearer = 0;
    for (const ItemSet& other : sets)
      if (&other != &set && Alike(mean, set.m_iconColor) > Alike(mean, other.m_iconColor)) ++nearer;
    EXPECT_EQ(nearer, static_cast<int>(sets.size()) - 1);
  }
}

TEST_F(ZoneTexturesTest, UnknownZonesTakeTheirIconColour) {
  const Rgba icon{0.9f, 0.3f, 0.2f, 1.0f};
  // The gradient varies along its length, so it is enough that one of the samples, taken every
  // 0.05, comes close to the icon's hue.
  float best = -1.0f;
  for (float u = 0.0f; u < 1.0f; u += 0.05f)
    best = std::max(best, Alike(ThreadTextures::SampleZone("reef", icon, u), icon));
  EXPECT_GT(best, 0.95f);
  EXPECT_EQ(ZoneIcons::CutOf("reef"), ZoneIcons::CutOf("reef"));
}

TEST_F(ZoneTexturesTest, DefaultThreadIsSoftSilverViolet) {
  const Rgba mean = MeanColor(Pixels(ThreadTextures::DEFAULT));
  EXPECT_GT(mean.b, mean.g);
  EXPECT_GT(mean.r, mean.g * 0.9f);
  EXPECT_GT(std::min({mean.r, mean.g, mean.b}), 0.5f) << "pale, never a deep colour";
}

TEST_F(ZoneTexturesTest, ClosedZoneMarkerIsAFaintRing) {
  ASSERT_TRUE(TextureLibrary::Has(ZoneIcons::EMPTY));
  const Image& ring = Pixels(ZoneIcons::EMPTY);
  const int mid = ring.width / 2;
  float strongest = 0.0f;
  for (size_t k = 3; k < ring.pixels.size(); k += 4) strongest = std::max(strongest, ring.pixels[k] / 255.0f);
  EXPECT_GT(strongest, 0.2f);
  EXPECT_LT(strongest, 0.6f) << "faint next to an open zone's gem";
  EXPECT_EQ(ring.ColorAt(mid, mid).a, 0.0f) << "hollow";
  // The bead on its +x side points away from the ring's centre once the marker is turned.
  EXPECT_GT(ring.ColorAt(mid + static_cast<int>(mid * 0.82f), mid).a, 0.2f);
  // The same spot on the -x side is clear, so the bead shows which way the marker is turned.
  EXPECT_EQ(ring.ColorAt(mid - static_cast<int>(mid * 0.82f), mid).a, 0.0f);
}

}  // namespace
