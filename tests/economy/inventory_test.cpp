// The game's inventory: first start and the default skin, equipping, the stored texts, unreadable
// saves, reading the authored asset, and the set and catalog queries.
#include <gtest/gtest.h>

#include <vector>

#include "inventory_fixture.h"

namespace {

using inventory_test::Device;
using inventory_test::FixtureJson;
using Qel::AcknowledgeLevel;
using Qel::CatalogItemSpan;
using Qel::OwnedItem;

// Runs the inventory from first start through equipping, saving and loading to its set and catalog
// queries. Tests start it on a Device; those about persistence start another on the same Device or
// read the stored text, and the asset tests go through Inventory::Load and a scratch asset folder
// instead. Bad saves are expected to be logged and replaced by defaults, whereas a bad asset must
// raise an error. Ids reduces a query result to its ids, so one comparison covers both content and
// order.
std::vector<std::string> Ids(CatalogItemSpan items) {
  std::vector<std::string> ids;
  for (const auto* item : items) ids.push_back(item->Id);
  return ids;
}

// Views the list's own storage as a span for the length of the call, so both kinds of result share
// one conversion.
std::vector<std::string> Ids(const Qel::CatalogItemList& items) { return Ids(CatalogItemSpan(items.data(), items.size())); }

TEST(InventoryFirstStart, TheDefaultSkinIsOwnedAndEquippedOnce) {
  Device device;
  auto inventory = device.Start();
  const OwnedItem* glow = inventory->GetOwnedItemById("skin.glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->GetAckLevel(), AcknowledgeLevel::EQUIPPED);
  EXPECT_EQ(inventory->GetEquippedItemInSet("skin"), glow);
  // This returns the catalog entry, not the owned item that GetEquippedItemInSet gives.
  EXPECT_EQ(inventory->GetDefaultEquippable(PlayerEquippables::SKIN), inventory->GetCatalogItemById("skin.glow"));
  EXPECT_EQ(inventory->GetDefaultEquippable(PlayerEquippables::THEME), nullptr);
  EXPECT_EQ(inventory->NumStartingItems(), 1);
  EXPECT_FALSE(device.save.HasKey("inventory"));  // it reaches the save with the next save

  // USED is a mark that a first start would not leave. If the next start gave the skin again, it
  // would read EQUIPPED and the last check would fail.
  inventory->GetOwnedItemById("skin.glow")->SetAckLevel(AcknowledgeLevel::USED);
  inventory->Save();
  // Destroyed before the next start, so the later inventory depends on the store alone.
  inventory.reset();
  auto later = device.Start();
  EXPECT_EQ(later->GetNumOwnedSkins(), 1);
  EXPECT_EQ(later->GetOwnedItemById("skin.glow")->GetAckLevel(), AcknowledgeLevel::USED);  // not given again
}

TEST(InventoryFirstStart, ACatalogWithoutADefaultSkinSaysSo) {
  nlohmann::json authored = FixtureJson();
  // Takes the DEFAULT mark from the only skin that has it, giving it the same dist as skin.tide.
  for (auto& entry : authored["m_catalog"]["Catalog"])
    if (entry["Id"] == "skin.glow") entry["CustomData"]["dist"] = 1;
  Device device;
  engine::LogCapture capture;
  auto inventory = device.Start(authored);
  // The gap is logged and the start still completes, with no skin equipped.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Player Equippable SKIN has no default item."));
  EXPECT_EQ(inventory->GetDefaultEquippable(PlayerEquippables::SKIN), nullptr);
  EXPECT_EQ(inventory->GetEquippedItemInSet("skin"), nullptr);
}

TEST(InventoryEquip, OneItemPerClassIsEquippedAndBothAreWrittenAtOnce) {
  Device device;
  auto inventory = device.Start();
  OwnedItem* tide = inventory->AwardItem("skin.tide", 1);
  // Equipping moves the skin worn before down to USED in the same call, which keeps one equipped
  // item per class.
  inventory->EquipOwnedItem(tide);
  EXPECT_EQ(inventory->GetOwnedItemById("skin.glow")->GetAckLevel(), AcknowledgeLevel::USED);
  EXPECT_EQ(tide->GetAckLevel(), AcknowledgeLevel::EQUIPPED);
  EXPECT_EQ(inventory->GetEquippedItemInSet("skin"), tide);

  auto reloaded = device.Start();  // no explicit save: equipping wrote it
  EXPECT_EQ(reloaded->GetOwnedItemById("skin.glow")->GetAckLevel(), AcknowledgeLevel::USED);
  EXPECT_EQ(reloaded->GetOwnedItemById("skin.tide")->GetAckLevel(), AcknowledgeLevel::EQUIPPED);
}

TEST(InventorySaves, TheOwnedItemsTextHasItsMembersInOrderAndComesBackIdentical) {
  Device device;
  auto inventory = device.Start();
  // The amount 3 ends up in RemainingUses and SEEN is stored as 1, while the equipped skin is
  // stored as 3.
  inventory->AwardItem("charm", 3)->Acknowledge(AcknowledgeLevel::SEEN);
  inventory->Save();
  // The whole text is compared, so a change in member order fails here as well as a change in
  // value.
  EXPECT_EQ(device.Stored("inventory"),
            R"({"Items":[{"Id":"skin.glow","ItemClass":"skin","RemainingUses":1,"ackLevel":3,"customData":""},)"
            R"({"Id":"charm","ItemClass":"powerup","RemainingUses":3,"ackLevel":1,"customData":""}]})");

  device.Start()->Save();  // read back, the skin's record decodes to its (empty) owned data
  const std::string second = device.Stored("inventory");
  EXPECT_EQ(second, R"({"Items":[{"Id":"skin.glow","ItemClass":"skin","RemainingUses":1,"ackLevel":3,"customData":"{}"},)"
                    R"({"Id":"charm","ItemClass":"powerup","RemainingUses":3,"ackLevel":1,"customData":""}]})");
  // The first reload turned the skin's customData from "" into "{}". This further round shows the
  // text has settled and does not grow or change with each start.
  device.Start()->Save();
  EXPECT_EQ(device.Stored("inventory"), second);
}

// key is the record to spoil, text its stored content, and error a part of the message expected in
// the log.
struct BadSaveCase {
  const char* key;
  const char* text;
  const char* error;
};
void PrintTo(const BadSaveCase& c, std::ostream* os) { *os << c.key << " = " << c.text; }

class InventoryBadSaves : public ::testing::TestWithParam<BadSaveCase> {};

TEST_P(InventoryBadSaves, StartFromDefaultsWithTheErrorLogged) {
  Device device;
  device.save.SetStringValue(GetParam().key, GetParam().text);
  // Opened before the start, since the records are read during it.
  engine::LogCapture capture;
  auto inventory = device.Start();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, GetParam().error)) << GetParam().text;
  // Only one record is spoiled and the others are absent, so all three currencies must show their
  // first-start amounts.
  EXPECT_EQ(inventory->GetCurrency("pr"), 25);
  EXPECT_EQ(inventory->GetCurrency("en"), 5);
  EXPECT_EQ(inventory->GetCurrency("st"), 220);
  EXPECT_EQ(inventory->GetOwnedItems().GetItems().size(), 1u);  // only the default skin
}

// The cases go from text that is not JSON, through valid JSON of the wrong shape, to a wrong type
// inside one member. The item with "many" uses causes the whole list to be refused, and the last
// record lacks its closing brace.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryBadSaves,
    ::testing::Values(BadSaveCase{"inventory", "not json", "Saved state \"inventory\" could not be read"},
                      BadSaveCase{"inventory", R"({"Items": 3})", "Saved state \"inventory\" could not be read"},
                      BadSaveCase{"inventory", R"({"Items":[{"Id":"bonsai","RemainingUses":"many"}]})",
                                  "Saved state \"inventory\" could not be read"},
                      BadSaveCase{"pr", "[1, 2]", "Saved currency \"pr\" could not be read"},
                      BadSaveCase{"en", R"({"serverBal": "five"})", "Saved currency \"en\" could not be read"},
                      BadSaveCase{"st", R"({"serverBal": 3)", "Saved currency \"st\" could not be read"}));

// Inventory::Load finds its asset by name under the asset root, so these tests need the root moved
// to the scratch folder.
class InventoryAsset : public ::testing::Test {
 protected:
  inventory_test::ScratchAssets m_assets;
};

TEST_F(InventoryAsset, LoadsTheAuthoredCatalog) {
  m_assets.Write("inventory", FixtureJson().dump());
  Device device;
  auto inventory = Inventory::Load("inventory", &device.save);
  ASSERT_NE(inventory, nullptr);
  // The catalog keeps the excluded entry "old", so the count equals the authored length even
  // though level queries leave that entry out.
  EXPECT_EQ(inventory->GetCatalog().Count(), FixtureJson()["m_catalog"]["Catalog"].size());
  EXPECT_TRUE(inventory->IsUnlocked("skin.glow"));  // Init ran
  EXPECT_EQ(inventory->GetCurrencyIcon("pr"), "CurrencyIcons/gem");
  // A currency with no authored icon gives no value rather than an error.
  EXPECT_EQ(inventory->GetCurrencyIcon("st"), std::nullopt);
  const ItemSet* forest = inventory->GetLevelSet("forest");
  ASSERT_NE(forest, nullptr);
  EXPECT_EQ(forest->Icon(), "ZoneIcons/forest");
  EXPECT_EQ(forest->Thread(), "Threads/forest");
  EXPECT_FLOAT_EQ(forest->IconColor().a, 0.8f);
  EXPECT_FLOAT_EQ(inventory->GetLevelSet("ocean")->IconColor().r, 1.0f);  // white when not authored
}

struct BadAssetCase {
  const char* name;
  const char* text;  // null: no asset at all
};
void PrintTo(const BadAssetCase& c, std::ostream* os) { *os << c.name; }

class InventoryBadAsset : public InventoryAsset, public ::testing::WithParamInterface<BadAssetCase> {};

TEST_P(InventoryBadAsset, IsAConfigurationErrorNamingTheFile) {
  // The Missing case writes nothing, which leaves the scratch folder without the asset.
  if (GetParam().text) m_assets.Write("inventory", GetParam().text);
  Device device;
  try {
    Inventory::Load("inventory", &device.save);
    // Reached only when Load returns. An exception not derived from std::runtime_error is not
    // caught below and fails the test too.
    FAIL() << "no error for " << GetParam().name;
  } catch (const std::runtime_error& e) {
    // The message has to hold the full path of the file, so that whoever edits the content can
    // find it.
    EXPECT_NE(std::string(e.what()).find(m_assets.FileOf("inventory")), std::string::npos) << e.what();
  }
}

// NotAnObject is valid JSON with the wrong root. The later cases put the wrong type deeper, down
// to one entry's CustomData and a colour with two components where the fixture writes four.
INSTANTIATE_TEST_SUITE_P(Cases, InventoryBadAsset,
                         ::testing::Values(BadAssetCase{"Missing", nullptr}, BadAssetCase{"NotJson", "{\"m_catalog\": "},
                                           BadAssetCase{"NotAnObject", "[1, 2]"},
                                           BadAssetCase{"CatalogNotAList", R"({"m_catalog": {"Catalog": 4}})"},
                                           BadAssetCase{"EntryWithWrongTypes", R"({"m_catalog": {"Catalog": [{"Id": 7}]}})"},
                                           BadAssetCase{"CustomDataANumber", R"({"m_catalog": {"Catalog": [{"Id": "a", "CustomData": 3}]}})"},
                                           BadAssetCase{"ColourOfTwo", R"({"m_sets": [{"id": "a", "m_iconColor": [1, 1]}]})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InventoryCatalog, ADuplicatedIdKeepsTheFirstEntry) {
  nlohmann::json authored = FixtureJson();
  // The second bonsai is appended last and has another class, so it is easy to tell which entry
  // won.
  authored["m_catalog"]["Catalog"].push_back({{"Id", "bonsai"}, {"ItemClass", "skin"}});
  Device device;
  engine::LogCapture capture;
  auto inventory = device.Start(authored);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Catalog item bonsai is defined more than once; the later entry is ignored"));
  EXPECT_EQ(inventory->GetCatalogItemById("bonsai")->ItemClass, "level");
  // The ignored entry must stay out of the class lists too, or bonsai would appear among the
  // skins.
  EXPECT_EQ(Ids(*inventory->GetCatalogItemsByClass("skin")),
            (std::vector<std::string>{"skin.glow", "skin.ember", "skin.tide", "skin.prizeMachine"}));
}

TEST(InventoryCatalog, CustomDataReadsFromAnObjectOrAText) {
  Device device;
  auto inventory = device.Start();
  using Level = Qel::InventoryCatalogCustomData::Level;
  // acorn is authored with its custom data as a JSON text and bonsai with an object; both must
  // yield the same typed Level.
  const Level* acorn = Qel::InventoryCatalogCustomData::GetCustomData<Level>(inventory->GetCatalogItemById("acorn"));
  const Level* bonsai = Qel::InventoryCatalogCustomData::GetCustomData<Level>(inventory->GetCatalogItemById("bonsai"));
  ASSERT_NE(acorn, nullptr);
  ASSERT_NE(bonsai, nullptr);
  // The stored numbers map to enum values: dist 2 reads as RARE and size 1 as MEDIUM.
  EXPECT_EQ(acorn->dist, Qel::ItemDistribution::RARE);
  EXPECT_EQ(acorn->size, Qel::SizeCategory::MEDIUM);
  EXPECT_EQ(acorn->cardNumber, 2);
  EXPECT_EQ(bonsai->set, "forest");
  // Asking for a type that does not fit the item's class gives null, as does an entry that has no
  // custom data.
  EXPECT_EQ(Qel::InventoryCatalogCustomData::GetCustomData<Level>(inventory->GetCatalogItemById("skin.glow")), nullptr);
  EXPECT_EQ(inventory->GetCatalogItemById("charm")->CustomDataObject(), nullptr);

  nlohmann::ordered_json written = *inventory->GetCatalogItemById("acorn");
  // Custom data is written as a compact text, also for skin.tide, which was authored as an object.
  EXPECT_EQ(written["CustomData"], R"({"dist":2,"set":"forest","cardNumber":2,"size":1})");
  nlohmann::ordered_json skin = *inventory->GetCatalogItemById("skin.tide");
  EXPECT_EQ(skin["CustomData"], R"({"dist":1,"set":"","order":2})");
}

TEST(InventorySets, WinnableLevelsAreTheZonesNormalAndRareLevels) {
  Device device;
  auto inventory = device.Start();
  // secret, with dist 0, and the excluded old are both authored in forest but cannot be won, so
  // two of its four levels remain.
  EXPECT_EQ(Ids(inventory->GetLevelSet("forest")->WinnableItems()), (std::vector<std::string>{"bonsai", "acorn"}));
  EXPECT_EQ(Ids(inventory->GetLevelSet("ocean")->WinnableItems()), (std::vector<std::string>{"coral"}));
  EXPECT_TRUE(inventory->GetLevelSet("empty")->WinnableItems().empty());
  EXPECT_EQ(inventory->GetLevelSet("nowhere"), nullptr);
  // The order is the position in m_sets counted from 0, so ocean, the second set, gives 1. An
  // unknown set gives -1.
  EXPECT_EQ(inventory->GetLevelSetOrder("ocean"), 1);
  EXPECT_EQ(inventory->GetLevelSetOrder("nowhere"), -1);
}

TEST(InventorySets, FractionUnlockedAndOpenSets) {
  Device device;
  auto inventory = device.Start();
  const ItemSet& forest = *inventory->GetLevelSet("forest");
  EXPECT_FLOAT_EQ(forest.GetFractionUnlocked(*inventory), 0.0f);
  EXPECT_FALSE(inventory->IsSetOpen("level", "forest"));
  inventory->AwardItem("secret", 1);  // not winnable: the fraction does not move, the zone opens
  EXPECT_FLOAT_EQ(forest.GetFractionUnlocked(*inventory), 0.0f);
  // One owned level is enough to open a zone, even one that cannot be won.
  EXPECT_TRUE(inventory->IsSetOpen("level", "forest"));
  inventory->AwardItem("bonsai", 1);
  // forest has two winnable levels, so one owned gives 1 / 2 = 0.5.
  EXPECT_FLOAT_EQ(forest.GetFractionUnlocked(*inventory), 0.5f);
  inventory->AwardItem("acorn", 1);
  EXPECT_FLOAT_EQ(forest.GetFractionUnlocked(*inventory), 1.0f);
  // A set with nothing to win counts as complete, so the result is 1 and not a division by zero.
  EXPECT_FLOAT_EQ(inventory->GetLevelSet("empty")->GetFractionUnlocked(*inventory), 1.0f);
  EXPECT_FALSE(inventory->IsSetOpen("level", "ocean"));
}

TEST(InventoryQueries, SkinListsFollowTheSkinOrder) {
  Device device;
  auto inventory = device.Start();
  CatalogItemSpan skins;
  EXPECT_EQ(inventory->GetPlayerSkinItems(skins), 4);
  // Follows the authored order values 0 to 3. The catalog itself lists skin.tide, with order 2,
  // before skin.ember, with order 1.
  EXPECT_EQ(Ids(skins), (std::vector<std::string>{"skin.glow", "skin.ember", "skin.tide", "skin.prizeMachine"}));
  CatalogItemSpan winnable;
  // The comma operator fills the span before it is passed to Ids. The default skin and the one
  // with dist 0 are not winnable.
  EXPECT_EQ(Ids((inventory->GetWinnableSkins(winnable), winnable)), (std::vector<std::string>{"skin.ember", "skin.tide"}));
  inventory->AwardItem("skin.ember", 1);
  // Asked again because the earlier answer predates the award; an owned skin leaves the winnable
  // list.
  inventory->GetWinnableSkins(winnable);
  EXPECT_EQ(Ids(winnable), (std::vector<std::string>{"skin.tide"}));
}

TEST(InventoryQueries, LevelQueries) {
  Device device;
  auto inventory = device.Start();
  CatalogItemSpan result;
  inventory->GetLevelsInZone("forest", result);
  // Unlike WinnableItems, the zone query includes secret, but it still leaves out the excluded
  // level.
  EXPECT_EQ(Ids(result), (std::vector<std::string>{"bonsai", "acorn", "secret"}));
  inventory->GetLevelItemsByDistro(Qel::ItemDistribution::RARE, result);
  // The result is replaced and not appended to, so one span can serve all the queries here.
  EXPECT_EQ(Ids(result), (std::vector<std::string>{"acorn"}));
  inventory->AwardItem("bonsai", 1);
  inventory->GetUnownedItems("level", result);
  // The answer keeps catalog order, and lost is listed although its set is not an authored zone.
  EXPECT_EQ(Ids(result), (std::vector<std::string>{"acorn", "coral", "secret", "lost"}));
  EXPECT_EQ(inventory->GetNumLevelsUnlocked(), 1);
  EXPECT_EQ(inventory->GetNumLevelsToUnlock(), 4);  // the excluded level does not count
  // Of the five levels that count, one is owned: 1 / 5 = 0.2.
  EXPECT_FLOAT_EQ(inventory->GetFractionOwned("level"), 0.2f);
  // A class with no catalog entries gives 0, the opposite of the empty set, which counts as fully
  // unlocked.
  EXPECT_FLOAT_EQ(inventory->GetFractionOwned("theme"), 0.0f);
  EXPECT_EQ(inventory->GetUnownedItems("theme", result), 0);
  // The cost is returned as text and matches the price of playLevel, 1 "en".
  EXPECT_EQ(inventory->GetLevelPlayCost(), "1");
}

TEST(InventoryQueries, RandomOwnedLevelsSkipManualSelectLevels) {
  Device device;
  auto inventory = device.Start();
  inventory->AwardItem("secret", 1);
  // The only owned level is MANUAL_SELECT, so there is nothing to draw from and the result is
  // null.
  EXPECT_EQ(inventory->GetRandomOwnedLevel(), nullptr);
  inventory->AwardItem("coral", 1);
  Qel::OwnedItemSpan levels;
  EXPECT_EQ(inventory->GetOwnedRandomSelectableLevels(levels), 1);
  // coral is the single candidate, which makes the random draw predictable enough to compare.
  EXPECT_EQ(inventory->GetRandomOwnedLevel(), inventory->GetOwnedItemById("coral"));

  engine::LogCapture capture;
  // A class with no entries gives null and logs an error rather than raising one.
  EXPECT_EQ(inventory->GetRandomFromCatalog("gadget"), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "GetRandomItemInClass nothing in class gadget"));
}

}  // namespace
