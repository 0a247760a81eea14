// What the game derives from a catalog entry: set ids, terms, item classes of equippable kinds and
// resource names, with the content errors of a wrong class or a missing asset.
#include <gtest/gtest.h>

#include <stdexcept>

#include "economy/inventory_item_extensions.h"
#include "engine/render/procedural_images.h"
#include "engine/render/texture_library.h"
#include "inventory_fixture.h"

namespace {

using inventory_test::Device;
using inventory_test::ScratchAssets;

// Checks the texts and resource names derived from catalog entries, and the errors raised for a
// wrong class or a missing asset. The fixture points the asset root at an empty scratch folder and
// starts an inventory from the small authored catalog, so an asset is missing unless a test writes
// or registers it. Entry looks up the catalog entry to pass in, and ErrorOf turns a raised
// exception into its message, so success and failure are compared the same way. InventoryResources
// runs the same fixture over a table of cases.
class InventoryItemExtensionsTest : public ::testing::Test {
 protected:
  const Qel::CatalogItemDefinition* Entry(const char* id) { return m_inventory->GetCatalogItemById(id); }
  // The message of the error `call` raises, or "" when it raises none.
  template <typename F>
  static std::string ErrorOf(F call) {
    try {
      call();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  ScratchAssets m_assets;
  Device m_device;
  // Must stay below m_device: the initialiser calls Start on it, and the inventory is given a
  // pointer to its save. Members are destroyed in reverse order, so the inventory goes first.
  std::unique_ptr<Inventory> m_inventory = m_device.Start();
};

TEST_F(InventoryItemExtensionsTest, SetIdsAndTerms) {
  EXPECT_EQ(InventoryItemExtensions::GetSetId(Entry("coral")), "ocean");
  // An empty set, an entry with no custom data and a null entry all give "" rather than an error.
  EXPECT_EQ(InventoryItemExtensions::GetSetId(Entry("skin.glow")), "");
  EXPECT_EQ(InventoryItemExtensions::GetSetId(Entry("charm")), "");
  EXPECT_EQ(InventoryItemExtensions::GetSetId(nullptr), "");
  EXPECT_EQ(InventoryItemExtensions::GetLevelNameTerm(Entry("coral")), "LEVEL/CORAL");
  EXPECT_EQ(InventoryItemExtensions::GetLevelIntroTerm(Entry("coral")), "INTRO/CORAL");
  // A term is built only for levels; a skin gives an empty text.
  EXPECT_EQ(InventoryItemExtensions::GetLevelNameTerm(Entry("skin.glow")), "");
}

TEST_F(InventoryItemExtensionsTest, EquippableKindsHaveItemClasses) {
  EXPECT_EQ(InventoryItemExtensions::ToItemClass(PlayerEquippables::SKIN), "skin");
  EXPECT_EQ(InventoryItemExtensions::ToItemClass(PlayerEquippables::THEME), "theme");
  // TOTAL has no item class, and asking for one raises an error instead of returning an empty
  // text.
  EXPECT_EQ(ErrorOf([] { InventoryItemExtensions::ToItemClass(PlayerEquippables::TOTAL); }),
            "Equippables.ToItemClass Invalid Conversion");
}

struct ResourceCase {
  const char* name;
  const char* id;
  bool skinLoader;
  const char* error;  // "" when the asset name is given
};
void PrintTo(const ResourceCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface, since the base fixture already derives from ::testing::Test
// and TestWithParam would bring in a second copy of it.
class InventoryResources : public InventoryItemExtensionsTest, public ::testing::WithParamInterface<ResourceCase> {};

TEST_P(InventoryResources, NamesTheAssetOrRaisesTheContentError) {
  // Only these two assets exist. coral and skin.tide are in the catalog but have no file, which
  // makes them the missing cases.
  m_assets.Write("Levels/bonsai", "{}");
  m_assets.Write("PlayerSkins/skin.glow", "{}");
  const ResourceCase& c = GetParam();
  const auto* entry = Entry(c.id);
  std::string name;
  const std::string error = ErrorOf([&] {
    name = c.skinLoader ? InventoryItemExtensions::LoadSkinResource(entry) : InventoryItemExtensions::LoadLevelResource(entry);
  });
  EXPECT_EQ(error, c.error);
  // name is assigned only when the loader returns, so it is checked only in the cases without an
  // error.
  if (!*c.error) {
    EXPECT_EQ(name, std::string(c.skinLoader ? "PlayerSkins/" : "Levels/") + c.id);
  }
}

// The two wrong-class entries also have no asset in the other loader's folder, yet the class error
// is expected, so the class has to be checked before the asset.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryResources,
    ::testing::Values(ResourceCase{"Level", "bonsai", false, ""},
                      ResourceCase{"MissingLevel", "coral", false, "Level coral Not Found at Levels"},
                      ResourceCase{"SkinAsLevel", "skin.glow", false,
                                   "LoadLevelResource: Item skin.glow needs to be a level class item. Was skin"},
                      ResourceCase{"Skin", "skin.glow", true, ""},
                      ResourceCase{"MissingSkin", "skin.tide", true, "Level skin.tide Not Found at PlayerSkins/skin.tide"},
                      ResourceCase{"LevelAsSkin", "bonsai", true,
                                   "LoadSkinResource: Item bonsai needs to be a skin class item. Was level"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InventoryItemExtensionsTest, ThumbnailsFallBackAndIconsNeedTheirAsset) {
  // Thumbnail names capitalise the id, coral becoming Coral, while icon names use the id as it
  // stands.
  m_assets.Write("Thumbnails/Coral", "{}");
  m_assets.Write("ItemIcons/skin.glow", "{}");
  EXPECT_EQ(InventoryItemExtensions::LoadLevelThumbnail(Entry("coral")), "Thumbnails/Coral");
  // The default name comes back although no such file was written here. An entry that is not a
  // level gets no thumbnail name at all.
  EXPECT_EQ(InventoryItemExtensions::LoadLevelThumbnail(Entry("bonsai")), "Thumbnails/default");
  EXPECT_EQ(InventoryItemExtensions::LoadLevelThumbnail(Entry("skin.glow")), std::nullopt);
  EXPECT_EQ(InventoryItemExtensions::LoadItemIcon(Entry("skin.glow")), "ItemIcons/skin.glow");
  // Has to be checked before the registration below, which changes the answer for this same entry.
  EXPECT_EQ(InventoryItemExtensions::LoadItemIcon(Entry("skin.tide")), std::nullopt);
  EXPECT_EQ(InventoryItemExtensions::LoadItemIcon(Entry("bonsai")), std::nullopt);
  // An icon the game draws itself counts as well.
  engine::TextureLibrary::Register("ItemIcons/skin.tide", [] { return engine::ProceduralImages::Disc(8); });
  EXPECT_EQ(InventoryItemExtensions::LoadItemIcon(Entry("skin.tide")), "ItemIcons/skin.tide");
  // So does a thumbnail drawn from the level.
  engine::TextureLibrary::Register("Thumbnails/Bonsai", [] { return engine::ProceduralImages::Disc(8); });
  EXPECT_EQ(InventoryItemExtensions::LoadLevelThumbnail(Entry("bonsai")), "Thumbnails/Bonsai");
}

}  // namespace
