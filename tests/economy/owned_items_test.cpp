// The owned items: cleaning a saved list at load, acknowledgement, the lowest level of a class,
// owned custom data across saves, consuming and merging.
#include <gtest/gtest.h>

#include <vector>

#include "economy/inventory_custom_data.h"
#include "inventory_fixture.h"

namespace {

using inventory_test::CountLines;
using inventory_test::Device;
using Qel::AcknowledgeLevel;
using Qel::OwnedItem;

// Checks what happens to a player's owned items from load to save. Tests that start from a stored
// inventory splice SavedItem strings into a JSON list and put it in the Device's save before
// Start, because loading happens there. The others award items to a fresh inventory. The Device
// outlives the inventories it starts, so calling SaveItems and then Start again on the same Device
// shows what survived in the save. The acknowledgement cases need neither and work on a bare
// OwnedItem.
std::string SavedItem(const std::string& id, const std::string& itemClass, int uses, int ack) {
  return R"({"Id":")" + id + R"(","ItemClass":")" + itemClass + R"(","RemainingUses":)" + std::to_string(uses) +
         R"(,"ackLevel":)" + std::to_string(ack) + R"(,"customData":""})";
}

// Keeps the order of the owned list, so comparing with an expected vector also checks that
// cleaning does not reorder the items that stay.
std::vector<std::string> OwnedIds(const Inventory& inventory) {
  std::vector<std::string> ids;
  for (const auto& item : inventory.GetOwnedItems().GetItems()) ids.push_back(item->Id);
  return ids;
}

struct LoadCase {
  const char* name;
  std::vector<std::string> saved;  // stored items, in order
  std::vector<std::string> kept;   // ids after load, in order
  int duplicateErrors;
  int missingErrors;
};
// GoogleTest finds this by argument type and prints the case name on failure instead of the raw
// bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class InventoryOwnedItemsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(InventoryOwnedItemsLoad, DropsDuplicatesAndItemsTheCatalogLacks) {
  const LoadCase& c = GetParam();
  Device device;
  std::string items;
  // The comma goes in front of every item but the first, since items is empty only then; JSON
  // allows no trailing comma.
  for (const std::string& item : c.saved) items += (items.empty() ? "" : ",") + item;
  device.save.SetStringValue("inventory", R"({"Items":[)" + items + "]}");

  // The capture must exist before Start, because the errors are logged while the saved list is
  // loaded.
  engine::LogCapture capture;
  auto inventory = device.Start();
  EXPECT_EQ(OwnedIds(*inventory), c.kept);
  // One error is expected for each dropped copy, not for each id: three bonsai entries leave one
  // and log two.
  EXPECT_EQ(CountLines(capture, engine::LogLevel::Error, "has duplicates somehow! Removing."), c.duplicateErrors);
  EXPECT_EQ(CountLines(capture, engine::LogLevel::Error, "not found in catalog"), c.missingErrors);

  inventory->SaveItems();  // the dropped items are gone from the save too
  // A second inventory reads what SaveItems wrote. Had the dropped entries stayed in the save,
  // they would be dropped only in memory and return to be cleaned at each start.
  auto again = device.Start();
  EXPECT_EQ(OwnedIds(*again), c.kept);
}

// The first case compares ids alone, so it proves that one bonsai is left but not which;
// OfDuplicatesTheLastOneIsKept settles that by the item's values. In the second case "gone" and
// "old" each log one missing error, while coral, also a level, stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryOwnedItemsLoad,
    ::testing::Values(
        LoadCase{"ThreeCopiesKeepTheLast",
                 {SavedItem("skin.glow", "skin", 1, 3), SavedItem("bonsai", "level", 1, 0), SavedItem("bonsai", "level", 1, 1),
                  SavedItem("bonsai", "level", 1, 2)},
                 {"skin.glow", "bonsai"},
                 2,
                 0},
        LoadCase{"UnknownAndExcludedIdsAreRemoved",
                 {SavedItem("skin.glow", "skin", 1, 3), SavedItem("gone", "level", 1, 0), SavedItem("old", "level", 1, 0),
                  SavedItem("coral", "level", 1, 0)},
                 {"skin.glow", "coral"},
                 0,
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The two copies differ in both uses (4 and 9) and level (0 and 2), so reading 9 and USED shows
// that the later entry survived whole, not a mix of the two.
TEST(InventoryOwnedItems, OfDuplicatesTheLastOneIsKept) {
  Device device;
  device.save.SetStringValue("inventory", R"({"Items":[)" + SavedItem("charm", "powerup", 4, 0) + "," +
                                              SavedItem("charm", "powerup", 9, 2) + "]}");
  auto inventory = device.Start();
  const OwnedItem* charm = inventory->GetOwnedItemById("charm");
  ASSERT_NE(charm, nullptr);
  EXPECT_EQ(charm->RemainingUses, 9);
  EXPECT_EQ(charm->GetAckLevel(), AcknowledgeLevel::USED);
  // The save holds only the id, so the link to the catalog entry has to be made again during load.
  EXPECT_EQ(charm->GetCatalogItem(), inventory->GetCatalogItemById("charm"));
}

struct AckCase {
  AcknowledgeLevel from;
  AcknowledgeLevel asked;
  bool changed;
  AcknowledgeLevel after;
};
void PrintTo(const AckCase& c, std::ostream* os) {
  // Indexed by the enum's numeric value, so the names must stay in the enum's order and a new
  // level needs its name here.
  const char* names[] = {"NONE", "SEEN", "USED", "EQUIPPED"};
  *os << std::boolalpha << "from " << names[static_cast<int>(c.from)] << ", asked " << names[static_cast<int>(c.asked)]
      << " -> changed " << c.changed << ", now " << names[static_cast<int>(c.after)];
}

class InventoryAcknowledge : public ::testing::TestWithParam<AckCase> {};

TEST_P(InventoryAcknowledge, LevelsOnlyRise) {
  OwnedItem item;
  // SetAckLevel sets the starting level directly; Acknowledge could not serve for that, as it
  // refuses to lower a level.
  item.SetAckLevel(GetParam().from);
  EXPECT_EQ(item.Acknowledge(GetParam().asked), GetParam().changed);
  EXPECT_EQ(item.GetAckLevel(), GetParam().after);
}

// Covers a lower request, a rise by one, an equal request and a rise that skips a level. An equal
// request counts as no change, so Acknowledge returns false for it.
INSTANTIATE_TEST_SUITE_P(Cases, InventoryAcknowledge,
                         ::testing::Values(AckCase{AcknowledgeLevel::EQUIPPED, AcknowledgeLevel::SEEN, false, AcknowledgeLevel::EQUIPPED},
                                           AckCase{AcknowledgeLevel::NONE, AcknowledgeLevel::SEEN, true, AcknowledgeLevel::SEEN},
                                           AckCase{AcknowledgeLevel::USED, AcknowledgeLevel::USED, false, AcknowledgeLevel::USED},
                                           AckCase{AcknowledgeLevel::SEEN, AcknowledgeLevel::EQUIPPED, true, AcknowledgeLevel::EQUIPPED}));

TEST(InventoryOwnedItems, LowestAckLevelIsEquippedWhenNothingIsOwned) {
  Device device;
  auto inventory = device.Start();
  // With no item of the class the answer is the highest level, so an empty class never looks as if
  // it held something unseen. A class name that no item has, such as "gadget", gives the same.
  EXPECT_EQ(inventory->GetLowestItemAck("level"), AcknowledgeLevel::EQUIPPED);
  EXPECT_EQ(inventory->GetLowestItemAck("gadget"), AcknowledgeLevel::EQUIPPED);
  EXPECT_EQ(inventory->GetLowestItemAck(), AcknowledgeLevel::EQUIPPED);  // only the equipped default skin

  // Bonsai is raised to SEEN and coral stays at NONE, so the minimum for "level" is NONE. The skin
  // class is untouched, and the call without a class takes the minimum over both.
  inventory->AwardItem("bonsai", 1)->Acknowledge(AcknowledgeLevel::SEEN);
  inventory->AwardItem("coral", 1);
  EXPECT_EQ(inventory->GetLowestItemAck("level"), AcknowledgeLevel::NONE);
  EXPECT_EQ(inventory->GetLowestItemAck("skin"), AcknowledgeLevel::EQUIPPED);
  EXPECT_EQ(inventory->GetLowestItemAck(), AcknowledgeLevel::NONE);
}

TEST(InventoryOwnedItems, LevelCustomDataIsEmptyUntilReadBack) {
  Device device;
  auto inventory = device.Start();
  inventory->AwardItem("bonsai", 1);
  inventory->SaveItems();
  // The match is on exact text, so it also fixes the order of the keys and the absence of spaces
  // in the save.
  EXPECT_NE(device.Stored("inventory").find(R"("Id":"bonsai","ItemClass":"level","RemainingUses":1,"ackLevel":0,"customData":"")"),
            std::string::npos)
      << device.Stored("inventory");

  auto reloaded = device.Start();
  reloaded->SaveItems();
  // Custom data is stored as a JSON string inside the JSON, hence the escaped quotes. Loading the
  // empty string and saving again turns it into a zeroed record.
  EXPECT_NE(device.Stored("inventory").find(R"("Id":"bonsai","ItemClass":"level","RemainingUses":1,"ackLevel":0,)"
                                            R"("customData":"{\"best\":0,\"total\":0}")"),
            std::string::npos)
      << device.Stored("inventory");
}

TEST(InventoryOwnedItems, ScoresReachTheSave) {
  Device device;
  auto inventory = device.Start();
  OwnedItem* bonsai = inventory->AwardItem("bonsai", 1);
  using OwnedLevel = Qel::InventoryOwnedCustomData::Level;
  // Starting at -1, a value no play could leave here, shows whether UpdateScore really wrote its
  // outputs.
  int prevBest = -1, prevTotal = -1;
  Qel::InventoryOwnedCustomData::GetCustomData<OwnedLevel>(bonsai)->UpdateScore(120, prevBest, prevTotal);
  // The outputs report the state before this play: best 120 and one play. The lower score of 80
  // leaves the best at 120 but still raises the total to 2.
  Qel::InventoryOwnedCustomData::GetCustomData<OwnedLevel>(bonsai)->UpdateScore(80, prevBest, prevTotal);
  EXPECT_EQ(prevBest, 120);
  EXPECT_EQ(prevTotal, 1);
  inventory->SaveItems();

  auto reloaded = device.Start();
  const auto* data = Qel::InventoryOwnedCustomData::GetCustomData<OwnedLevel>(reloaded->GetOwnedItemById("bonsai"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->BestScore(), 120);
  EXPECT_EQ(data->TotalPlays(), 2);
  // Asking for level data on an item of another class yields null, so callers have to check the
  // pointer.
  EXPECT_EQ(Qel::InventoryOwnedCustomData::GetCustomData<OwnedLevel>(reloaded->GetOwnedItemById("skin.glow")), nullptr);
}

TEST(InventoryOwnedItems, ConsumingTheLastUseRemovesTheItemEverywhere) {
  Device device;
  auto inventory = device.Start();
  inventory->AwardItem("charm", 3);
  inventory->ConsumeItem("charm", 2);
  EXPECT_EQ(inventory->GetOwnedItemById("charm")->RemainingUses, 1);
  // Only one use is left and five are asked for; the item is removed rather than left with a
  // negative count.
  inventory->ConsumeItem("charm", 5);
  EXPECT_FALSE(inventory->IsUnlocked("charm"));
  EXPECT_TRUE(inventory->GetOwnedItemsByClass("powerup").empty());
  EXPECT_EQ(device.Stored("inventory").find("charm"), std::string::npos);  // ConsumeItem saves

  engine::LogCapture capture;
  EXPECT_EQ(inventory->GetRandomOwned("powerup"), nullptr);  // the class list is empty now
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "GetRandomItemInClass nothing in class powerup"));
}

TEST(InventoryOwnedItems, MergeTakesHigherCountsAndLevelsAndAddsKnownItems) {
  Device device;
  auto inventory = device.Start();
  inventory->AwardItem("charm", 2);
  // The "gone" entry has no RemainingUses or ackLevel, so parsing must accept items that lack
  // them.
  Qel::OwnedItems remote = nlohmann::json::parse(R"({"Items":[
      {"Id":"charm","ItemClass":"powerup","RemainingUses":7,"ackLevel":1},
      {"Id":"skin.glow","ItemClass":"skin","RemainingUses":4,"ackLevel":0},
      {"Id":"coral","ItemClass":"level","RemainingUses":1,"ackLevel":0},
      {"Id":"gone","ItemClass":"level"}]})")
                               .get<Qel::OwnedItems>();
  // Charm adds just one to the result although both its count (2 to 7) and its level rise. The
  // skin adds nothing, and "gone" is skipped because the catalog passed in does not list it.
  EXPECT_EQ(inventory->GetOwnedItems().Merge(remote, inventory->GetCatalog()), 2);  // charm's count, coral added
  EXPECT_EQ(inventory->GetOwnedItemById("charm")->RemainingUses, 7);
  EXPECT_EQ(inventory->GetOwnedItemById("charm")->GetAckLevel(), AcknowledgeLevel::SEEN);
  EXPECT_EQ(inventory->GetOwnedItemById("skin.glow")->RemainingUses, 1);  // not stackable
  EXPECT_EQ(inventory->GetOwnedItemById("skin.glow")->GetAckLevel(), AcknowledgeLevel::EQUIPPED);
  EXPECT_TRUE(inventory->IsUnlocked("coral"));
  EXPECT_FALSE(inventory->IsUnlocked("gone"));
}

}  // namespace
