// The whole game booted headless: the load sequence, what a restart brings back, when saves reach
// the file, focus before loading, and the binary's own run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "app/game_state_machine.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "game/player_save.h"
#include "app/time_manager.h"
#include "app/user_info.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "support/game_harness.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Most tests here run the game inside the test process through GameHarness, which boots it,
// advances it by frames and restarts it; three start the real binary with its own data folder and
// judge it by exit status and the files it leaves. After a restart the tests ask Game's static
// accessors again instead of keeping pointers from the earlier run. What was saved is checked
// either through the harness's store or by opening the data folder afresh. Where a test passes its
// own folder, that folder is declared first, so it outlives the game or store using it.
TEST(GameBootTest, ARestartBringsBackTheUserTheFirstVersionAndAcknowledgedPoints) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  Game* game = h.GetGame();
  ASSERT_NE(game, nullptr);
  const std::string guid = Game::GetUserInfo()->GetUserId();
  // 36 characters is the length of a UUID in text form, 32 hex digits and 4 hyphens; only the
  // length is checked.
  EXPECT_EQ(guid.size(), 36u);
  EXPECT_TRUE(Game::GetUserInfo()->IsFirstPlay());
  const int firstVersion = Game::GetUserInfo()->GetFirstVersion();
  // Acknowledged without saving at once: the quit path must carry it.
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::DREAMSCAPE, false);
  h.RunFrames(30);

  ASSERT_TRUE(h.Restart());
  EXPECT_EQ(Game::GetUserInfo()->GetUserId(), guid);
  EXPECT_EQ(Game::GetUserInfo()->GetFirstVersion(), firstVersion);
  EXPECT_FALSE(Game::GetUserInfo()->IsFirstPlay());
  EXPECT_TRUE(Game::Onboarding()->HasTriggered(OnboardingTriggers::DREAMSCAPE));
  // A point that was never acknowledged must stay so, which rules out a restart that simply marks
  // all points as triggered.
  EXPECT_FALSE(Game::Onboarding()->HasTriggered(OnboardingTriggers::PRIZES));
}

TEST(GameBootTest, LoadingEndsWithTheUpdateLoopsRunningAndTheQueryAnswered) {
  GameHarness h;
  // The capture has to exist before Boot, since the warning checked below is logged during
  // start-up.
  engine::LogCapture capture;
  ASSERT_TRUE(h.Boot());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "Overriding Currency code in Beta as no store enabled. Should not be released in GDPR "
                               "territory"));
  Qel::FeatureManager* fm = Game::GetFeatureManager();
  // The query goes in carrying true, so getting false back shows that something answered it.
  EXPECT_FALSE(fm->QueryCustomGameData<Qel::BoolEventArgs>("IsInGame", Qel::BoolEventArgs(true)).value);
  EXPECT_NE(Game::Stats(), nullptr);
  EXPECT_NE(Game::GetPlayerSave(), nullptr);
  EXPECT_EQ(Game::GetPlayerSave()->CurrentLevel(), 0);
  // The once-a-second tick runs from the update loop.
  int ticks = 0;
  Game::GetTimeManager()->RegisterOnSecond([&] { ++ticks; });
  // 185 frames of 1/60 s are about 3.08 s. That spans three second marks, or four when the first
  // one falls within the first few frames, hence the two bounds below.
  h.RunFrames(185);
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 4);
}

TEST(GameBootTest, OnlyAForcedSaveReachesTheFile) {
  const test_support::TempFolder temp("forced");
  const fs::path dir = temp.Path();
  {
    GameHarness h(dir.string(), engine::DateTime::FromParts(2026, 6, 1, 9, 0, 0));
    ASSERT_TRUE(h.Boot());
    // Opens the folder anew on each call, so it sees what is on disk and not what the running game
    // holds in memory.
    auto onFile = [&](const char* key) { return engine::PreferenceStore::OpenFile(dir.string())->HasKey(key); };
    Game::Instance()->SaveGame(false);
    EXPECT_FALSE(onFile("userInfo"));
    Game::Instance()->SaveGame(true);
    EXPECT_TRUE(onFile("userInfo"));
    EXPECT_TRUE(onFile("stats"));
  }
}

TEST(GameBootTest, LosingFocusBeforeLoadingHasFinishedSavesNothing) {
  GameHarness h;
  // With no frames run, loading cannot finish, so Boot's result is not asserted; the checks below
  // establish the half-started state instead.
  h.Boot(0);  // the game exists but has not finished loading
  ASSERT_NE(h.GetGame(), nullptr);
  ASSERT_FALSE(h.GetGame()->IsInited());
  h.GetEngine()->NotifyFocus(false);
  EXPECT_FALSE(h.Store().HasKey("userInfo"));
  h.RunFrames(60);
  ASSERT_TRUE(h.GetGame()->IsInited());
  // The second half proves that losing focus does save once the game is inited; without it, the
  // check above would also pass if focus never saved anything.
  h.GetEngine()->NotifyFocus(false);
  EXPECT_TRUE(h.Store().HasKey("userInfo"));
}

TEST(GameBootTest, TheRenderingResolutionIsAtMost720Wide) {
  struct Case {
    int w, h, expectW, expectH;
  };
  // Wider screens are scaled to 720 with their shape kept: 1080 x 2400 shrinks by 2/3 to 720 x
  // 1600, and 1440 x 3200 by half. Widths of 720 or less come back unchanged, never enlarged.
  const Case cases[] = {{1080, 2400, 720, 1600}, {720, 1280, 720, 1280}, {540, 960, 540, 960}, {1440, 3200, 720, 1600}};
  for (const Case& c : cases) EXPECT_EQ(Game::LoweredResolution(c.w, c.h), std::make_pair(c.expectW, c.expectH)) << c.w;
}

TEST(GameBootTest, TheBinaryLeavesEveryRecordAndKeepsTheUserOnASecondRun) {
  const test_support::TempFolder temp("binary");
  const fs::path dir = temp.Path();
  // The same command, with the same data folder, is used for both runs, which is what lets the
  // second run find the first one's user.
  std::string run = std::string(ORBDREAM_BINARY) + " --headless --frames 120 --data-dir " + dir.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0);
  std::string guid;
  {
    // This store lives only inside the block, so it is released before the second run opens the
    // same folder.
    auto store = engine::PreferenceStore::OpenFile(dir.string());
    for (const char* key : {"userInfo", "timeManager", "options", "onboarding", "playerSave", "stats"})
      EXPECT_TRUE(store->HasKey(key)) << key;
    // The ordered parser keeps members in the order they were written, so the comparison below
    // checks their order as well as their names. The plain json type would sort them and put
    // "firstPlayedVersion" before "guid".
    auto user = nlohmann::ordered_json::parse(store->GetString("userInfo"));
    std::vector<std::string> members;
    for (auto& [k, v] : user.items()) members.push_back(k);
    EXPECT_EQ(members, (std::vector<std::string>{"guid", "firstPlayedVersion", "lastPlayedVersion", "lastViewedWhatsNew"}));
    guid = user["guid"].get<std::string>();
    EXPECT_FALSE(guid.empty());
    // These records are compared as exact text, so a new member, another order or another default
    // value fails here.
    EXPECT_EQ(store->GetString("options"),
              R"({"notifications":0,"soundEffects":1,"music":1,"gameServices":0,"additionalIds":[],"additionalValues":[]})");
    EXPECT_EQ(store->GetString("playerSave"), R"({"m_currentLevel":0})");
    EXPECT_EQ(store->GetString("onboarding"), R"({"points":[]})");
    // A new player is welcomed at home: nothing starts before the welcome is answered.
    EXPECT_EQ(store->GetString("stats"), R"({"m_keys":[],"m_values":[]})");
  }
  ASSERT_EQ(std::system(run.c_str()), 0);
  auto store = engine::PreferenceStore::OpenFile(dir.string());
  EXPECT_EQ(nlohmann::json::parse(store->GetString("userInfo"))["guid"], guid);
}

}  // namespace

namespace {

TEST(GameBootTest, ACatalogThatCannotBeReadStopsStartUpNamingTheFile) {
  const test_support::TempFolder temp("badassets");
  const fs::path assets = temp / "assets";
  const fs::path data = temp / "data";
  // The catalog is broken in a copy, so the assets that other tests read stay intact.
  fs::copy(ORBDREAM_ASSET_DIR, assets, fs::copy_options::recursive);
  // The temporary stream truncates the file and closes it at the end of this statement, so the
  // cut-off JSON is on disk before the binary starts.
  std::ofstream(assets / "inventory.json") << "{\"m_catalog\": [";
  fs::path log = assets / "run.log";
  std::string run = std::string(ORBDREAM_BINARY) + " --headless --frames 10 --assets " + assets.string() + " --data-dir " +
                    data.string() + " --log " + log.string() + " 2>/dev/null";
  // Any non-zero status will do; the cause is then read from the log. If no log was written, the
  // text is empty and both searches below fail.
  EXPECT_NE(std::system(run.c_str()), 0);
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("orbdream could not start"), std::string::npos) << text;
  EXPECT_NE(text.find((assets / "inventory.json").string()), std::string::npos) << text;
}

}  // namespace

namespace {

// Returns the top-level member names in their written order, so callers can check the layout of a
// record: {"b":1,"a":2} gives "b", "a". Text that is not valid JSON throws and so fails the test.
std::vector<std::string> MemberNames(const std::string& text) {
  std::vector<std::string> names;
  const auto json = nlohmann::ordered_json::parse(text);
  for (auto& [k, v] : json.items()) names.push_back(k);
  return names;
}

TEST(GameBootTest, TheEconomyAndInventoryComeBackIdenticalAfterARestart) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  ::Inventory* inventory = Game::Inventory();
  ASSERT_NE(inventory, nullptr);
  ASSERT_NE(Game::EconomyManager(), nullptr);
  EXPECT_EQ(inventory->GetCurrency("pr"), 25);
  EXPECT_EQ(inventory->GetCurrency("en"), 5);
  EXPECT_EQ(inventory->GetCurrency("st"), 220);
  // The balance goes from 220 to 190, a value a fresh game does not start with, so finding 190
  // after the restarts shows it was loaded and not reset.
  inventory->ModifyCurrency("st", -30);
  inventory->AwardItem(std::string("bonsai"), 1);
  Game::Instance()->SaveGame(false);
  // Items that never had custom data are written with "" once and with their default record after
  // a read: from the second save on the texts are settled.
  ASSERT_TRUE(h.Restart());
  Game::Instance()->SaveGame(false);
  const char* keys[] = {"inventory", "pr", "en", "st", "Economy"};
  // Holds copies of the texts, so they stay valid when the restart replaces the running game.
  std::map<std::string, std::string> before;
  for (const char* k : keys) before[k] = h.Store().GetString(k);
  EXPECT_EQ(MemberNames(before["inventory"]), std::vector<std::string>{"Items"});
  EXPECT_EQ(MemberNames(before["st"]), (std::vector<std::string>{"serverBal", "localBal", "syncBal"}));
  EXPECT_EQ(MemberNames(before["Economy"]),
            (std::vector<std::string>{"lastLevelCompleteMillis", "lastEnergyAwardedMillis", "numRepeatLevels",
                                      "lastLevelPlayed", "prizeRolloverState", "prizes"}));
  EXPECT_EQ(nlohmann::json::parse(before["Economy"])["prizes"].size(), 6u);

  ASSERT_TRUE(h.Restart());
  EXPECT_EQ(Game::Inventory()->GetCurrency("st"), 190);
  EXPECT_TRUE(Game::Inventory()->IsUnlocked("bonsai"));
  Game::Instance()->SaveGame(false);
  // The comparison is on the full text of each record, so loading and saving again must reproduce
  // every value, member order and number format.
  for (const char* k : keys) EXPECT_EQ(h.Store().GetString(k), before[k]) << k;
}

}  // namespace

namespace {

TEST(GameBootTest, TheBinaryRecordsItsSoundDemoToAWav) {
  const test_support::TempFolder temp("record");
  const fs::path dir = temp.Path();
  fs::path wav = dir / "out.wav";
  std::string run = std::string(ORBDREAM_BINARY) + " --headless --frames 300 --demo audio --record-audio " +
                    wav.string() + " --data-dir " + (dir / "data").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0);
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Must stop the test if it fails: the sizes are unsigned, so subtracting 44 from a shorter file
  // would wrap round to a huge number, and the first four bytes are read next.
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  // 300 frames of 1/60 s: five seconds of 48 kHz 16-bit stereo after the 44-byte header.
  EXPECT_EQ(bytes.size() - 44, 5u * 48000u * 4u);
  int loud = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    // Samples are stored low byte first: E9 03 becomes 0x03E9, or 1001, and counts as loud. Going
    // through uint8_t matters because a plain char may be signed, and a low byte such as E9 would
    // then fill the upper bits with ones and spoil the sample.
    int16_t s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    if (s > 1000 || s < -1000) ++loud;
  }
  EXPECT_GT(loud, 1000);  // the demo is heard, not silence
}

}  // namespace
