// The save store and state-save containers: records as JSON in field order, defaults for missing or
// unreadable text, saves that flush only when asked, and containers made for features.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_save.h"
#include "app/state_save_container.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "support/temp_folder.h"

namespace {

using Qel::GameSave;
using Qel::StateSaveContainer;

// best and name have defaults other than zero and empty, so a test can tell a record filled from
// defaults from one that was merely cleared.
struct Progress {
  int level = 0;
  float best = 1.5f;
  std::string name = "orb";
  std::vector<std::string> ids;
  ENGINE_JSON_RECORD(Progress, level, best, name, ids)
};

TEST(GameSaveTest, RecordsAreStoredAsTheirFieldsInOrderAndReadBack) {
  auto store = engine::PreferenceStore::InMemory();
  GameSave save(store.get());
  StateSaveContainer<Progress> c("progress", &save);
  c.LoadState();
  EXPECT_FALSE(save.HasKey("progress"));  // nothing is written until a save
  c.State().level = 3;
  c.State().ids = {"a", "b"};
  c.SaveState();
  // The members follow the order of the ENGINE_JSON_RECORD list, so reordering that list changes
  // the stored text.
  EXPECT_EQ(save.GetStringValue("progress"), R"({"level":3,"best":1.5,"name":"orb","ids":["a","b"]})");
  // A separate container with its own state, so the values checked below must have come from the
  // store.
  StateSaveContainer<Progress> back("progress", &save);
  back.LoadState();
  EXPECT_EQ(back.State().level, 3);
  EXPECT_EQ(back.State().ids, (std::vector<std::string>{"a", "b"}));
}

TEST(GameSaveTest, MissingOrUnreadableTextStartsFromDefaults) {
  auto store = engine::PreferenceStore::InMemory();
  GameSave save(store.get());
  // In turn: empty, not JSON, a member of the wrong type, an array in place of an object, and an
  // object cut off before its brace. The last one names level 4, yet level must still be 0.
  const char* texts[] = {"", "not json", "{\"level\": \"three\"}", "[1,2]", "{\"level\": 4"};
  for (const char* text : texts) {
    save.SetStringValue("progress", text);
    StateSaveContainer<Progress> c("progress", &save);
    c.LoadState();
    EXPECT_EQ(c.State().level, 0) << text;
    EXPECT_EQ(c.State().name, "orb") << text;
    EXPECT_FALSE(save.GetJson<Progress>("progress").has_value()) << text;
  }
  save.SetStringValue("progress", R"({"level": 9})");  // members missing keep their defaults
  EXPECT_EQ(save.GetJson<Progress>("progress")->best, 1.5f);
  // A missing number counts as 0, so the two adjustments give 0 + 5 + 2 = 7.
  save.AdjustIntValue("coins", 5);
  save.AdjustIntValue("coins", 2);
  EXPECT_EQ(save.GetIntValue("coins"), 7);
}

TEST(GameSaveTest, OnlyForceWriteFlushesToTheFile) {
  namespace fs = std::filesystem;
  const test_support::TempFolder temp("save");
  const fs::path dir = temp.Path();
  {
    // The store keeps changes in memory until it is flushed. Opening a second store on the same
    // folder shows what has really reached the file.
    auto store = engine::PreferenceStore::OpenFile(dir.string());
    GameSave save(store.get());
    save.SetIntValue("a", 1);
    // A second store over the same file sees only what was flushed.
    {
      auto reader = engine::PreferenceStore::OpenFile(dir.string());
      EXPECT_FALSE(reader->HasKey("a"));
    }
    EXPECT_TRUE(save.ForceWrite());
    {
      auto reader = engine::PreferenceStore::OpenFile(dir.string());
      EXPECT_EQ(reader->GetInt("a"), 1);
    }
    save.ClearSave();
    EXPECT_FALSE(save.HasKey("a"));
  }
}

// Adds nothing to the base settings, which supply saveKey.
struct FeatureSettings : Qel::StateSaveFeatureSettings {};

// Create needs three things, and each is added in turn: settings, then a save key, then the shared
// store. Until all are there it returns null and logs what is lacking.
TEST(GameSaveTest, ContainersForFeaturesNeedSettingsAKeyAndTheSharedStore) {
  auto store = engine::PreferenceStore::InMemory();
  GameSave save(store.get());
  Qel::FeatureManager m;
  engine::LogCapture capture;
  // The settings type is spelled out because it cannot be deduced from nullptr.
  EXPECT_EQ(StateSaveContainer<Progress>::Create<FeatureSettings>(nullptr, &m), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "No settings loaded so save container could not be created"));
  FeatureSettings settings;
  EXPECT_EQ(StateSaveContainer<Progress>::Create(&settings, &m), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "No name supplied for saveKey so save container could not be created"));
  settings.saveKey = "featureRecord";
  EXPECT_EQ(StateSaveContainer<Progress>::Create(&settings, &m), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Required property save not found"));

  m.SetSharedProperty("save", static_cast<Qel::IGameSave*>(&save));
  auto container = StateSaveContainer<Progress>::Create(&settings, &m);
  ASSERT_NE(container, nullptr);
  container->State().level = 2;
  // The container subscribed to this event when it was created, so the broadcast alone writes its
  // state, with no call to SaveState.
  m.BroadcastGameFeatureEvent("OnGameSaved", nullptr);
  EXPECT_EQ(save.GetJson<Progress>("featureRecord")->level, 2);
  container.reset();  // unsubscribes: a later save must not reach it
  m.BroadcastGameFeatureEvent("OnGameSaved", nullptr);
  EXPECT_EQ(m.ListenerCount("OnGameSaved"), 0u);
}

}  // namespace
