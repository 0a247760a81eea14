// Debug options: wiping the save, the save guard, the clock offset, reading a partial record, and
// the game's operations that reach the background and the dream catcher.
#include "util/options/debug_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_save.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/prefs/preference_store.h"

namespace {

using Core = Qel::DebugOptionsQel::Core;

// Puts a store in as the platform's for one test and puts the previous one back.
class PlatformPrefsScope {
 public:
  // The previous store is read in the initialiser list, before the body replaces it. The pointer
  // is not owned, so the store has to outlive the scope, and null is accepted to stand for a
  // platform without a store.
  explicit PlatformPrefsScope(engine::PreferenceStore* prefs) : m_previous(engine::Platform::Prefs()) {
    engine::Platform::SetPrefs(prefs);
  }
  ~PlatformPrefsScope() { engine::Platform::SetPrefs(m_previous); }

 private:
  engine::PreferenceStore* m_previous;
};

TEST(DebugOptionsTest, ClearSaveWipesTheGivenSaveOrElseThePlatformStoreAndBlocksSaving) {
  auto given = engine::PreferenceStore::InMemory();
  auto platform = engine::PreferenceStore::InMemory();
  // Declared after the store it installs, so it is destroyed first and the platform does not keep
  // a pointer to a dead store.
  PlatformPrefsScope scope(platform.get());
  Qel::GameSave save(given.get());
  given->SetInt("a", 1);
  platform->SetString("b", "x");

  Core throughSave;
  // A save that is passed in is the one wiped; the platform's store keeps its key.
  EXPECT_TRUE(throughSave.ClearSave(&save));
  EXPECT_FALSE(given->HasKey("a"));
  EXPECT_TRUE(platform->HasKey("b"));
  // The flag stays set after the wipe, so that a later save cannot write the old state back into
  // the emptied store.
  EXPECT_TRUE(throughSave.m_clearingSave);
  EXPECT_TRUE(throughSave.PreventSave());

  // A second object, because the first one already blocks saving and would hide whether this path
  // sets the flag.
  Core throughPlatform;
  EXPECT_TRUE(throughPlatform.ClearSave());
  EXPECT_FALSE(platform->HasKey("b"));
  EXPECT_TRUE(throughPlatform.PreventSave());
}

TEST(DebugOptionsTest, ClearSaveWithNoStoreAnywhereSaysSoAndLeavesSavingOn) {
  PlatformPrefsScope scope(nullptr);
  engine::LogCapture capture;
  Core core;
  EXPECT_FALSE(core.ClearSave());
  // Nothing was wiped, so the guard must stay off; otherwise a failed clear would stop the
  // player's progress from being saved.
  EXPECT_FALSE(core.m_clearingSave);
  EXPECT_FALSE(core.PreventSave());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "DebugOptions: no preference store to clear"));
}

TEST(DebugOptionsTest, PreventSaveHoldsWhileEitherFlagIsSet) {
  struct Case {
    bool dontSave, clearing, prevents;
  };
  // All four combinations, which makes the guard a plain "or" of the two flags.
  for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
    Core core;
    core.m_dontSave = c.dontSave;
    core.m_clearingSave = c.clearing;
    EXPECT_EQ(core.PreventSave(), c.prevents) << c.dontSave << c.clearing;
  }
  Core core;
  core.m_clearingSave = true;
  core.SetPreventSave(false);  // writing only moves the player's own switch
  // Reading combines both flags but writing reaches just one, so setting false cannot lift the
  // block left by a wipe.
  EXPECT_TRUE(core.PreventSave());
  EXPECT_FALSE(core.m_dontSave);
  core.SetPreventSave(true);
  EXPECT_TRUE(core.m_dontSave);
}

TEST(DebugOptionsTest, TheClockOffsetGrowsByWholeHoursAndDays) {
  Qel::DebugOptionsQel::TimeOptions time;
  time.AddOneHour();
  time.AddOneDay();
  time.AddOneHour();
  // Calls add up in any order: 3600 + 86400 + 3600 = 93600 seconds.
  EXPECT_FLOAT_EQ(time.GetClockTimeOffsetSeconds(), 2 * 3600.0f + 86400.0f);
}

TEST(DebugOptionsTest, APartialTextKeepsTheDefaultsOfEverythingItLeavesOut) {
  auto j = nlohmann::json::parse(R"({
    "m_core": {"Fly": true},
    "m_dynamicLinks": {"m_dynamicLinkType": 3},
    "m_time": {"TimeOffset": 60},
    "gameSpecific": {"Metronome": 2, "ForceTheme": "night"}
  })");
  // Defaults hold at every level: a group that is absent, such as m_ads, and single members
  // missing from a group that is present, such as SpeedOverride.
  DebugOptions options = j.get<DebugOptions>();
  EXPECT_TRUE(options.m_core.Fly);
  EXPECT_FLOAT_EQ(options.m_core.SpeedOverride, -1.0f);
  // Enums are stored as integers, here 3, so changing the order of the enumerators would change
  // the meaning of stored records.
  EXPECT_EQ(options.m_dynamicLinks.m_dynamicLinkType,
            Qel::DebugOptionsQel::DynamicLinkOptions::TestType::CORRECT_EVENT);
  EXPECT_EQ(options.m_dynamicLinks.m_wrongTestEventId, "wrongEventId");
  EXPECT_FLOAT_EQ(options.m_time.TimeOffset, 60.0f);
  EXPECT_EQ(options.m_ads.NumAdsToRun, 5);
  EXPECT_FLOAT_EQ(options.m_dialog.DialogDebugDelay, 1.0f);
  EXPECT_EQ(options.gameSpecific.Metronome, DebugOptions::MetronomeStyle::NOTE);
  EXPECT_EQ(options.gameSpecific.ForceTheme, "night");
  EXPECT_FALSE(options.gameSpecific.ForceNewLevel);
  nlohmann::ordered_json back = options;  // written with enums as integers, the game's group last
  EXPECT_EQ(back["gameSpecific"]["Metronome"], 2);
  // An ordered_json keeps the order of insertion. A plain json object sorts its keys, which would
  // put "gameSpecific" ahead of the groups starting with "m_".
  EXPECT_EQ(std::prev(back.end()).key(), "gameSpecific");
}

TEST(DebugOptionsTest, TheGamesOperationsReachTheirHooksAndDoNothingWithoutThem) {
  DebugOptions::GameSpecific game;
  game.ForceTheme = "dusk";
  // Calling without a hook must be harmless, because an empty std::function would throw if it were
  // called.
  game.SetTheme();  // no hooks yet: nothing happens
  game.IncrementQuote();
  std::vector<std::string> calls;
  game.SetSetThemeHook([&](const std::string& theme) { calls.push_back("theme " + theme); });
  game.SetIncrementQuoteHook([&] { calls.push_back("quote"); });
  // The hook receives the value ForceTheme has at the time of the call. The list below also proves
  // that the two early calls were dropped and not kept for later.
  game.SetTheme();
  game.IncrementQuote();
  game.IncrementQuote();
  EXPECT_EQ(calls, (std::vector<std::string>{"theme dusk", "quote", "quote"}));
}

}  // namespace
