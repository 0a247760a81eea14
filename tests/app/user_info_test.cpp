// The user record: first start, version updates, the what's-new notice and the stored JSON.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <regex>
#include <set>

#include "app/game_save.h"
#include "app/user_info.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

using Qel::GameSave;
using Qel::UserInfo;

// Runs UserInfo over a GameSave kept in memory and checks both its accessors and the exact JSON
// stored under "userInfo". A test plants a raw record or leaves the key absent, builds a UserInfo
// and calls Init with the running version, which settles first play and version update in memory.
// The record reaches the save only through SaveState or AcknowledgeWhatsNewShown. A second
// UserInfo on the same save plays the part of the next start.
const std::regex UUID_V4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

class UserInfoTest : public ::testing::Test {
 protected:
  // The save holds a raw pointer to the store, so the store is declared first: it is built before
  // the save and destroyed after it.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  GameSave m_save{m_store.get()};
};

TEST_F(UserInfoTest, FirstStartMakesAnIdAndShowsNoWhatsNew) {
  UserInfo info("userInfo", &m_save);
  info.Init(5);
  // The pattern wants lower-case hex, a 4 opening the third group and 8, 9, a or b opening the
  // fourth, which mark a random version 4 UUID.
  EXPECT_TRUE(std::regex_match(info.GetUserId(), UUID_V4)) << info.GetUserId();
  EXPECT_TRUE(info.IsFirstPlay());
  EXPECT_TRUE(info.IsVersionJustUpdated());
  // The version seen is 5, yet even a cut-off of 100 gives false: on a first play the notice is
  // held back whatever the numbers say.
  for (int cutOff : {INT_MIN, 0, 5, 6, 100, INT_MAX}) EXPECT_FALSE(info.ShouldShowWhatsNew(cutOff)) << cutOff;
  EXPECT_EQ(info.FirstPlayedVersion(), 5);
  EXPECT_EQ(info.LastPlayedVersion(), 5);
  EXPECT_EQ(info.LastViewedWhatsNew(), 5);
  EXPECT_FALSE(m_save.HasKey("userInfo"));  // written with the next application save, not by Init

  info.SaveState();
  // The whole string is compared, so member names, their order and the lack of spaces are all part
  // of the stored format.
  EXPECT_EQ(m_save.GetStringValue("userInfo"), R"({"guid":")" + info.GUID() +
                                                   R"(","firstPlayedVersion":5,"lastPlayedVersion":5,"lastViewedWhatsNew":5})");
}

TEST_F(UserInfoTest, UpdateFromFiveToSixShowsWhatsNewUntilAcknowledged) {
  m_save.SetStringValue(
      "userInfo", R"({"guid":"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9","firstPlayedVersion":3,"lastPlayedVersion":5,"lastViewedWhatsNew":5})");
  UserInfo info("userInfo", &m_save);
  info.Init(6);
  EXPECT_FALSE(info.IsFirstPlay());
  EXPECT_TRUE(info.IsVersionJustUpdated());
  EXPECT_EQ(info.GetUserId(), "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9");
  EXPECT_EQ(info.GetFirstVersion(), 3);
  EXPECT_EQ(info.LastPlayedVersion(), 6);
  // The version seen is still 5, below the cut-off of 6. Init moves the played version forward but
  // leaves this one for the acknowledgement.
  EXPECT_TRUE(info.ShouldShowWhatsNew(6));

  info.AcknowledgeWhatsNewShown(6);
  EXPECT_FALSE(info.ShouldShowWhatsNew(6));
  // No SaveState was called: acknowledging writes the whole record, including the played version
  // that Init had raised to 6.
  EXPECT_EQ(m_save.GetStringValue("userInfo"),
            R"({"guid":"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9","firstPlayedVersion":3,"lastPlayedVersion":6,"lastViewedWhatsNew":6})");

  UserInfo next("userInfo", &m_save);  // the next start of the same version
  next.Init(6);
  EXPECT_FALSE(next.IsVersionJustUpdated());
  EXPECT_FALSE(next.ShouldShowWhatsNew(6));
}

TEST_F(UserInfoTest, AcknowledgingNeverLowersTheVersionSeen) {
  struct Case {
    int stored;
    int acknowledged;
    int expected;
  };
  // The result is the larger of the two numbers: 8 and 6 stay 8, 8 and 9 give 9, and -1 cannot
  // pull 0 down.
  const Case cases[] = {{8, 6, 8}, {8, 8, 8}, {8, 9, 9}, {0, -1, 0}};
  for (const Case& c : cases) {
    UserInfo info("userInfo", &m_save);
    // The braces fill the record in order: an empty leading part, the id, first version 1, last
    // version 8 and the version seen.
    info.ChangeUser({{}, "id", 1, 8, c.stored});
    info.AcknowledgeWhatsNewShown(c.acknowledged);
    EXPECT_EQ(info.LastViewedWhatsNew(), c.expected) << c.stored << " " << c.acknowledged;
    EXPECT_EQ(m_save.GetJson<UserInfo::UserInfoData>("userInfo")->lastViewedWhatsNew, c.expected);
  }
}

TEST_F(UserInfoTest, EveryNewPlayerGetsTheirOwnVersionFourId) {
  std::set<std::string> ids;
  for (int i = 0; i < 200; ++i) {
    // A store of its own makes every round a genuine first start.
    auto store = engine::PreferenceStore::InMemory();
    GameSave save(store.get());
    UserInfo info("userInfo", &save);
    info.Init(1);
    ASSERT_TRUE(std::regex_match(info.GUID(), UUID_V4)) << info.GUID();
    ids.insert(info.GUID());
  }
  EXPECT_EQ(ids.size(), 200u);
}

TEST_F(UserInfoTest, ChangeUserReplacesTheRecordInMemoryOnly) {
  UserInfo info("userInfo", &m_save);
  info.Init(2);
  info.ChangeUser({{}, "other", 1, 2, 2});
  EXPECT_EQ(info.GetUserId(), "other");
  EXPECT_FALSE(m_save.HasKey("userInfo"));
}

// A stored record that no longer reads is not a new player while any id can still be read from it.
TEST_F(UserInfoTest, AnUnreadableRecordKeepsTheIdItStillHolds) {
  const std::string id = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
  struct Case {
    const char* name;
    std::string stored;
    std::string keptId;  // empty: a new id is made
    int firstVersion;    // as read back
    bool versionJustUpdated;
  };
  // Readable JSON keeps the members that fit, so the first version 3 survives beside a bad "five".
  // Text that does not parse yields the id alone, hence version 0 and an update reported even
  // where a 6 can be seen in it. Without an id the record counts as a first play at version 6, and
  // its stored 3 is dropped.
  const Case cases[] = {
      {"a member of the wrong type", R"({"guid":")" + id + R"(","firstPlayedVersion":3,"lastPlayedVersion":"five"})",
       id, 3, true},
      {"cut off mid-write", R"({"guid":")" + id + R"(","firstPlayedVersion":3,"lastPlayedVersion":6,"lastVi)", id, 0,
       true},
      {"bytes lost around the id, upper case kept",
       "\x01\x02guid=" + std::string("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9") + "}}",
       "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9", 0, true},
      {"a parsed id that is not a UUID", R"({"guid":"player-7","lastPlayedVersion":[6]})", "player-7", 0, true},
      {"no id at all", R"({"guid":12,"firstPlayedVersion":3})", "", 6, true},
      {"not a record", "[1, 2]", "", 6, true},
  };
  for (const Case& c : cases) {
    auto store = engine::PreferenceStore::InMemory();
    GameSave save(store.get());
    save.SetStringValue("userInfo", c.stored);
    // Capturing starts before the UserInfo is built, so messages logged at any point of loading
    // are caught.
    engine::LogCapture capture;
    UserInfo info("userInfo", &save);
    info.Init(6);
    if (c.keptId.empty()) {
      EXPECT_TRUE(std::regex_match(info.GetUserId(), UUID_V4)) << c.name;
      EXPECT_TRUE(info.IsFirstPlay()) << c.name;
      EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "holds no user id that can be read; a new one is made"))
          << c.name;
    } else {
      EXPECT_EQ(info.GetUserId(), c.keptId) << c.name;
      EXPECT_FALSE(info.IsFirstPlay()) << c.name << ": a returning player";
      EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "its user id " + c.keptId + " is kept")) << c.name;
    }
    EXPECT_EQ(info.GetFirstVersion(), c.firstVersion) << c.name;
    EXPECT_EQ(info.IsVersionJustUpdated(), c.versionJustUpdated) << c.name;
    // Saving replaces the damaged text with a record that parses again under the same id.
    info.SaveState();
    EXPECT_EQ(save.GetJson<UserInfo::UserInfoData>("userInfo")->guid, info.GetUserId()) << c.name;
  }
}

TEST_F(UserInfoTest, ARecordThatReadsKeepsItsIdWithoutAnyLogLine) {
  // Two members are absent here. That is not damage: they take defaults, nothing is logged, and
  // the played version 6 matches the running one.
  m_save.SetStringValue("userInfo", R"({"guid":"player-7","lastPlayedVersion":6})");
  engine::LogCapture capture;
  UserInfo info("userInfo", &m_save);
  info.Init(6);
  EXPECT_EQ(info.GetUserId(), "player-7");
  EXPECT_FALSE(info.IsVersionJustUpdated());
  EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
