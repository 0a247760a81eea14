// Level thumbnails: blob pixels sit where the level's outlines project into the picture (on the CPU
// raster and, under Xvfb, on the GL device); every level gets its name, drawn at once on the device
// and on first use without one; and on the device the cache is taken on the next run and drawn again
// when the level file changes or the cached file is damaged. Set ORBDREAM_KEEP_SCREENSHOTS=1 to keep
// contact sheets of every thumbnail (the folder is printed).
#include "level/blobs/level_thumbnails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_save.h"
#include "economy/inventory.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/geom/closed_spline.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/null_render_device.h"
#include "engine/render/procedural_raster.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "level/blobs/blob.h"
#include "level/view/theme_textures.h"
#include "support/gl_window_rig.h"
#include "support/temp_folder.h"
#include "support/xvfb_display.h"

namespace {

namespace fs = std::filesystem;
using engine::Image;
using engine::Rgba;
using engine::Vec2;
using nlohmann::json;

// One blob of a level file, its outline in the thumbnail's pixels.
struct ProjectedBlob {
  // Closed outline in pixels, with y growing downwards from the top row, so it can be compared
  // directly with picture coordinates.
  std::vector<Vec2> outline;
  Rgba color;
};

// The level file read directly: each blob's spline through its points, placed at its position, in
// the square its authored bounds fill with the settings' margin (top row first, world y up).
std::vector<ProjectedBlob> ProjectLevel(const std::string& id, const LevelThumbnailSettings& settings) {
  // Works out the expected positions from the JSON alone, without asking the thumbnail code, so a
  // mistake in that code's camera cannot cancel itself out in the test.
  const json level = *engine::Resources::LoadJson("Levels/" + id);
  const json& lo = level["bounds"]["min"];
  const json& hi = level["bounds"]["max"];
  const float x0 = lo[0].get<float>(), y0 = lo[1].get<float>(), x1 = hi[0].get<float>(), y1 = hi[1].get<float>();
  // The longer side of the bounds decides the scale and the shorter one is centred. For bounds of
  // 8 by 4, a margin of 0.1 and 256 pixels, the side is 8 / 0.8 = 10 units and the scale 25.6
  // pixels a unit, which leaves 25.6 pixels free at each end of the long side.
  const float side = std::max(x1 - x0, y1 - y0) / (1.0f - 2.0f * settings.margin);
  // Top is the upper edge because world y points up. With bounds from (0, 0) to (8, 4) and a side
  // of 10, left is -1 and top is 7, so the centre (4, 2) lands on pixel (128, 128).
  const float left = 0.5f * (x0 + x1) - 0.5f * side, top = 0.5f * (y0 + y1) + 0.5f * side;
  const float scale = static_cast<float>(settings.pixels) / side;
  std::vector<ProjectedBlob> blobs;
  for (const json& b : level["blobs"]) {
    std::vector<Vec2> points;
    for (const json& p : b["points"]) points.push_back({p[0].get<float>(), p[1].get<float>()});
    const Vec2 at{b["position"][0].get<float>(), b["position"][1].get<float>()};
    ProjectedBlob blob;
    // Uses the blob's own default sampling angle and distance, so that the outline is cut into
    // segments with the same settings as the blob class defines and not with finer or coarser
    // ones.
    for (Vec2 p : engine::ClosedSpline(points).Polyline(Blob::DEFAULT_ANGLE, Blob::DEFAULT_DISTANCE))
      blob.outline.push_back({(p.x + at.x - left) * scale, (top - (p.y + at.y)) * scale});
    blob.color = {b["color"][0].get<float>(), b["color"][1].get<float>(), b["color"][2].get<float>(), 1.0f};
    blobs.push_back(std::move(blob));
  }
  return blobs;
}

// Tally of one picture. The inside and outside counts let the caller see that enough points were
// judged, since a check that met no points would also report nothing wrong. Only the first miss
// keeps its text, to keep failures short.
struct Samples {
  int inside = 0;
  int outside = 0;
  int wrong = 0;
  std::string firstWrong;
};

// Every `step` pixels: a point deeper than `inner` pixels inside an outline must be blob (opaque, and
// brighter than the plate around it), a point farther than `outer` from every outline must not be (the
// plate lets the background through). Points near the picture's rim are left out (the plate fades there).
Samples CheckPixels(const Image& picture, const std::vector<ProjectedBlob>& blobs, float inner, float outer) {
  Samples s;
  const int n = picture.width;
  // For a 256-pixel picture the rim is 25, so samples run from 25 to 229 in steps of 4: 52 each
  // way, 2704 in all.
  const int rim = n / 10, step = 4;
  for (int y = rim; y < n - rim; y += step) {
    for (int x = rim; x < n - rim; x += step) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      // Starts huge, so with no blobs at all each sample counts as outside.
      float nearest = 1e30f;
      // The distance is negative inside an outline. Taking the smallest over the blobs treats them
      // as one joined shape, so a point inside any blob counts as inside.
      for (const ProjectedBlob& blob : blobs) nearest = std::min(nearest, engine::raster::PolygonSdf(p, blob.outline));
      const Rgba c = picture.ColorAt(x, y);
      const float brightest = std::max({c.r, c.g, c.b}) * c.a;
      std::string miss;
      // Points between the two limits are counted on neither side. Edge smoothing and glow make
      // pixels there neither clearly blob nor clearly plate.
      if (nearest < -inner) {
        ++s.inside;
        if (c.a < 0.98f || brightest < 0.3f) miss = "inside but alpha " + std::to_string(c.a);
      } else if (nearest > outer) {
        ++s.outside;
        if (c.a > 0.95f) miss = "outside but alpha " + std::to_string(c.a);
      }
      if (miss.empty()) continue;
      // The count goes up on each miss, but the comparison uses the value before the increase, so
      // the text is stored for the first one only.
      if (s.wrong++ == 0) s.firstWrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + miss;
    }
  }
  return s;
}

// Thumbnails side by side on black, eight to a row, for a developer to look at.
void WriteContactSheet(const std::vector<std::pair<std::string, Image>>& pictures, const fs::path& path) {
  if (pictures.empty()) return;
  // The cell size comes from the first picture, so the pictures must share one size. A wider one
  // would run over its neighbour's cell.
  const int n = pictures.front().second.width, gap = 8;
  const int columns = std::min(8, static_cast<int>(pictures.size()));
  // Rounds up so a part-filled row still gets space. Twenty pictures make 8 columns and 3 rows,
  // and at 256 pixels with gaps of 8 the sheet is 8 x 264 + 8 = 2120 pixels wide.
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  Image sheet(columns * (n + gap) + gap, rows * (n + gap) + gap);
  // Sets the fourth byte of each pixel, the alpha, so the gaps and unused cells come out as solid
  // black instead of transparent.
  for (size_t i = 3; i < sheet.pixels.size(); i += 4) sheet.pixels[i] = 255;
  for (size_t k = 0; k < pictures.size(); ++k) {
    const Image& picture = pictures[k].second;
    const int ox = gap + static_cast<int>(k % columns) * (n + gap),
              oy = gap + static_cast<int>(k / columns) * (n + gap);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const Rgba c = picture.ColorAt(x, y);
        // Multiplying by alpha lays the picture over black, and the result is written as opaque.
        sheet.SetColor(ox + x, oy + y, {c.r * c.a, c.g * c.a, c.b * c.a, 1.0f});
      }
  }
  engine::SaveImagePng(sheet, path.string());
}

// Only the variable's presence counts, so setting it to 0 also keeps the pictures.
bool KeepPictures() { return std::getenv("ORBDREAM_KEEP_SCREENSHOTS") != nullptr; }

class LevelThumbnailsTest : public ::testing::Test {
 protected:
  // The asset root is shared by the whole process. The old one is remembered here and put back in
  // TearDown, so later tests do not read from a folder that belonged to this one.
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    UseAssets(ORBDREAM_ASSET_DIR);
  }
  void TearDown() override {
    engine::TextureLibrary::Clear();
    engine::Resources::SetAssetRoot(m_previousRoot);
  }
  // Points everything at one asset folder, and can be called again for another. The root must
  // change first, because the inventory is loaded from it, and the library is cleared so that no
  // texture from the earlier folder stays registered. The asserts only leave this helper, not the
  // test that called it.
  void UseAssets(const fs::path& root) {
    engine::Resources::SetAssetRoot(root);
    engine::TextureLibrary::Clear();
    RegisterThemeTextures();
    m_inventory = Inventory::Load(Inventory::RESOURCE_NAME, &m_save);
    ASSERT_NE(m_inventory, nullptr);
    m_levelIds.clear();
    for (const Qel::CatalogItemDefinition* level : *m_inventory->GetCatalogItemsByClass(Inventory::ITEM_CLASS_LEVEL))
      m_levelIds.push_back(level->Id);
  }
  // The picture the library now has under a level's thumbnail name.
  static Image Registered(const std::string& id) {
    // For a thumbnail registered to be drawn on first use, this lookup is what causes the drawing.
    // A texture without pixels in memory gives an empty image, whose width then fails the size
    // checks.
    const auto texture = engine::TextureLibrary::Get(LevelThumbnails::ThumbnailName(id));
    return texture->Pixels() ? *texture->Pixels() : Image();
  }
  // Renders five levels by the chosen path and checks each against outlines computed from its
  // file. The limits are passed in because the device's glow needs a wider band than the CPU
  // raster.
  void ExpectOutlinesLand(LevelThumbnails& thumbnails, bool onDevice, float inner, float outer) {
    for (const char* name : {"bonsai", "tutorial", "radiance", "hush", "quasar"}) {
      const std::string id = name;
      const LevelThumbnailZone zone = LevelThumbnails::ZoneOf(m_inventory.get(), id);
      const std::optional<Image> picture =
          onDevice ? thumbnails.RenderOnDevice(id, zone) : thumbnails.RenderOnCpu(id, zone);
      ASSERT_TRUE(picture) << id;
      ASSERT_EQ(picture->width, thumbnails.Settings().pixels) << id;
      const Samples s = CheckPixels(*picture, ProjectLevel(id, thumbnails.Settings()), inner, outer);
      // Both kinds of sample must be plentiful. Otherwise an outline that missed the picture
      // completely could pass with no wrong points.
      EXPECT_GT(s.inside, 40) << id;
      EXPECT_GT(s.outside, 40) << id;
      EXPECT_EQ(s.wrong, 0) << id << ": first " << s.firstWrong;
    }
  }

  fs::path m_previousRoot;
  // Declared before the save that points to it, and the save before the inventory that is given
  // its address. Members are destroyed in reverse, so each outlives the one that uses it.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
  std::unique_ptr<Inventory> m_inventory;
  std::vector<std::string> m_levelIds;
};

TEST_F(LevelThumbnailsTest, OnTheCpuBlobPixelsSitWhereTheOutlinesProject) {
  LevelThumbnails thumbnails(nullptr);
  EXPECT_FALSE(thumbnails.CanRenderOnDevice());
  ExpectOutlinesLand(thumbnails, false, 1.5f, 1.5f);
}

// Registering must be cheap without a real device: the null device counts no draws, blits or
// clears, and each level file is only noted for later. The drawing happens in the lookups further
// down, where a width of 256 shows that a real picture came back.
TEST_F(LevelThumbnailsTest, WithoutADeviceEveryNameIsDrawnOnFirstUse) {
  test_support::TempFolder cache("thumbnail_cache_null");
  engine::NullRenderDevice device;
  const LevelThumbnails::Summary summary = LevelThumbnails::RegisterAll(*m_inventory, cache.Path().string(), &device);
  EXPECT_EQ(device.DrawCount() + device.BlitCount() + device.ClearCount(), 0);
  EXPECT_EQ(summary.drawnOnFirstUse, static_cast<int>(engine::Resources::List("Levels").size()));
  EXPECT_EQ(summary.drawnOnDevice + summary.fromCache + summary.cacheWrites + summary.failed, 0);
  std::printf("thumbnails without a device: %d registered in %.1f ms\n", summary.drawnOnFirstUse, summary.milliseconds);

  std::vector<std::string> ids = m_levelIds;
  ids.push_back("tutorial");
  for (const std::string& id : ids) EXPECT_EQ(Registered(id).width, 256) << id;
  // Two different levels must differ, which rules out both having fallen back to the same default
  // picture. The comparison after it ties the lazy picture to a direct CPU render, byte for byte.
  EXPECT_NE(Registered("bonsai").pixels, Registered("acorn").pixels);
  const LevelThumbnailZone zone = LevelThumbnails::ZoneOf(m_inventory.get(), "bonsai");
  EXPECT_EQ(Registered("bonsai").pixels, LevelThumbnails(nullptr).RenderOnCpu("bonsai", zone)->pixels);
  // Checked after the lookups, so it covers the pictures drawn on first use as well as the
  // registration itself.
  EXPECT_TRUE(fs::is_empty(cache.Path())) << "nothing is cached without a device";
}

TEST_F(LevelThumbnailsTest, TheFixedPicturesAreClearAtTheCornersAndTheLockIsWhiteToTint) {
  LevelThumbnails::RegisterAll(*m_inventory, "", nullptr);
  for (const char* name : {LevelThumbnails::LOCKED_LEVEL, LevelThumbnails::DEFAULT_THUMBNAIL}) {
    const auto texture = engine::TextureLibrary::Get(name);
    // An unknown name would return the placeholder, so this shows that the two fixed names were
    // really registered before their pixels are judged.
    ASSERT_NE(texture, engine::TextureLibrary::Placeholder()) << name;
    const Image& p = *texture->Pixels();
    EXPECT_LT(p.ColorAt(0, 0).a, 0.05f) << name;
    EXPECT_GT(p.ColorAt(p.width / 2, p.height / 2).a, 0.95f) << name;
  }
  const Image& locked = *engine::TextureLibrary::Get(LevelThumbnails::LOCKED_LEVEL)->Pixels();
  const Rgba middle = locked.ColorAt(locked.width / 2, locked.height / 2);
  // The smallest channel is close to 1, so all three are and the middle is white. Multiplying
  // white by a tint gives the tint itself.
  EXPECT_GT(std::min({middle.r, middle.g, middle.b}), 0.95f);
  EXPECT_EQ(LevelThumbnails::ThumbnailName("bonsai"), "Thumbnails/Bonsai");
}

TEST_F(LevelThumbnailsTest, ALevelThatDoesNotExistGetsNoPicture) {
  LevelThumbnails thumbnails(nullptr);
  engine::LogCapture log;
  EXPECT_FALSE(thumbnails.RenderOnCpu("noSuchLevel", {}).has_value());
  // This id leads from the Levels folder to the inventory file, which does exist. It holds no
  // level, so a file that merely opens is not enough to get a picture.
  EXPECT_FALSE(thumbnails.RenderOnCpu("../inventory", {}).has_value());
}

// Replaces the whole file. Binary mode keeps the bytes as given, and the temporary stream closes
// at the end of the statement, so the file is complete when the function returns.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A copy of the assets whose catalog and level folder hold only KEPT, so level files can be changed
// and each run is short.
class LevelThumbnailAssetsTest : public LevelThumbnailsTest {
 protected:
  static constexpr std::array<const char*, 3> KEPT = {"bonsai", "acorn", "coral"};

  // The base sets up with the full assets first, then everything is loaded again from the trimmed
  // copy. Level files and catalog entries are cut down to the same ids, so the counts of files and
  // of catalog levels agree in the tests.
  void SetUp() override {
    LevelThumbnailsTest::SetUp();
    fs::copy(ORBDREAM_ASSET_DIR, m_assets.Path(), fs::copy_options::recursive);
    const auto kept = [](const std::string& id) { return std::find(KEPT.begin(), KEPT.end(), id) != KEPT.end(); };
    for (const auto& entry : fs::directory_iterator(m_assets / "Levels"))
      if (!kept(entry.path().stem().string())) fs::remove(entry.path());
    json inventory = json::parse(ReadAll(m_assets / "inventory.json"));
    json& catalog = inventory["m_catalog"]["Catalog"];
    // Only entries of class level are removed. Other catalog items stay, so the rest of the
    // inventory loads as before.
    catalog.erase(std::remove_if(catalog.begin(), catalog.end(),
                                 [&](const json& e) { return e["ItemClass"] == "level" && !kept(e["Id"]); }),
                  catalog.end());
    WriteBytes(m_assets / "inventory.json", inventory.dump(1));
    UseAssets(m_assets.Path());
    ASSERT_EQ(m_levelIds.size(), KEPT.size());
  }
  fs::path LevelFile(const std::string& id) const { return m_assets / "Levels" / (id + ".json"); }
  // Bonsai with no blobs: a level the game refuses.
  void BreakBonsai() const { WriteBytes(LevelFile("bonsai"), R"({"id": "bonsai", "set": "forest", "blobs": []})"); }

  // Members go only after TearDown has run, so the asset root already points elsewhere when this
  // folder's object is destroyed.
  test_support::TempFolder m_assets{"thumbnail_assets"};
};

TEST_F(LevelThumbnailAssetsTest, WithoutADeviceABrokenLevelShowsTheDefaultPicture) {
  BreakBonsai();
  LevelThumbnails::RegisterAll(*m_inventory, "", nullptr);
  engine::LogCapture log;
  // This lookup is where the broken file is first drawn from, so the failure shows up here and not
  // during registration. The other level checks that one bad file does not affect its neighbours.
  EXPECT_EQ(Registered("bonsai").pixels, LevelThumbnails::DrawDefault(256).pixels);
  EXPECT_NE(Registered("acorn").pixels, LevelThumbnails::DrawDefault(256).pixels);
}

// On the GL device under Xvfb.
class LevelThumbnailsGlTest : public LevelThumbnailsTest {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    LevelThumbnailsTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_gl.Open(64, 64, &error)) << error;
  }
  void TearDown() override {
    m_gl.Close();
    LevelThumbnailsTest::TearDown();
  }

  test_support::GlWindowRig m_gl;
};

// The same check as on the CPU, but with a wider band left unjudged: from 2 pixels inside the
// outline to 6 outside it.
TEST_F(LevelThumbnailsGlTest, OnTheDeviceBlobPixelsSitWhereTheOutlinesProject) {
  LevelThumbnails thumbnails(m_gl.device);
  ASSERT_TRUE(thumbnails.CanRenderOnDevice());
  // The rims glow a few pixels past the outline.
  ExpectOutlinesLand(thumbnails, true, 2.0f, 6.0f);
}

TEST_F(LevelThumbnailsGlTest, EveryLevelIsDrawnOnceAndTakenFromTheCacheAfter) {
  test_support::TempFolder cache("thumbnail_cache_gl");
  const int levels = static_cast<int>(engine::Resources::List("Levels").size());
  const LevelThumbnails::Summary cold = LevelThumbnails::RegisterAll(*m_inventory, cache.Path().string(), m_gl.device);
  EXPECT_EQ(cold.drawnOnDevice, levels);
  EXPECT_EQ(cold.cacheWrites, levels);
  EXPECT_EQ(cold.fromCache + cold.drawnOnFirstUse + cold.failed, 0);
  std::vector<std::pair<std::string, Image>> drawn;
  // The pictures are copied now because the second run registers the names again. Without copies
  // there would be nothing from the first run left to compare.
  for (const std::string& id : m_levelIds) drawn.emplace_back(id, Registered(id));

  const LevelThumbnails::Summary warm = LevelThumbnails::RegisterAll(*m_inventory, cache.Path().string(), m_gl.device);
  EXPECT_EQ(warm.fromCache, levels);
  EXPECT_EQ(warm.drawnOnDevice + warm.cacheWrites + warm.failed, 0);
  // PNG loses nothing, so a picture read back from the cache must equal the drawn one exactly, not
  // just closely.
  for (const auto& [id, picture] : drawn) EXPECT_EQ(Registered(id).pixels, picture.pixels) << id;
  std::printf("thumbnails on the device: %d cold in %.1f ms, warm in %.1f ms\n", levels, cold.milliseconds,
              warm.milliseconds);

  if (KeepPictures()) {
    test_support::TempFolder sheets("thumbnail_sheets");
    // Marks the folder to be kept, so the sheets are still there to look at after the test ends.
    sheets.Keep();
    WriteContactSheet(drawn, sheets / "device.png");
    std::vector<std::pair<std::string, Image>> cpu, fixed;
    for (const std::string& id : m_levelIds)
      cpu.emplace_back(id, *LevelThumbnails(nullptr).RenderOnCpu(id, LevelThumbnails::ZoneOf(m_inventory.get(), id)));
    WriteContactSheet(cpu, sheets / "cpu.png");
    for (const char* name : {LevelThumbnails::LOCKED_LEVEL, LevelThumbnails::DEFAULT_THUMBNAIL})
      fixed.emplace_back(name, *engine::TextureLibrary::Get(name)->Pixels());
    WriteContactSheet(fixed, sheets / "fixed.png");
    std::printf("thumbnail sheets written to %s\n", sheets.Path().c_str());
  }
}

class LevelThumbnailCacheGlTest : public LevelThumbnailAssetsTest {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    LevelThumbnailAssetsTest::SetUp();
    std::string error;
    ASSERT_TRUE(m_gl.Open(64, 64, &error)) << error;
  }
  void TearDown() override {
    m_gl.Close();
    LevelThumbnailAssetsTest::TearDown();
  }
  // One registration pass over the same inventory, cache folder and device. Calling it repeatedly
  // acts like starting the game again, with only the files on disk changed in between.
  LevelThumbnails::Summary Run() {
    return LevelThumbnails::RegisterAll(*m_inventory, m_cache.Path().string(), m_gl.device);
  }
  fs::path CacheFile(const std::string& id) const { return m_cache / (id + ".png"); }

  test_support::GlWindowRig m_gl;
  test_support::TempFolder m_cache{"thumbnail_cache"};
};

// One change between two runs, and whether bonsai's picture should come out different.
struct Damage {
  const char* what;
  // Receives bonsai's level file, its cached picture and acorn's cached picture, and may change
  // any of them. Damage to the cache alone must lead back to identical pixels, while a changed
  // level must not.
  std::function<void(const fs::path& level, const fs::path& cached, const fs::path& other)> apply;
  bool pictureChanges;
};

TEST_F(LevelThumbnailCacheGlTest, AChangedLevelOrADamagedFileIsDrawnAgain) {
  const std::vector<Damage> damages = {
      {"the level's first blob turns red",
       [](const fs::path& level, const fs::path&, const fs::path&) {
         json j = json::parse(ReadAll(level));
         j["blobs"][0]["color"] = {1.0, 0.1, 0.1, 1.0};
         WriteBytes(level, j.dump(1));
       },
       true},
      {"garbage", [](const fs::path&, const fs::path& cached, const fs::path&) { WriteBytes(cached, "not a png"); },
       false},
      {"an empty file", [](const fs::path&, const fs::path& cached, const fs::path&) { WriteBytes(cached, ""); },
       false},
      {"cut in half",
       [](const fs::path&, const fs::path& cached, const fs::path&) {
         const std::string png = ReadAll(cached);
         WriteBytes(cached, png.substr(0, png.size() / 2));
       },
       false},
      {"one byte of the pixel data flipped",
       [](const fs::path&, const fs::path& cached, const fs::path&) {
         std::string png = ReadAll(cached);
         // Two thirds of the way in lies within the compressed image data, well past the header.
         // XOR with a value other than zero is certain to change the byte, and the file keeps its
         // length.
         png[png.size() * 2 / 3] = static_cast<char>(png[png.size() * 2 / 3] ^ 0x5a);
         WriteBytes(cached, png);
       },
       false},
      {"another level's picture in its place",
       [](const fs::path&, const fs::path& cached, const fs::path& other) {
         // The replacement is a perfectly valid picture, so being able to decode a file does not
         // prove that it belongs to this level.
         fs::copy_file(other, cached, fs::copy_options::overwrite_existing);
       },
       false},
  };
  const std::string original = ReadAll(LevelFile("bonsai"));
  const int levels = static_cast<int>(KEPT.size());
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Each case starts from the original level and an empty cache, so damage from one case cannot
    // carry over into the next.
    WriteBytes(LevelFile("bonsai"), original);
    fs::remove_all(m_cache.Path());
    EXPECT_EQ(Run().drawnOnDevice, levels);
    const Image before = Registered("bonsai");
    damage.apply(LevelFile("bonsai"), CacheFile("bonsai"), CacheFile("acorn"));

    engine::LogCapture log;
    const LevelThumbnails::Summary again = Run();
    // With three levels, the damaged one is drawn and written once while the other two still come
    // from the cache. A rule that threw away the whole cache would fail here.
    EXPECT_EQ(again.drawnOnDevice, 1);
    EXPECT_EQ(again.cacheWrites, 1);
    EXPECT_EQ(again.fromCache, levels - 1);
    EXPECT_EQ(Registered("bonsai").pixels != before.pixels, damage.pictureChanges);
    EXPECT_EQ(Run().fromCache, levels) << "the new picture is cached";
  }
}

TEST_F(LevelThumbnailCacheGlTest, AnUnwritableCacheFolderOnlyCostsTheCache) {
  // An ordinary file takes the place of the cache folder, so nothing can be stored beneath that
  // path. All three levels are still drawn, and the lost writes do not count as failures.
  WriteBytes(m_cache / "blocked", "a file where the folder should be");
  engine::LogCapture log;
  const LevelThumbnails::Summary summary =
      LevelThumbnails::RegisterAll(*m_inventory, (m_cache / "blocked").string(), m_gl.device);
  EXPECT_EQ(summary.drawnOnDevice, static_cast<int>(KEPT.size()));
  EXPECT_EQ(summary.cacheWrites + summary.failed, 0);
}

TEST_F(LevelThumbnailCacheGlTest, OnTheDeviceABrokenLevelShowsTheDefaultPicture) {
  BreakBonsai();
  engine::LogCapture log;
  const LevelThumbnails::Summary summary = Run();
  EXPECT_EQ(summary.failed, 1);
  // Two of the three pictures are written. The default picture shown for the broken level is not
  // cached, so it cannot be mistaken later for that level's own drawing.
  EXPECT_EQ(summary.cacheWrites, static_cast<int>(KEPT.size()) - 1);
  EXPECT_EQ(Registered("bonsai").pixels, LevelThumbnails::DrawDefault(256).pixels);
}

}  // namespace
