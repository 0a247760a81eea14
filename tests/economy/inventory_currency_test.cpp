// Currencies: first-start balances, spending and buying, the hidden deficit below zero, the sync
// steps, and the stored balance records.
#include <gtest/gtest.h>

#include <vector>

#include "inventory_fixture.h"

namespace {

using inventory_test::Device;
using Qel::ServerCurrency;

// Exercises currency balances through an inventory and through a bare ServerCurrency. The
// inventory tests start one on a Device whose save store outlives it, so a test can change
// balances, save, then read the stored text or start again. A balance is the sum of serverBal,
// localBal and syncBal; spending and adding land in localBal, and a sync report moves that part to
// syncBal. Readers see the sum held at zero or above, and listeners of OnCurrenciesUpdated get the
// same visible values, kept here as Change entries and compared as one list.
struct Change {
  std::string code;
  int previous;
  int now;
  bool operator==(const Change&) const = default;
};

TEST(InventoryCurrency, FirstStartGivesTheInitialAmounts) {
  Device device;
  auto inventory = device.Start();
  EXPECT_EQ(inventory->GetCurrency("pr"), 25);
  EXPECT_EQ(inventory->GetCurrency("en"), 5);
  EXPECT_EQ(inventory->GetCurrency("st"), 220);
  EXPECT_FALSE(device.save.HasKey("pr"));  // nothing is written until a save

  // Spending 1 energy leaves serverBal at the starting 5 and puts -1 in localBal. SaveCurrency
  // writes the two untouched currencies as well.
  inventory->SpendCurrency("en", 1);
  inventory->SaveCurrency();
  EXPECT_EQ(device.Stored("en"), R"({"serverBal":5,"localBal":-1,"syncBal":0})");
  EXPECT_EQ(device.Stored("pr"), R"({"serverBal":25,"localBal":0,"syncBal":0})");
  EXPECT_EQ(device.Stored("st"), R"({"serverBal":220,"localBal":0,"syncBal":0})");
}

TEST(InventoryCurrency, AnUnknownCodeHasNoBalance) {
  Device device;
  auto inventory = device.Start();
  // Opened after the start, so the 3 errors counted below belong to the three calls that name the
  // unknown code.
  engine::LogCapture capture;
  EXPECT_EQ(inventory->GetCurrency("xp"), 0);
  EXPECT_FALSE(inventory->CanAfford("xp", 1));
  EXPECT_EQ(inventory->ModifyCurrency("xp", 5), 0);
  // The refused change must not count as an update, so the timestamp keeps its starting 0.
  EXPECT_EQ(inventory->LastCurrencyUpdateTimestamp(), 0);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Unknown currency xp"));
}

TEST(InventoryCurrency, ABalanceBelowZeroReadsZeroAndKeepsTheDeficit) {
  Device device;
  auto inventory = device.Start();
  std::vector<Change> changes;
  inventory->OnCurrenciesUpdated.Add([&](const std::string& code, int previous, int now) { changes.push_back({code, previous, now}); });

  // 220 - 300 leaves a hidden -80 that reads as 0. Adding 50 makes -30, still 0, and adding 40
  // more makes 10.
  EXPECT_EQ(inventory->ModifyCurrency("st", -300), 0);
  EXPECT_EQ(inventory->AddSoft(50), 0);  // the sum is -30
  EXPECT_EQ(inventory->AddSoft(40), 10);
  // An event comes even when the visible balance stays at 0, and its previous value is the visible
  // one, not the hidden deficit.
  EXPECT_EQ(changes, (std::vector<Change>{{"st", 220, 0}, {"st", 0, 0}, {"st", 0, 10}}));
  EXPECT_EQ(inventory->LastCurrencyUpdateTimestamp(), device.NowMillis());
  // A local change raises the need to sync, and UpdateInventory clears it.
  EXPECT_TRUE(inventory->NeedsCurrencySync());
  inventory->UpdateInventory();
  EXPECT_FALSE(inventory->NeedsCurrencySync());
}

// One spend attempt. balanceAfter is read in the currency named by code, and events is the number
// of update callbacks, 0 when the spend is refused.
struct SpendCase {
  const char* name;
  const char* code;
  int cost;
  PurchaseResult result;
  int balanceAfter;
  size_t events;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const SpendCase& c, std::ostream* os) { *os << c.name; }

class InventoryTrySpend : public ::testing::TestWithParam<SpendCase> {};

TEST_P(InventoryTrySpend, SpendsOnlyWhatIsThere) {
  const SpendCase& c = GetParam();
  Device device;
  auto inventory = device.Start();
  // Runs before the listener is added, so this change from 5 to 0 is not counted in events.
  inventory->AddEnergy(-5);  // no energy left
  size_t events = 0;
  inventory->OnCurrenciesUpdated.Add([&](const std::string&, int, int) { ++events; });
  EXPECT_EQ(inventory->TrySpend(c.code, c.cost), c.result);
  EXPECT_EQ(inventory->GetCurrency(c.code), c.balanceAfter);
  EXPECT_EQ(events, c.events);
}

// TooFewCoins asks for 221 of 220 and is refused whole, with no partial spend. EveryCoin shows
// that a cost equal to the balance is allowed: 220 - 220 = 0.
INSTANTIATE_TEST_SUITE_P(Cases, InventoryTrySpend,
                         ::testing::Values(SpendCase{"NoEnergy", "en", 1, PurchaseResult::INSUFFICIENT_CURRENCY, 0, 0},
                                           SpendCase{"TooFewCoins", "st", 221, PurchaseResult::INSUFFICIENT_CURRENCY, 220, 0},
                                           SpendCase{"EveryCoin", "st", 220, PurchaseResult::SUCCESS, 0, 1},
                                           SpendCase{"SomeGems", "pr", 3, PurchaseResult::SUCCESS, 22, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// One purchase attempt. code is the currency offered as payment, which need not be one the item
// has a price in; energyAfter shows whether the award was given.
struct PurchaseCase {
  const char* name;
  const char* id;
  const char* code;
  int gems;  // gems before the purchase
  PurchaseResult result;
  int gemsAfter;
  int energyAfter;
};
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

class InventoryPurchase : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(InventoryPurchase, PaysAwardsAndSavesOrChangesNothing) {
  const PurchaseCase& c = GetParam();
  Device device;
  auto inventory = device.Start();
  // A first start gives 25 gems, so the difference brings the balance to c.gems: for 9 it adds
  // -16. This change does not write the save, which lets the HasKey check below tell whether the
  // purchase did.
  inventory->AddHardCurrency(c.gems - 25);
  EXPECT_EQ(inventory->PurchaseItemNonIap(inventory->GetCatalogItemById(c.id), c.code), c.result);
  EXPECT_EQ(inventory->GetCurrency("pr"), c.gemsAfter);
  EXPECT_EQ(inventory->GetCurrency("en"), c.energyAfter);
  EXPECT_EQ(device.save.HasKey("pr"), c.result == PurchaseResult::SUCCESS);  // saved only when bought
}

// rechargeEnergy costs 10 gems and awards 5 energy, so 25 gems become 15 and 5 energy becomes 10.
// A missing price in the offered currency counts as insufficient currency, while an item sold only
// for "rm" or an unknown id is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryPurchase,
    ::testing::Values(PurchaseCase{"EnergyForGems", "rechargeEnergy", "pr", 25, PurchaseResult::SUCCESS, 15, 10},
                      PurchaseCase{"TooFewGems", "rechargeEnergy", "pr", 9, PurchaseResult::INSUFFICIENT_CURRENCY, 9, 5},
                      PurchaseCase{"NoPriceInThatCurrency", "rechargeEnergy", "st", 25, PurchaseResult::INSUFFICIENT_CURRENCY, 25, 5},
                      PurchaseCase{"RealMoneyItem", "gem.pack", "pr", 25, PurchaseResult::ERROR, 25, 5},
                      PurchaseCase{"NoItem", "nothing", "pr", 25, PurchaseResult::ERROR, 25, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InventoryCurrency, StoredBalancesComeBackIdentical) {
  Device device;
  {
    // The block destroys this inventory before the next one starts, so the second can learn the
    // balances only from the store.
    auto inventory = device.Start();
    inventory->AddHardCurrency(-7);
    inventory->AddEnergy(3);
    inventory->SpendCurrency("st", 30);
    inventory->Save();
  }
  const std::vector<std::string> keys = {"pr", "en", "st"};
  std::vector<std::string> first;
  for (const std::string& key : keys) first.push_back(device.Stored(key));
  EXPECT_EQ(first, (std::vector<std::string>{R"({"serverBal":25,"localBal":-7,"syncBal":0})",
                                             R"({"serverBal":5,"localBal":3,"syncBal":0})",
                                             R"({"serverBal":220,"localBal":-30,"syncBal":0})"}));
  auto again = device.Start();
  // The loaded parts are summed again: 25 - 7 = 18, 5 + 3 = 8 and 220 - 30 = 190.
  EXPECT_EQ(again->GetCurrency("pr"), 18);
  EXPECT_EQ(again->GetCurrency("en"), 8);
  EXPECT_EQ(again->GetCurrency("st"), 190);
  again->Save();
  // Loading must keep the parts separate. Folding localBal into serverBal would give the same
  // balances but a different text here.
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(device.Stored(keys[i]), first[i]) << keys[i];
}

// The three numbers are read in sequence on one inventory, so each step builds on the hidden sum
// left by the one before.
struct StoredPartsCase {
  const char* name;
  const char* stored;   // the "en" record
  int balance;          // read at start
  int afterMinus3;      // then 3 taken away
  int thenPlus6;        // then 6 added
  const char* warning;  // empty: none
};
void PrintTo(const StoredPartsCase& c, std::ostream* os) { *os << c.name; }

class InventoryStoredParts : public ::testing::TestWithParam<StoredPartsCase> {};

// With no remote authority the balance is the sum of the parts: a stored sum below 0 (a deficit
// that would swallow later additions) or beyond the int range is folded into one clamped part.
TEST_P(InventoryStoredParts, ASumBelowZeroOrBeyondTheIntRangeIsRefusedOnLoad) {
  const StoredPartsCase& c = GetParam();
  Device device;
  device.save.SetStringValue("en", c.stored);
  // Opened before the start because the record is read, and the warning logged, during it.
  engine::LogCapture capture;
  auto inventory = device.Start();
  EXPECT_EQ(inventory->GetCurrency("en"), c.balance);
  if (*c.warning) EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, c.warning));
  else EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(inventory->AddEnergy(-3), c.afterMinus3);
  EXPECT_EQ(inventory->AddEnergy(6), c.thenPlus6);
}

// ADeficit is taken as 0, so -3 then +6 gives 3; a kept -7 would still read 0. BeyondTheIntRange
// is held at the largest int again after +6. AllPartsAtTheLowest needs a sum wider than 32 bits.
// In the last case 5 - 3 = 2 is accepted, and the later -1 made in play is kept, so +6 gives 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryStoredParts,
    ::testing::Values(
        StoredPartsCase{
            "ADeficit", R"({"serverBal":5,"localBal":-12,"syncBal":0})", 0, 0, 3,
            "Saved \"en\": serverBal + localBal + syncBal = 5 + -12 + 0 = -7 is a negative balance; taken as 0"},
        StoredPartsCase{
            "BeyondTheIntRange", R"({"serverBal":2147483647,"localBal":100,"syncBal":5})", 2147483647, 2147483644,
            2147483647,
            "Saved \"en\": serverBal + localBal + syncBal = 2147483647 + 100 + 5 = 2147483752 is beyond the "
            "largest balance; taken as 2147483647"},
        StoredPartsCase{"AllPartsAtTheLowest",
                        R"({"serverBal":-2147483648,"localBal":-2147483648,"syncBal":-2147483648})", 0, 0, 3,
                        "= -6442450944 is a negative balance; taken as 0"},
        StoredPartsCase{"ANegativeLocalPartThatTheSumCovers", R"({"serverBal":5,"localBal":-3,"syncBal":0})", 2, 0, 5,
                        ""}),
    [](const auto& info) { return std::string(info.param.name); });

// syncBal is the part reported earlier and still unconfirmed, localAfter the local part expected
// once the server has answered, and error the text expected in the log.
struct SyncCase {
  const char* name;
  int syncBal;
  int localAfter;
  const char* error;
};
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class ServerCurrencySync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(ServerCurrencySync, AReportNotAppliedMovesBackToLocal) {
  const SyncCase& c = GetParam();
  Device device;
  device.save.SetStringValue("pr", R"({"serverBal":80,"localBal":4,"syncBal":)" + std::to_string(c.syncBal) + "}");
  // The stored record wins over the initial amount of 25.
  ServerCurrency currency = ServerCurrency::Load("pr", 25, &device.save);
  EXPECT_EQ(currency.Code(), "pr");
  engine::LogCapture capture;
  // The stored server part is 80 and the server now says 100. With 20 reported, 80 + 20 matches,
  // so the report is dropped and local stays 4. With 15, 95 does not match, so the 15 returns to
  // local: 4 + 15 = 19.
  currency.OnInitialSync(100, false);
  EXPECT_EQ(currency.ServerBal(), 100);
  EXPECT_EQ(currency.LocalBal(), c.localAfter);
  EXPECT_EQ(currency.SyncBal(), 0);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerCurrencySync,
    ::testing::Values(SyncCase{"Applied", 20, 4, "ServerCurrency OnInitialSync, Had vestigial sync balance, but matches server balance."},
                      SyncCase{"Lost", 15, 19, "ServerCurrency OnInitialSync, Had vestigial sync balance, moving to local."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerCurrencyTest, ReportingMovesLocalChangesToTheReportedPart) {
  ServerCurrency currency("st");
  currency.SetInitialAmount(10);
  currency.ModifyBalance(6, ServerCurrency::TRANSACTION_SOURCE_SESSION);
  EXPECT_TRUE(currency.HasUnsynced());
  // The request returns the local 6 and moves it to syncBal, so nothing is left to report while
  // the balance stays 10 + 6 = 16.
  EXPECT_EQ(currency.OnBalanceSyncRequest(), 6);
  EXPECT_FALSE(currency.HasUnsynced());
  EXPECT_EQ(currency.SyncBal(), 6);
  EXPECT_EQ(currency.Balance(), 16);
  // With true the server's value replaces everything: the result is 50, not 56 with the reported 6
  // moved back to local.
  currency.OnInitialSync(50, true);
  EXPECT_EQ(currency.Balance(), 50);
}

}  // namespace
