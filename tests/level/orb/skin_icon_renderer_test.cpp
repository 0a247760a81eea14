// The skins' icons drawn by the renderer: on a real GL window under Xvfb two skins give two
// different orbs, each in its own colour at the middle on a clear background, a skin comes out the
// same every time without touching the game's rolls, and registering puts the renders in the place
// of the CPU pictures; under the null device nothing is drawn and the CPU pictures stay. Set
// ORBDREAM_KEEP_SCREENSHOTS=1 to keep every icon, render and CPU picture side by side, as PNGs (the folder is printed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_save.h"
#include "economy/inventory.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "level/orb/skin_icon_renderer.h"
#include "support/gl_window_rig.h"
#include "support/temp_folder.h"
#include "support/xvfb_display.h"
#include "ui/screens/item_icons.h"

namespace {

using engine::Image;
using engine::Rgba;

// The hue of a colour: its channels over their sum (black has none).
Rgba Chroma(Rgba c) {
  const float sum = c.r + c.g + c.b;
  return sum > 0.0f ? Rgba{c.r / sum, c.g / sum, c.b / sum, 1.0f} : Rgba{0.0f, 0.0f, 0.0f, 1.0f};
}

float Distance(Rgba a, Rgba b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// The fraction of pixels where the two pictures differ by more than a tenth in some channel.
float DifferingShare(const Image& a, const Image& b) {
  int differing = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4)
    for (size_t k = 0; k < 4; ++k)
      if (std::abs(a.pixels[i + k] - b.pixels[i + k]) > 25) {
        ++differing;
        break;
      }
  return static_cast<float>(differing) / static_cast<float>(a.width * a.height);
}

class SkinIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    engine::TextureLibrary::Clear();
    m_inventory = Inventory::Load(Inventory::RESOURCE_NAME, &m_save);
    ASSERT_NE(m_inventory, nullptr);
    const Qel::CatalogItemList* skins = m_inventory->GetCatalogItemsByClass(Inventory::ITEM_CLASS_PLAYER_SKIN);
    ASSERT_NE(skins, nullptr);
    for (const Qel::CatalogItemDefinition* skin : *skins) m_skinIds.push_back(skin->Id);
    ASSERT_GE(m_skinIds.size(), 2u);
  }
  void TearDown() override {
    engine::TextureLibrary::Clear();
    engine::Resources::SetAssetRoot(m_previousRoot);
  }

  std::filesystem::path m_previousRoot;
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
  std::unique_ptr<Inventory> m_inventory;
  std::vector<std::string> m_skinIds;
};

TEST_F(SkinIconsTest, UnderTheNullDeviceNothingIsDrawnAndTheCpuPicturesStay) {
  engine::NullRenderDevice device;
  const SkinIconRenderer::Summary summary = SkinIconRenderer::RegisterSkinIcons(*m_inventory, &device);
  EXPECT_EQ(summary.drawn, 0);
  EXPECT_EQ(summary.failed, 0);
  EXPECT_EQ(device.DrawCount() + device.BlitCount() + device.ClearCount(), 0);
  for (const std::string& id : m_skinIds) {
    ASSERT_TRUE(engine::TextureLibrary::Has(Qel::ItemIcons::IconName(id))) << id;
    const auto texture = engine::TextureLibrary::Get(Qel::ItemIcons::IconName(id));
    ASSERT_NE(texture->Pixels(), nullptr) << id;
    EXPECT_EQ(texture->Width(), Qel::ItemIcons::ICON_PIXELS) << id;
  }
  EXPECT_FALSE(SkinIconRenderer(device).Render(m_skinIds.front()).has_value());
}

class SkinIconRendererGlTest : public SkinIconsTest {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    SkinIconsTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_gl.Open(64, 64, &error)) << error;
  }
  void TearDown() override {
    m_gl.Close();
    SkinIconsTest::TearDown();
  }

  test_support::GlWindowRig m_gl;
};

TEST_F(SkinIconRendererGlTest, TwoSkinsGiveTwoOrbsEachInItsColourOnNothing) {
  SkinIconRenderer icons(*m_gl.device);
  ASSERT_TRUE(icons.CanRender());
  const std::string ember = "skin.ember", tide = "skin.tide";  // orange and blue
  const std::optional<Image> a = icons.Render(ember);
  const std::optional<Image> b = icons.Render(tide);
  ASSERT_TRUE(a && b);
  const int n = icons.Settings().pixels;
  for (const Image* icon : {&*a, &*b}) {
    ASSERT_EQ(icon->width, n);
    ASSERT_EQ(icon->height, n);
    for (auto [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}})
      EXPECT_LT(icon->ColorAt(x, y).a, 0.05f) << "corner " << x << ", " << y;
    EXPECT_GT(icon->ColorAt(n / 2, n / 2).a, 0.9f) << "the orb fills the middle";
  }
  EXPECT_GT(DifferingShare(*a, *b), 0.2f);

  const Rgba emberHue = Chroma(Qel::ItemIcons::SkinColor(ember)), tideHue = Chroma(Qel::ItemIcons::SkinColor(tide));
  // Around the middle, inside the orb's rim, where its colour shows through the white heat.
  const auto ring = [n](const Image& icon) {
    Rgba sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (int d : {-n / 8, n / 8}) sum = sum + icon.ColorAt(n / 2 + d, n / 2) + icon.ColorAt(n / 2, n / 2 + d);
    return Chroma(sum);
  };
  EXPECT_LT(Distance(ring(*a), emberHue), Distance(ring(*a), tideHue));
  EXPECT_LT(Distance(ring(*b), tideHue), Distance(ring(*b), emberHue));
  EXPECT_GT(ring(*a).r, ring(*a).b);
  EXPECT_GT(ring(*b).b, ring(*b).r);
}

TEST_F(SkinIconRendererGlTest, TheSameSkinComesOutTheSameAndTheGamesRollsAreLeftAlone) {
  engine::Random::InitState(42);
  const engine::Random::State before = engine::Random::GetState();
  SkinIconRenderer icons(*m_gl.device);
  const std::optional<Image> first = icons.Render("skin.ember");
  const std::optional<Image> second = icons.Render("skin.ember");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->pixels, second->pixels);
  EXPECT_EQ(engine::Random::GetState(), before);
}

TEST_F(SkinIconRendererGlTest, RegisteringPutsTheRendersInPlaceOfTheCpuPictures) {
  Qel::ItemIcons::RegisterSkinIcons(*m_inventory);
  std::vector<std::shared_ptr<engine::Texture>> cpu;
  for (const std::string& id : m_skinIds) cpu.push_back(engine::TextureLibrary::Get(Qel::ItemIcons::IconName(id)));

  const SkinIconRenderer::Summary summary = SkinIconRenderer::RegisterSkinIcons(*m_inventory, m_gl.device);
  EXPECT_EQ(summary.drawn, static_cast<int>(m_skinIds.size()));
  EXPECT_EQ(summary.failed, 0);
  std::printf("skin icons: %d drawn in %.1f ms\n", summary.drawn, summary.milliseconds);

  const bool keep = std::getenv("ORBDREAM_KEEP_SCREENSHOTS") != nullptr;
  test_support::TempFolder folder("skin_icons");
  for (size_t i = 0; i < m_skinIds.size(); ++i) {
    const auto drawn = engine::TextureLibrary::Get(Qel::ItemIcons::IconName(m_skinIds[i]));
    ASSERT_NE(drawn->Pixels(), nullptr) << m_skinIds[i];
    ASSERT_NE(drawn, cpu[i]) << m_skinIds[i];
    EXPECT_GT(DifferingShare(*drawn->Pixels(), *cpu[i]->Pixels()), 0.05f) << m_skinIds[i];
    if (keep) {
      engine::SaveImagePng(*drawn->Pixels(), (folder / (m_skinIds[i] + ".render.png")).string());
      engine::SaveImagePng(*cpu[i]->Pixels(), (folder / (m_skinIds[i] + ".cpu.png")).string());
    }
  }
  if (keep) {
    folder.Keep();
    std::printf("skin icons written to %s\n", folder.Path().c_str());
  }
}

}  // namespace
