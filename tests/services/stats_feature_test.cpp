// Stats feature: counters of this run and saved ones, activation through the feature manager, the
// saved record's JSON and its survival across restarts.
#include "services/stats_feature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "app/feature_manager.h"
#include "app/game_feature_event_types.h"
#include "app/game_save.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/prefs/preference_store.h"
#include "services/stat_defines.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Qel::FeatureManager;
using Qel::StatsFeature;
using Qel::StatsSettings;

// The key used in most of these tests, shared by the settings and by the direct reads of m_save,
// so that both look at the same record.
constexpr const char* SAVE_KEY = "stats";

std::shared_ptr<StatsSettings> SettingsWithKey(const std::string& key) {
  auto settings = std::make_shared<StatsSettings>();
  settings->saveKey = key;
  return settings;
}

using ManagerPtr = std::unique_ptr<FeatureManager>;

// GoogleTest builds a new fixture for each test, so a record cannot leak from one test to another.
// Within a test, the managers made one after another share m_save, which is how a restart is
// played out.
class StatsFeatureTest : public ::testing::Test {
 protected:
  // A feature manager holding only the stats feature. With `settings` given it is stored before
  // Init, so the feature reads it instead of the settings asset.
  ManagerPtr MakeManager(std::shared_ptr<StatsSettings> settings, bool withSave = true) {
    // The registration, the save store and the settings must all be in place before Init, because
    // Init is where the feature looks for them and is either activated or left out.
    ManagerPtr manager = std::make_unique<FeatureManager>();
    manager->SetRegistrationTable({Qel::FeatureRegistration::Of<StatsFeature, StatsFeature>()});
    if (withSave) manager->SetSharedProperty(Qel::SharedFeatureKeys::GAME_SAVE, static_cast<Qel::IGameSave*>(&m_save));
    if (settings) manager->ApplySettings<StatsSettings>(std::move(settings));
    manager->Init([] { return false; });
    return manager;
  }
  ManagerPtr MakeManager() { return MakeManager(SettingsWithKey(SAVE_KEY)); }

  // Declared before m_save, which keeps a raw pointer to it: members are built in this order and
  // destroyed in reverse. Managers are locals of the test bodies, so they go before the save they
  // were given.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
};

TEST_F(StatsFeatureTest, AdjustingAMissingStatCreatesItWithTheDelta) {
  auto manager = MakeManager();
  StatsFeature* stats = manager->GetFeature<StatsFeature>();
  ASSERT_NE(stats, nullptr);
  // The read comes before the check for presence, so the pair also shows that asking for a missing
  // stat gives 0 without creating an entry.
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_STARTED), 0.0f);
  EXPECT_FALSE(stats->HasStatPersistent(StatDefines::TOTAL_LEVELS_STARTED));

  stats->AdjustStat(StatDefines::TOTAL_LEVELS_STARTED, 2.0f, true);
  EXPECT_TRUE(stats->HasStatPersistent(StatDefines::TOTAL_LEVELS_STARTED));
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_STARTED), 2.0f);
  EXPECT_EQ(stats->GetStatSession(StatDefines::TOTAL_LEVELS_STARTED), 2.0f);

  // The second adjustment has to find the entry made by the first: 2 + 3 gives 5 and the record
  // still holds one key.
  stats->AdjustStat(StatDefines::TOTAL_LEVELS_STARTED, 3.0f, true);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_STARTED), 5.0f);
  EXPECT_EQ(stats->GetStatsPersistent().Keys().size(), 1u);
}

// One row of the table for the conditional setters. The expected value is checked in both the
// saved and the session counters, since start and value are both written with the persistent flag.
struct ConditionalSetCase {
  const char* name;
  std::optional<float> start;  // none: the stat is missing
  float value;
  bool higher;  // SetStatIfHigher, else SetStatIfLower
  bool expectedResult;
  float expectedValue;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const ConditionalSetCase& c, std::ostream* os) { *os << c.name; }

class StatsConditionalSetTest : public StatsFeatureTest, public ::testing::WithParamInterface<ConditionalSetCase> {};

TEST_P(StatsConditionalSetTest, SetsOnlyWhenMissingOrStrictlyBeyond) {
  const ConditionalSetCase& c = GetParam();
  auto manager = MakeManager();
  StatsFeature* stats = manager->GetFeature<StatsFeature>();
  ASSERT_NE(stats, nullptr);
  // A case without a start value leaves the stat absent, which is not the same as a stat that
  // holds 0.
  if (c.start) stats->SetStat(StatDefines::QUOTE_NUMBER, *c.start, true);

  bool result = c.higher ? stats->SetStatIfHigher(StatDefines::QUOTE_NUMBER, c.value, true)
                         : stats->SetStatIfLower(StatDefines::QUOTE_NUMBER, c.value, true);
  EXPECT_EQ(result, c.expectedResult);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::QUOTE_NUMBER), c.expectedValue);
  EXPECT_EQ(stats->GetStatSession(StatDefines::QUOTE_NUMBER), c.expectedValue);
}

// The two cases on a missing stat tell absence from zero: -4 is not higher than 0 and 9 is not
// lower than 0, yet both are stored and return true. The equal cases, 3 against 3, return false
// because the comparison is strict. The names become part of the test names, so they must be
// unique here and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatsConditionalSetTest,
    ::testing::Values(ConditionalSetCase{"HigherOnMissing", std::nullopt, -4.0f, true, true, -4.0f},
                      ConditionalSetCase{"HigherWithHigher", 3.0f, 4.0f, true, true, 4.0f},
                      ConditionalSetCase{"HigherWithEqual", 3.0f, 3.0f, true, false, 3.0f},
                      ConditionalSetCase{"HigherWithLower", 3.0f, 2.0f, true, false, 3.0f},
                      ConditionalSetCase{"LowerOnMissing", std::nullopt, 9.0f, false, true, 9.0f},
                      ConditionalSetCase{"LowerWithLower", 3.0f, 2.0f, false, true, 2.0f},
                      ConditionalSetCase{"LowerWithEqual", 3.0f, 3.0f, false, false, 3.0f},
                      ConditionalSetCase{"LowerWithHigher", 3.0f, 4.0f, false, false, 3.0f}),
    [](const ::testing::TestParamInfo<ConditionalSetCase>& info) { return std::string(info.param.name); });

TEST_F(StatsFeatureTest, WritesThatAreNotPersistentOnlyReachThisRun) {
  auto manager = MakeManager();
  StatsFeature* stats = manager->GetFeature<StatsFeature>();
  ASSERT_NE(stats, nullptr);
  stats->SetStat(StatDefines::LAST_DAY, 19000.0f, false);
  stats->AdjustStat(StatDefines::TOTAL_PRIZE_PLAYS, 1.0f, false);
  // The session value goes from missing to 7, yet the call returns false: without the persistent
  // flag the result does not report a change made to this run's counters.
  EXPECT_FALSE(stats->SetStatIfHigher(StatDefines::QUOTE_NUMBER, 7.0f, false));

  EXPECT_EQ(stats->GetStatSession(StatDefines::LAST_DAY), 19000.0f);
  EXPECT_EQ(stats->GetStatSession(StatDefines::TOTAL_PRIZE_PLAYS), 1.0f);
  EXPECT_EQ(stats->GetStatSession(StatDefines::QUOTE_NUMBER), 7.0f);
  EXPECT_TRUE(stats->GetStatsPersistent().Keys().empty());

  // This write reaches both sets of counters, so after InitSession the same stat can show that the
  // session side is back at 0 while the saved side keeps its 4.
  stats->SetStat(StatDefines::TOTAL_LEVELS_COMPLETED, 4.0f, true);
  stats->InitSession();
  EXPECT_EQ(stats->GetStatSession(StatDefines::LAST_DAY), 0.0f);
  EXPECT_EQ(stats->GetStatSession(StatDefines::TOTAL_LEVELS_COMPLETED), 0.0f);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED), 4.0f);
}

TEST_F(StatsFeatureTest, TheRecordIsWrittenOnGameSavedAsParallelLists) {
  auto manager = MakeManager();
  StatsFeature* stats = manager->GetFeature<StatsFeature>();
  ASSERT_NE(stats, nullptr);
  stats->AdjustStat(StatDefines::TOTAL_LEVELS_COMPLETED, 1.0f, true);
  stats->SetStat(StatDefines::LAST_DAY, 19000.0f, true);
  stats->SetStat("runOnly", 5.0f, false);
  EXPECT_FALSE(m_save.HasKey(SAVE_KEY));  // nothing is written before a save

  // The feature is reached through the manager's broadcast and not called directly, so this also
  // covers its handling of the event. The event carries no data here.
  manager->BroadcastGameFeatureEvent(Qel::GameFeatureEventTypes::GAME_SAVED, nullptr);
  // The comparison is on the exact text, so it also fixes the order of the keys, which is that of
  // their first write, and the pairing by index: levelsCompleted with 1.0, lastDay with 19000.0.
  // The stat set for this run alone is absent.
  EXPECT_EQ(m_save.GetStringValue(SAVE_KEY), R"({"m_keys":["levelsCompleted","lastDay"],"m_values":[1.0,19000.0]})");
}

TEST_F(StatsFeatureTest, StatsSurviveARestart) {
  {
    // The inner scope destroys this manager before the second one is made, so what the second one
    // knows can come from m_save alone.
    auto manager = MakeManager();
    StatsFeature* stats = manager->GetFeature<StatsFeature>();
    ASSERT_NE(stats, nullptr);
    stats->SetStat(StatDefines::TOTAL_LEVELS_COMPLETED, 3.0f, true);
    stats->SetStat(StatDefines::QUOTE_NUMBER, 12.0f, true);
    stats->SaveStats();
  }
  auto manager = MakeManager();
  StatsFeature* stats = manager->GetFeature<StatsFeature>();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED), 3.0f);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::QUOTE_NUMBER), 12.0f);
  // Restored values do not count as progress of this run: the saved counter is 3 while the session
  // starts at 0.
  EXPECT_EQ(stats->GetStatSession(StatDefines::TOTAL_LEVELS_COMPLETED), 0.0f);

  // A restored stat is found again, not appended a second time.
  stats->AdjustStat(StatDefines::TOTAL_LEVELS_COMPLETED, 1.0f, true);
  stats->SaveStats();
  EXPECT_EQ(m_save.GetStringValue(SAVE_KEY), R"({"m_keys":["levelsCompleted","quote"],"m_values":[4.0,12.0]})");
}

TEST_F(StatsFeatureTest, ADamagedRecordIsReadConsistently) {
  // A name stored twice resolves to its later entry; lists of unequal length are evened out.
  m_save.SetStringValue(SAVE_KEY, R"({"m_keys":["quote","lastDay","quote"],"m_values":[1.0,2.0]})");
  auto manager = MakeManager();
  StatsFeature* stats = manager->GetFeature<StatsFeature>();
  ASSERT_NE(stats, nullptr);
  // Three names meet two values, so the missing third value is filled in as 0. The later "quote"
  // is the third entry, hence 0 and not the 1 stored for the first.
  EXPECT_EQ(stats->GetStatPersistent("quote"), 0.0f);
  EXPECT_EQ(stats->GetStatPersistent("lastDay"), 2.0f);

  stats->SetStat("quote", 6.0f, true);
  stats->SetStat("prizePlays", 1.0f, true);
  stats->SaveStats();
  // The write of 6 goes to the entry that reads resolve to, the one at index 2, and the stale 1.0
  // at index 0 stays. The new name is appended at the end, so the lists are again equally long.
  EXPECT_EQ(m_save.GetStringValue(SAVE_KEY),
            R"({"m_keys":["quote","lastDay","quote","prizePlays"],"m_values":[1.0,2.0,6.0,1.0]})");
}

// Every stat counts something or numbers a day: a stored value below 0 cannot be right.
TEST_F(StatsFeatureTest, AStoredNegativeCountIsTakenAsZeroWithAWarning) {
  m_save.SetStringValue(SAVE_KEY,
                        R"({"m_keys":["levelsCompleted","quote","levelsStarted"],"m_values":[-3.0,2.0,-0.5]})");
  // The capture has to exist before the manager is made, or warnings given while the record is
  // being read would be missed.
  engine::LogCapture capture;
  auto manager = MakeManager();
  StatsFeature* stats = manager->GetFeature<StatsFeature>();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED), 0.0f);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::QUOTE_NUMBER), 2.0f);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_STARTED), 0.0f);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Saved \"stats\": levelsCompleted = -3"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Saved \"stats\": levelsStarted = -0.5"));
  // One warning for each negative entry: -3 and -0.5 are reported, while the valid 2 between them
  // passes silently.
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 2);
  // Counting goes on from the corrected 0, giving 1 and not -3 + 1 = -2. The flag is left out
  // here, and the check below shows that the default reaches the saved counters.
  stats->AdjustStat(StatDefines::TOTAL_LEVELS_COMPLETED, 1.0f);
  EXPECT_EQ(stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED), 1.0f);
}

// JSON has no way to write NaN or infinity as a number, so such a value has to be stopped before
// it enters the record.
TEST_F(StatsFeatureTest, ANonFiniteValueIsRefusedSoTheRecordStaysReadable) {
  {
    auto manager = MakeManager();
    StatsFeature* stats = manager->GetFeature<StatsFeature>();
    ASSERT_NE(stats, nullptr);
    stats->SetStat(StatDefines::TOTAL_LEVELS_COMPLETED, 8.0f, true);
    engine::LogCapture capture;
    stats->SetStat(StatDefines::LAST_DAY, std::numeric_limits<float>::quiet_NaN(), true);
    // Here the delta is not finite, so the sum with 8 would not be either. The adjustment is
    // dropped whole and the 8 stays.
    stats->AdjustStat(StatDefines::TOTAL_LEVELS_COMPLETED, std::numeric_limits<float>::infinity(), true);
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning, "StatsFeature: ignoring non-finite value for stat lastDay"));
    // A refused write must not leave an empty entry behind for a stat that did not exist.
    EXPECT_FALSE(stats->HasStatPersistent(StatDefines::LAST_DAY));
    stats->SaveStats();
  }
  auto manager = MakeManager();
  // Reading the 8 back through a new manager shows that the saved text could still be parsed after
  // the refused writes.
  EXPECT_EQ(manager->GetFeature<StatsFeature>()->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED), 8.0f);
}

// Each case takes away one thing that activation needs, either the save key or the save store, and
// names the error that reports it.
struct InactiveCase {
  const char* name;
  const char* saveKey;
  bool withSave;
  const char* expectedError;
};
void PrintTo(const InactiveCase& c, std::ostream* os) { *os << c.name; }

class StatsInactiveTest : public StatsFeatureTest, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(StatsInactiveTest, TheFeatureIsNotActivated) {
  const InactiveCase& c = GetParam();
  engine::LogCapture capture;
  auto manager = MakeManager(SettingsWithKey(c.saveKey), c.withSave);
  // Two errors are expected from Init: the specific cause, which differs by case, and the general
  // one saying that the feature is not activated.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.expectedError));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "Failed to load settings for StatsFeature, so it will not be activated"));
  EXPECT_EQ(manager->GetFeature<StatsFeature>(), nullptr);
  // Both lookups give null for a feature that was not activated, so callers must check even a
  // required one. The required lookup also logs the error checked next.
  EXPECT_EQ(manager->GetRequiredFeature<StatsFeature>(), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Required feature StatsFeature has not been registered"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatsInactiveTest,
    ::testing::Values(InactiveCase{"NoSaveKey", "", true,
                                   "No name supplied for saveKey so save container could not be created"},
                      InactiveCase{"NoSaveStore", SAVE_KEY, false, "Required property save not found"}),
    [](const ::testing::TestParamInfo<InactiveCase>& info) { return std::string(info.param.name); });

// Settings read from an asset folder of the test's own.
class StatsSettingsAssetTest : public StatsFeatureTest {
 protected:
  // The asset root is shared by the whole process, so the old one is remembered here for TearDown
  // to put back. Otherwise later tests would look for assets in a folder that no longer exists.
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    m_root = m_temp.Path();
    engine::Resources::SetAssetRoot(m_root);
  }
  // GoogleTest calls this even after a failed assertion, and before the fixture's members, m_temp
  // among them, are destroyed.
  void TearDown() override { engine::Resources::SetAssetRoot(m_previousRoot); }
  test_support::TempFolder m_temp{"stats"};
  fs::path m_root, m_previousRoot;
};

TEST_F(StatsSettingsAssetTest, ASettingsAssetWithoutASaveKeyLeavesTheFeatureInactive) {
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the manager reads it.
  std::ofstream(m_root / "statsSettings.json") << R"({"saveKey": ""})";
  engine::LogCapture capture;
  // With null settings nothing is stored on the manager, so the feature falls back to the asset
  // written above.
  auto manager = MakeManager(nullptr);
  EXPECT_EQ(manager->GetFeature<StatsFeature>(), nullptr);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "No name supplied for saveKey so save container could not be created"));
}

TEST_F(StatsSettingsAssetTest, TheShippedSettingsAssetStoresTheStatsUnderStats) {
  // Replaces the temporary root set by SetUp. TearDown still restores the root from before the
  // test, since m_previousRoot is not touched.
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  auto manager = MakeManager(nullptr);
  StatsFeature* stats = manager->GetFeature<StatsFeature>();
  ASSERT_NE(stats, nullptr);
  ASSERT_NE(stats->PersistentStats(), nullptr);
  // Saved records are found by this key, so changing it in the asset would leave existing players'
  // stats unread.
  EXPECT_EQ(stats->PersistentStats()->Key(), "stats");
  EXPECT_EQ(manager->GetSettings<StatsSettings>()->saveKey, "stats");
}

}  // namespace
