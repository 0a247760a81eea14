// Player options: first-start values, the stored record, change notices on every write, named
// options that survive a restart, and unregistered ids.
#include "util/options/player_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_save.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "util/options/player_options_custom.h"

namespace {

using Qel::NotificationState;
using Qel::SimpleOptionState;

// Drives the player's options through their public setters and compares three views of the result:
// the getters, the events raised and the text stored under "options". All options objects of a
// test share one in-memory store, so making a second one shows what survives a restart. Init has
// to run before use, as it loads the stored record into the object. Built-in switches have members
// of their own in the record, while named options are kept as two parallel lists, ids and values,
// that must stay in step.
class PlayerOptionsTest : public ::testing::Test {
 protected:
  // The game's options over this test's store, loaded as at start-up: a new one is a restart.
  std::unique_ptr<PlayerOptionsCustom> Start() {
    auto options = std::make_unique<PlayerOptionsCustom>(&m_save);
    options->Init();
    return options;
  }
  // The raw stored text, so that a test sees what was really written and not what the object holds
  // in memory.
  std::string Stored() { return m_save.GetStringValue("options"); }

  // Declared ahead of m_save, which takes its pointer: members are built in this order and
  // destroyed in reverse, so the store outlives the save.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
};

TEST_F(PlayerOptionsTest, FreshInstallHasSoundAndMusicOnAndNotificationsUnrequested) {
  auto options = Start();
  EXPECT_TRUE(options->SoundEffects());
  EXPECT_TRUE(options->Music());
  EXPECT_EQ(options->Notifications(), NotificationState::UNREQUESTED);
  EXPECT_EQ(options->GameServices(), SimpleOptionState::UNSET);
  EXPECT_FALSE(m_save.HasKey("options"));  // nothing is written until something changes
}

TEST_F(PlayerOptionsTest, OnlyAStoredOffSwitchesSoundOrMusicOff) {
  struct Case {
    int stored;
    bool on;
  };
  // 0 is unset, 1 on and 2 off. Unset counts as on, which is why a record without these members
  // starts with sound.
  for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    m_save.SetStringValue(
        "options", R"({"soundEffects":)" + std::to_string(c.stored) + R"(,"music":)" + std::to_string(c.stored) + "}");
    auto options = Start();
    EXPECT_EQ(options->SoundEffects(), c.on) << c.stored;
    EXPECT_EQ(options->Music(), c.on) << c.stored;
    EXPECT_EQ(options->Notifications(), NotificationState::UNREQUESTED) << "missing members keep their defaults";
  }
}

TEST_F(PlayerOptionsTest, EveryWriteIsStoredAtOnceWithEnumsAsIntegers) {
  auto options = Start();
  options->SetMusic(false);
  // The whole text is compared, so the names and order of the members are fixed too. Sound effects
  // are stored as 1 although nobody set them, because a write stores the complete record with its
  // first-start values.
  EXPECT_EQ(
      Stored(),
      R"({"notifications":0,"soundEffects":1,"music":2,"gameServices":0,"additionalIds":[],"additionalValues":[]})");
  // No save is called between these setters and the check; each of them has to write by itself.
  options->SetSoundEffects(false);
  options->SetGameServices(SimpleOptionState::ON);
  options->SetNotifications(NotificationState::DECLINED_REQUESTED);
  options->SetCustomOption(PlayerOptionsCustom::OPTION_QUALITY, 30);
  EXPECT_EQ(
      Stored(),
      R"({"notifications":3,"soundEffects":2,"music":2,"gameServices":1,"additionalIds":["quality"],"additionalValues":[30]})");
}

TEST_F(PlayerOptionsTest, EachSwitchRaisesItsEventWithTheNewValue) {
  auto options = Start();
  std::vector<std::string> heard;
  options->AddOnSetOptionSoundEffects([&](bool on) { heard.push_back(std::string("sfx ") + (on ? "on" : "off")); });
  options->AddOnSetOptionMusic([&](bool on) { heard.push_back(std::string("music ") + (on ? "on" : "off")); });
  options->AddOnSetOptionGameServices(
      [&](bool on) { heard.push_back(std::string("services ") + (on ? "on" : "off")); });
  options->AddOnSetOptionNotifications(
      [&](NotificationState s) { heard.push_back("notifications " + std::to_string(static_cast<int>(s))); });

  options->SetSoundEffects(false);
  options->SetMusic(false);
  options->SetGameServices(SimpleOptionState::ON);
  options->SetGameServices(SimpleOptionState::OFF);
  // The event carries a bool, so UNSET is heard as "off", the same as OFF. A listener that has to
  // tell them apart must read GameServices(), which still returns UNSET.
  options->SetGameServices(SimpleOptionState::UNSET);
  options->SetNotifications(NotificationState::ACCEPTED);
  EXPECT_EQ(heard, (std::vector<std::string>{"sfx off", "music off", "services on", "services off", "services off",
                                             "notifications 1"}));
  EXPECT_FALSE(options->SoundEffects());
  EXPECT_EQ(options->GameServices(), SimpleOptionState::UNSET);
  EXPECT_EQ(options->Notifications(), NotificationState::ACCEPTED);
}

TEST_F(PlayerOptionsTest, SettingMusicToItsCurrentValueStillRaisesAndSaves) {
  auto options = Start();
  std::vector<bool> heard;
  options->AddOnSetOptionMusic([&](bool on) { heard.push_back(on); });
  ASSERT_TRUE(options->Music());
  // The value does not change, yet the event and the write both happen, so a listener may not take
  // a notice as proof of a change.
  options->SetMusic(true);
  EXPECT_EQ(heard, std::vector<bool>{true});
  // A fresh start writes nothing, so the key can only come from the call above.
  EXPECT_TRUE(m_save.HasKey("options"));
  EXPECT_NE(Stored().find(R"("music":1)"), std::string::npos);
}

TEST_F(PlayerOptionsTest, RemovedSubscribersHearNothingMore) {
  struct Listener {
    int calls = 0;
    void OnMusic(bool) { ++calls; }
  } listener;
  auto options = Start();
  int sfxCalls = 0;
  // There are two ways to subscribe: a callable is removed by the id returned here, an object with
  // a method by naming the same pair again.
  auto id = options->AddOnSetOptionSoundEffects([&](bool) { ++sfxCalls; });
  options->AddOnSetOptionMusic(&listener, &Listener::OnMusic);
  options->SetSoundEffects(true);
  options->SetMusic(true);
  options->RemoveOnSetOptionSoundEffects(id);
  options->RemoveOnSetOptionMusic(&listener, &Listener::OnMusic);
  // Both counts are already 1 from the first round of writes; these two must not raise them.
  options->SetSoundEffects(false);
  options->SetMusic(false);
  EXPECT_EQ(sfxCalls, 1);
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(PlayerOptionsTest, TheGamesNamedOptionsStartAtTheirDefaultsInOrder) {
  auto options = Start();
  std::vector<std::pair<std::string, int>> registered;
  for (const auto& option : options->RegisteredOptions()) registered.emplace_back(option.id, option.value);
  // The order is part of the check, and so are the defaults: four switches at 1 and a quality of
  // 60.
  EXPECT_EQ(registered,
            (std::vector<std::pair<std::string, int>>{
                {"useArrow", 1}, {"crowdSounds", 1}, {"voiceSounds", 1}, {"rewardedAds", 1}, {"quality", 60}}));
  EXPECT_TRUE(options->GetCustomOption(PlayerOptionsCustom::OPTION_USE_ARROW));
}

TEST_F(PlayerOptionsTest, ANamedOptionSetBeforeARestartIsRestoredAndOnlySetOnesAreStored) {
  // The object is a temporary and is gone at the end of the statement, so the 30 read below can
  // only have come through the store.
  Start()->SetCustomOption("quality", 30);
  auto restarted = Start();
  EXPECT_EQ(restarted->GetCustomOptionInt("quality"), 30);
  EXPECT_EQ(restarted->GetCustomOptionInt("useArrow"), 1);
  // Options still at their default are not stored, so a player who has not set one gets whatever
  // default the running build registers.
  EXPECT_EQ(restarted->State().additionalIds, std::vector<std::string>{"quality"});
  EXPECT_EQ(restarted->State().additionalValues, std::vector<int32_t>{30});
}

TEST_F(PlayerOptionsTest, SettingANamedOptionAgainReplacesItsStoredValueAndTellsItsCallbacks) {
  auto options = Start();
  std::vector<std::string> changed;
  auto id = options->RegisterCustomOptionEvent("useArrow", [&](const std::string& o) { changed.push_back(o); });
  options->SetCustomOption("useArrow", false);  // the bool form stores 1 or 0
  EXPECT_FALSE(options->GetCustomOption("useArrow"));
  // The int form keeps the number as given; it is not reduced to 1.
  options->SetCustomOption("useArrow", 7);
  options->UnregisterCustomOptionEvent("useArrow", id);
  options->SetCustomOption("useArrow", true);
  // Two notices for three writes, as the last one came after the callback was unregistered.
  EXPECT_EQ(changed, (std::vector<std::string>{"useArrow", "useArrow"}));
  // Three writes leave one entry: a stored id has its value replaced in place and is not appended
  // again.
  EXPECT_EQ(options->State().additionalIds, std::vector<std::string>{"useArrow"});
  EXPECT_EQ(options->State().additionalValues, std::vector<int32_t>{1});
  // An id of 0 tells the caller that the option is unknown and nothing was subscribed.
  EXPECT_EQ(options->RegisterCustomOptionEvent("nope", [](const std::string&) {}), 0u);
}

TEST_F(PlayerOptionsTest, AnUnregisteredIdIsAnErrorThatReadsFalseAndChangesNothing) {
  auto options = Start();
  engine::LogCapture capture;
  EXPECT_FALSE(options->GetCustomOption("shadows"));
  EXPECT_EQ(options->GetCustomOptionInt("shadows"), 0);
  options->SetCustomOption("shadows", 3);
  // One error for each call, the two reads and the write.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Player Options shadows Not Registered"));
  // The refused write must not touch the store, not even to save the unchanged record.
  EXPECT_FALSE(m_save.HasKey("options"));
}

TEST_F(PlayerOptionsTest, StoredIdsTheBuildNoLongerRegistersAreKeptButNeverApplied) {
  // Ids and values belong together by position: oldThing has 4 and quality has 45.
  m_save.SetStringValue("options", R"({"additionalIds":["oldThing","quality"],"additionalValues":[4,45]})");
  auto options = Start();
  EXPECT_EQ(options->GetCustomOptionInt("quality"), 45);
  options->SetCustomOption("voiceSounds", 0);
  // The unknown id keeps its place and the newly set option is added at the end of both lists, so
  // the existing pairs do not shift.
  EXPECT_EQ(options->State().additionalIds, (std::vector<std::string>{"oldThing", "quality", "voiceSounds"}));
  EXPECT_EQ(options->State().additionalValues, (std::vector<int32_t>{4, 45, 0}));
}

// Parallel lists of unequal length (an edited or damaged save) keep their common part, so no id
// is ever read or written without a value.
TEST_F(PlayerOptionsTest, UnevenStoredListsKeepOnlyTheirPairs) {
  // Two ids but one value: the common length is 1, so useArrow keeps its 0 and the quality entry
  // is dropped.
  m_save.SetStringValue("options", R"({"additionalIds":["useArrow","quality"],"additionalValues":[0]})");
  auto options = Start();
  EXPECT_EQ(options->GetCustomOptionInt("useArrow"), 0);
  // The dropped entry leaves quality at its registered default.
  EXPECT_EQ(options->GetCustomOptionInt("quality"), 60);
  // Setting it again adds id and value together, which brings both lists to length 2.
  options->SetCustomOption("quality", 20);
  EXPECT_EQ(options->State().additionalIds, (std::vector<std::string>{"useArrow", "quality"}));
  EXPECT_EQ(options->State().additionalValues, (std::vector<int32_t>{0, 20}));
}

}  // namespace
