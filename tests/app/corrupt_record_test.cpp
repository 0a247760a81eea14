// Unreadable stored records of every kind: the fallback is logged with the key, the bad text is kept
// under its own side key that no later save of the record touches, and a second bad text gets a
// second side key rather than replacing the first.
#include "app/corrupt_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/feature_manager.h"
#include "app/game_feature_event_types.h"
#include "app/game_save.h"
#include "app/time_manager.h"
#include "app/user_info.h"
#include "economy/economy_manager.h"
#include "economy/economy_test_fixture.h"
#include "economy/inventory.h"
#include "economy/inventory_fixture.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/wall_clock.h"
#include "engine/prefs/preference_store.h"
#include "game/player_save.h"
#include "services/onboarding_manager.h"
#include "services/stats_feature.h"
#include "util/options/player_options.h"

namespace {

using engine::DateTime;
using Qel::GameSave;

// Loads the record's owner from the store as a start of the game does; gives the owner's own save.
using Start = std::function<std::function<void()>(GameSave&)>;

// One row of the parameterized test. The test builds its expected log text from key and kind, so
// for "pr" it looks for: Saved currency "pr" could not be read (.
struct RecordCase {
  const char* key;
  const char* kind;  // how the error names it
  // The test calls this twice per row, once for each bad text, so it has to build a new owner on
  // every call and read the store again.
  Start start;
};

// The returned closure shares ownership of the PlayerSave, so the owner outlives this function and
// can be saved later. It also holds a pointer to save, which must outlive the closure.
std::function<void()> StartPlayerSave(GameSave& save) {
  auto owner = std::make_shared<PlayerSave>("playerSave", &save);
  owner->LoadState();
  return [owner] { owner->SaveState(); };
}

std::function<void()> StartUserInfo(GameSave& save) {
  auto owner = std::make_shared<Qel::UserInfo>("userInfo", &save);
  owner->Init(3);
  return [owner] { owner->SaveState(); };
}

std::function<void()> StartTimeManager(GameSave& save) {
  auto owner = std::make_shared<Qel::TimeManager>("timeManager", &save, [] { return 0.0; });
  owner->Init();
  return [owner] { owner->SaveState(); };
}

std::function<void()> StartOptions(GameSave& save) {
  auto owner = std::make_shared<Qel::PlayerOptions>("options", &save);
  owner->Init();
  return [owner] { owner->SaveState(); };
}

std::function<void()> StartOnboarding(GameSave& save) {
  auto owner = std::make_shared<Qel::OnboardingManager>("onboarding", &save);
  owner->Init();
  // The call names the base class, so the container's own SaveState runs, whatever
  // OnboardingManager declares or overrides under that name.
  return [owner] { owner->Qel::StateSaveContainer<Qel::OnboardingSaveState>::SaveState(); };
}

// The stats record is not saved by a direct call. The feature is started inside a manager, and the
// returned closure broadcasts GAME_SAVED, so the write goes through the same event a game save
// sends.
std::function<void()> StartStats(GameSave& save) {
  auto manager = std::make_shared<Qel::FeatureManager>();
  manager->SetRegistrationTable({Qel::FeatureRegistration::Of<Qel::StatsFeature, Qel::StatsFeature>()});
  // Stored as the interface pointer, not as GameSave*, because a shared property read back as
  // another type than the stored one fails.
  manager->SetSharedProperty(Qel::SharedFeatureKeys::GAME_SAVE, static_cast<Qel::IGameSave*>(&save));
  auto settings = std::make_shared<Qel::StatsSettings>();
  settings->saveKey = "stats";
  manager->ApplySettings<Qel::StatsSettings>(settings);
  manager->Init([] { return false; });
  return [manager] { manager->BroadcastGameFeatureEvent(Qel::GameFeatureEventTypes::GAME_SAVED, nullptr); };
}

// Create does the reading itself, so no load call follows. The four rows for "inventory", "pr",
// "en" and "st" share this function, and each of them spoils just its own key.
std::function<void()> StartInventory(GameSave& save) {
  std::shared_ptr<Inventory> owner = Inventory::Create(inventory_test::FixtureJson(), &save);
  return [owner] { owner->Save(); };
}

std::function<void()> StartEconomy(GameSave& save) {
  // Holds everything the economy points at. Members are destroyed in reverse order, so the economy
  // goes before the inventory and the clock it was given.
  struct Run {
    FakeEconomyClock clock;
    std::unique_ptr<Inventory> inventory;
    std::unique_ptr<EconomyManager> economy;
  };
  // On the heap and shared with the returned closure, so the addresses of the clock and the
  // inventory stay valid after this function returns.
  auto run = std::make_shared<Run>();
  run->inventory = Inventory::Create(economy_test::CatalogFixture(), &save);
  run->economy = EconomyManager::Create(economy_test::EconomyFixture(), *run->inventory, &save);
  EconomyManager::Dependencies deps;
  deps.clock = &run->clock;
  deps.userId = [] { return std::string("6f1c2d3e-0000-4000-8000-00000000abcd"); };
  run->economy->SetDependencies(deps);
  run->economy->Init();
  return [run] { run->economy->SaveState(); };
}

// GoogleTest finds this by argument lookup and prints the key for a failing row instead of the raw
// bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.key; }

class CorruptRecordTest : public ::testing::TestWithParam<RecordCase> {
 protected:
  // The side key carries a time stamp, so the clock is pinned to make it predictable. The platform
  // clock is shared by the whole process, which is why the earlier one is remembered and put back
  // in TearDown.
  void SetUp() override {
    m_previousClock = &engine::Platform::Clock();
    engine::Platform::SetClock(&m_clock);
  }
  void TearDown() override { engine::Platform::SetClock(m_previousClock); }

  // Declared before m_save, whose initializer takes this store's pointer.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  GameSave m_save{m_store.get()};
  engine::ManualWallClock m_clock{DateTime::FromParts(2026, 3, 14, 10, 5, 9)};

 private:
  const engine::WallClock* m_previousClock = nullptr;
};

TEST_P(CorruptRecordTest, TheBadTextIsKeptAsideAndTheFallbackLogged) {
  const RecordCase& c = GetParam();
  const std::string key = c.key;
  const std::string side = "corrupt." + key + ".20260314T100509Z";
  // For "stats" the text is {"stats": tru, with a broken literal and no closing brace, so it
  // cannot parse as JSON.
  const std::string first = std::string("{\"") + key + "\": tru";  // cut off mid-write
  m_save.SetStringValue(key, first);
  std::function<void()> saveRecord;
  {
    engine::LogCapture capture;
    saveRecord = c.start(m_save);
    // The expected text stops at the opening parenthesis, which leaves the reason given after it
    // free to vary.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                                 std::string("Saved ") + c.kind + " \"" + key + "\" could not be read ("));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "kept as \"" + side + "\""));
  }
  EXPECT_EQ(m_save.GetStringValue(side), first);
  saveRecord();
  EXPECT_NE(m_save.GetStringValue(key), first) << "the record was written again from defaults";
  EXPECT_EQ(m_save.GetStringValue(side), first) << "the save did not touch the side key";

  // A second bad text in the same second gets a key of its own.
  const std::string second = "[1, 2]";
  // This text is valid JSON but an array, not an object, so it covers the failure after parsing.
  // The clock has not moved, so the stamp is the same and the new side key ends in ".2".
  m_save.SetStringValue(key, second);
  c.start(m_save);
  EXPECT_EQ(m_save.GetStringValue(side), first);
  EXPECT_EQ(m_save.GetStringValue(side + ".2"), second);
}

// The last argument names each case by its key, so keys must be unique and made of characters
// GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Records, CorruptRecordTest,
    ::testing::Values(RecordCase{"playerSave", "state", StartPlayerSave},
                      RecordCase{"userInfo", "state", StartUserInfo},
                      RecordCase{"timeManager", "state", StartTimeManager},
                      RecordCase{"options", "state", StartOptions}, RecordCase{"onboarding", "state", StartOnboarding},
                      RecordCase{"stats", "state", StartStats}, RecordCase{"inventory", "state", StartInventory},
                      RecordCase{"pr", "currency", StartInventory}, RecordCase{"en", "currency", StartInventory},
                      RecordCase{"st", "currency", StartInventory}, RecordCase{"Economy", "state", StartEconomy}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(CorruptRecord, AMissingOrReadableTextLeavesNoSideKey) {
  auto store = engine::PreferenceStore::InMemory();
  GameSave save(store.get());
  auto missing = StartPlayerSave(save);
  save.SetStringValue("playerSave", R"({"m_currentLevel":4})");
  PlayerSave readable("playerSave", &save);
  readable.LoadState();
  EXPECT_EQ(readable.CurrentLevel(), 4);
  // Kept in a named variable because items() refers to the object it is called on, and a temporary
  // would be gone before the loop body ran.
  const nlohmann::json stored = store->ToJson();
  // With start position 0, rfind can match just at the front, so a result of 0 means the key
  // begins with the side-key prefix.
  for (const auto& [key, value] : stored.items())
    EXPECT_NE(key.rfind(Qel::CorruptRecord::SIDE_KEY_PREFIX, 0), 0u) << key;
}

}  // namespace
