// Awards and bundles: use counts of stackable and single items, the award time and event, bundle
// contents (with faulty bundles), and catalog prices.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "inventory_fixture.h"

namespace {

using inventory_test::Device;
using Qel::OwnedItem;

struct AwardCase {
  const char* name;
  const char* id;
  std::vector<int> counts;    // one award per count
  std::vector<int> usesAfter; // RemainingUses after each award
};
// GoogleTest finds this by its name and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const AwardCase& c, std::ostream* os) { *os << c.name; }

class InventoryAwards : public ::testing::TestWithParam<AwardCase> {};

TEST_P(InventoryAwards, UseCountsFollowStackability) {
  const AwardCase& c = GetParam();
  Device device;
  auto inventory = device.Start();
  for (size_t i = 0; i < c.counts.size(); ++i) {
    OwnedItem* item = inventory->AwardItem(c.id, c.counts[i]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->RemainingUses, c.usesAfter[i]) << "award " << i;
    // The returned pointer must be the stored item itself, not a copy, also when the item was
    // owned before.
    EXPECT_EQ(item, inventory->GetOwnedItemById(c.id));
  }
  // With false the count is of items, not uses: charm with 5 uses still counts as 1. Repeated
  // awards must not add a second entry.
  EXPECT_EQ(inventory->GetOwnedItems().GetNumOwnedItemsByClass(inventory->GetCatalogItemById(c.id)->ItemClass, false), 1);
}

// charm adds up, 3 then 3 + 2 = 5. A single item ignores the count: a first award of 5 gives
// bonsai one use, and 4 more leave coral at 1.
INSTANTIATE_TEST_SUITE_P(Cases, InventoryAwards,
                         ::testing::Values(AwardCase{"StackableAddsUp", "charm", {3, 2}, {3, 5}},
                                           AwardCase{"NewSingleItemHasOneUse", "bonsai", {5}, {1}},
                                           AwardCase{"OwnedSingleItemStaysAtOne", "coral", {1, 4}, {1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored use counts: one below 0 is refused on load; counting up stops at the largest int.
TEST(InventoryAwards, StoredUseCountsAreKeptSane) {
  struct Case {
    int stored;
    int loaded;
    int afterAwardOf3;
    bool warned;
  };
  // -5 and INT_MIN load as 0, so an award of 3 gives 3 and not -2. INT_MAX - 1 is valid and loads
  // without a warning, but adding 3 would overflow, so the result stays at INT_MAX.
  const Case cases[] = {
      {4, 4, 7, false}, {-5, 0, 3, true}, {INT_MIN, 0, 3, true}, {INT_MAX - 1, INT_MAX - 1, INT_MAX, false}};
  for (const Case& c : cases) {
    Device device;
    // Written before Start, because the stored record is read while the inventory starts.
    device.save.SetStringValue("inventory", R"({"Items":[{"Id":"charm","ItemClass":"powerup","RemainingUses":)" +
                                                std::to_string(c.stored) + "}]}");
    engine::LogCapture capture;
    auto inventory = device.Start();
    EXPECT_EQ(inventory->GetOwnedItemById("charm")->RemainingUses, c.loaded) << c.stored;
    EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "Saved \"inventory\": charm.RemainingUses = " +
                                                              std::to_string(c.stored) + " is a negative count"),
              c.warned)
        << c.stored;
    inventory->AwardItem("charm", 3);
    EXPECT_EQ(inventory->GetOwnedItemById("charm")->RemainingUses, c.afterAwardOf3) << c.stored;
    // With true the uses are summed instead of the items, so this must equal charm's own count.
    EXPECT_EQ(inventory->GetOwnedItems().GetNumOwnedItemsByClass("powerup", true), c.afterAwardOf3) << c.stored;
  }
}

TEST(InventoryAwards, AnOwnedSingleItemStillStampsTheTimeAndRaisesTheEvent) {
  Device device;
  auto inventory = device.Start();
  std::vector<std::string> awarded;
  inventory->OnItemAwarded.Add([&](OwnedItem* item) { awarded.push_back(item->Id); });
  EXPECT_EQ(inventory->LastAwardedItemTimestamp(), 0);

  inventory->AwardItem("bonsai", 1);
  // Moves the clock between the awards, so the time checked below can come from the second one
  // alone.
  device.now = device.now.AddMinutes(3);
  inventory->AwardItem("bonsai", 1);
  EXPECT_EQ(inventory->GetOwnedItemById("bonsai")->RemainingUses, 1);
  EXPECT_EQ(inventory->LastAwardedItemTimestamp(), device.NowMillis());
  EXPECT_EQ(awarded, (std::vector<std::string>{"bonsai", "bonsai"}));
  EXPECT_TRUE(inventory->HasChangedSinceTimestamp(device.NowMillis() - 1));
  // The comparison is strict: an award at exactly the given time does not count as later, while
  // one a millisecond after it does.
  EXPECT_FALSE(inventory->HasChangedSinceTimestamp(device.NowMillis()));
}

TEST(InventoryAwards, AnUnknownIdChangesNothing) {
  Device device;
  auto inventory = device.Start();
  engine::LogCapture capture;
  EXPECT_EQ(inventory->AwardItem("skin.missing", 1), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "WinItem: item not defined in catalog skin.missing"));
  // Still 0, the value from before any award, so a failed award must not touch the time.
  EXPECT_EQ(inventory->LastAwardedItemTimestamp(), 0);
}

struct BundleCase {
  const char* name;
  const char* id;
  std::map<std::string, int> balances;   // after the award
  std::map<std::string, int> ownedUses;  // items given, with their uses
  std::vector<std::string> events;       // OnItemAwarded, in order
  const char* error;                     // an error that must be logged, or ""
};
void PrintTo(const BundleCase& c, std::ostream* os) { *os << c.name; }

class InventoryBundles : public ::testing::TestWithParam<BundleCase> {};

// A bundle is opened into its contents and never becomes an owned item, so AwardItem returns null
// even on success. A caller cannot take null from it as a sign of failure.
TEST_P(InventoryBundles, GiveTheirContentsButAreNotOwned) {
  const BundleCase& c = GetParam();
  Device device;
  auto inventory = device.Start();
  std::vector<std::string> events;
  inventory->OnItemAwarded.Add([&](OwnedItem* item) { events.push_back(item->Id); });

  // Starts after the inventory is up, so messages from loading do not count towards the errors
  // checked below.
  engine::LogCapture capture;
  EXPECT_EQ(inventory->AwardItem(c.id, 1), nullptr);
  // Checks the currencies named in the case and no others; bundle.short names none, so its
  // balances go unchecked.
  for (const auto& [code, balance] : c.balances) EXPECT_EQ(inventory->GetCurrency(code), balance) << code;
  for (const auto& [id, uses] : c.ownedUses) {
    ASSERT_TRUE(inventory->IsUnlocked(id)) << id;
    EXPECT_EQ(inventory->GetOwnedItemById(id)->RemainingUses, uses) << id;
  }
  EXPECT_EQ(events, c.events);
  EXPECT_FALSE(inventory->IsUnlocked(c.id));
  // Tests the first character, so "" means that no error at all may be logged, not merely that no
  // text was expected.
  if (*c.error) {
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.error));
  } else {
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
  }
}

// A faulty part does not undo the rest: bundle.broken still gives its energy and 2 charms.
// bundle.loop gives its contents once, shown by a single charm and a single event, and logs an
// error instead of going round forever. A missing amount counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryBundles,
    ::testing::Values(
        BundleCase{"TwoCurrenciesAndOneItem", "bundle.starter", {{"st", 320}, {"pr", 30}, {"en", 5}}, {{"skin.tide", 1}},
                   {"skin.tide"}, ""},
        BundleCase{"AnUnknownItemIsSkipped", "bundle.broken", {{"en", 6}}, {{"charm", 2}}, {"charm"},
                   "WinItem: item not defined in catalog skin.missing"},
        BundleCase{"ABundleInsideItselfIsOpenedOnce", "bundle.loop", {{"st", 221}}, {{"charm", 1}}, {"charm"},
                   "Bundle bundle.loop contains itself; it is not opened again"},
        BundleCase{"AMissingAmountGivesOne", "bundle.short", {}, {{"charm", 1}}, {"charm"},
                   "Bundle bundle.short has no amount for charm; giving 1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PriceCase {
  const char* id;
  const char* code;
  int price;
};
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.id << " in " << c.code << " -> " << c.price; }

class InventoryPrices : public ::testing::TestWithParam<PriceCase> {};

// A currency the item has no price in gives -1, which keeps it apart from a price of 0. Callers
// must check for it before subtracting or comparing.
TEST_P(InventoryPrices, AreThoseOfTheFirstEntryInTheCurrency) {
  Device device;
  auto inventory = device.Start();
  EXPECT_EQ(inventory->GetCatalogItemById(GetParam().id)->GetPrice(GetParam().code), GetParam().price);
}

INSTANTIATE_TEST_SUITE_P(Cases, InventoryPrices,
                         ::testing::Values(PriceCase{"gemOnly", "st", -1}, PriceCase{"gemOnly", "pr", 3},
                                           PriceCase{"rechargeEnergy", "en", -1}, PriceCase{"bonsai", "pr", -1}));

// gemOnly has its one price in "pr", so that is its main price and asking for "st" fails.
TEST(InventoryPrices, AnItemWithoutPricesHasNoMainPriceAndCannotBeAfforded) {
  Device device;
  auto inventory = device.Start();
  const auto* gemOnly = inventory->GetCatalogItemById("gemOnly");
  EXPECT_EQ(gemOnly->GetPrice().amount, 3);
  EXPECT_EQ(gemOnly->GetPrice().code, "pr");
  EXPECT_TRUE(inventory->CanAfford(*gemOnly));
  EXPECT_FALSE(inventory->CanAfford(*gemOnly, "st"));

  engine::LogCapture capture;
  const auto* bonsai = inventory->GetCatalogItemById("bonsai");
  // The code of a main price is optional, and its absence is how an item without prices is told
  // apart. CanAfford then answers false and logs an error, so a missing price is never taken as
  // free.
  EXPECT_FALSE(bonsai->GetPrice().code.has_value());
  EXPECT_FALSE(inventory->CanAfford(*bonsai));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Price for bonsai not defined"));
}

TEST(InventoryPrices, KindsOfPriceAndBundle) {
  Device device;
  auto inventory = device.Start();
  EXPECT_TRUE(inventory->GetCatalogItemById("free")->IsFree());
  EXPECT_FALSE(inventory->GetCatalogItemById("gemOnly")->IsFree());
  EXPECT_TRUE(inventory->GetCatalogItemById("gem.pack")->IsRealMoneyPurchase());
  EXPECT_FALSE(inventory->GetCatalogItemById("rechargeEnergy")->IsRealMoneyPurchase());
  EXPECT_TRUE(inventory->GetCatalogItemById("rechargeEnergy")->IsBundle());
  EXPECT_FALSE(inventory->GetCatalogItemById("playLevel")->IsBundle());
  // The text key is made from the id: upper case, the dot turned into an underscore, between
  // "ITEMS/" and "_NAME".
  EXPECT_EQ(inventory->GetCatalogItemById("skin.prizeMachine")->DisplayName(), "ITEMS/SKIN_PRIZEMACHINE_NAME");
}

}  // namespace
