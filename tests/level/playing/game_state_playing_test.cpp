// A level played in the real game from start-up by the bot: the tutorial branch of a first play,
// the award and the reward and their forced save, a replay's normal branch, the entry-data and
// level-asset errors, pausing and going back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "app/game_state_machine.h"
#include "game/player_save.h"
#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/rect_transform.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay_bot.h"
#include "engine/core/resources.h"
#include "level/blobs/level_builder.h"
#include "level/playing/game_state_playing.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "support/game_harness.h"
#include "support/temp_folder.h"
#include "support/ui_taps.h"
#include "ui/qel_ui.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_base.h"
#include "ui/ui_dialog_manager.h"

namespace {

namespace fs = std::filesystem;
using Playing = Game::GameStatePlaying;

// What one run gathered, filled in by the callbacks while frames run. A run that hits the frame
// limit leaves results empty, so callers check the size before they read results[0].
struct Play {
  std::vector<Playing::LevelResult> results;
  std::vector<std::string> lines;
};

// Enters `levelId` the way --play does and lets a bot play until the level's line or `maxFrames`;
// the bot and the listener are gone afterwards.
Play PlayLevel(GameHarness& h, const std::string& levelId, int maxFrames) {
  // Both callbacks copy this shared pointer, so the record lives as long as either of them does,
  // whichever is dropped first.
  auto play = std::make_shared<Play>();
  Playing* playing = Game::State()->GetState<Playing>();
  // Added before the switch, so that a finish can't be missed. The id is kept to take the listener
  // off again: the state object outlives the call, and a second PlayLevel brings its own record.
  const engine::EventHandlerId listener =
      playing->OnLevelFinished.Add([play](const Playing::LevelResult& r) { play->results.push_back(r); });
  engine::SceneObject* botObject = engine::SceneObject::Create("bot");
  botObject->AddComponent<AutoplayBot>()->SetOutput([play](const std::string& line) { play->lines.push_back(line); });
  const Qel::CatalogItemDefinition* item = Game::Inventory()->GetCatalogItemById(levelId);
  // The entry goes to SwitchState by address, so it is a local of the whole function and outlasts
  // the frames run here.
  Playing::EntryData entry(item, Playing::EntryPoint::CHOSEN);
  Game::State()->SwitchState(Playing::ID, &entry);
  // Stepping one frame at a time stops the run on the frame the result arrives, so the caller sees
  // the state as the finish left it, give or take the clean-up frame below.
  for (int frame = 0; frame < maxFrames && play->results.empty(); ++frame) h.RunFrames(1);
  playing->OnLevelFinished.Remove(listener);
  // Destroying is carried out by a later frame, hence the one run below. Without it the bot could
  // still act in the caller's own frames.
  engine::Destroy(botObject);
  h.RunFrames(1);
  return *play;
}

// A limit in frames, not seconds: 240 s at 60 frames a second is 14400 frames.
constexpr int FOUR_MINUTES = 240 * 60;

TEST(GameStatePlayingTest, AFirstPlayOfBonsaiTakesTheTutorialBranchAndIsAwardedAndSaved) {
  // Declared before the harness, so it is destroyed after it: the save folder is still there while
  // the game shuts down.
  const test_support::TempFolder temp("play_first");
  const fs::path dir = temp.Path();
  // A fixed start date keeps the run independent of the day the test is run on.
  GameHarness h(dir.string(), engine::DateTime::FromParts(2026, 6, 1, 9, 0, 0));
  ASSERT_TRUE(h.Boot());
  const int coinsBefore = Game::Inventory()->GetCurrency("st");
  EXPECT_EQ(coinsBefore, Inventory::INITIAL_CURRENCY_SOFT);

  Play play = PlayLevel(h, "bonsai", FOUR_MINUTES);
  // This must be an ASSERT, since results[0] is read below and an empty vector would be read out
  // of range.
  ASSERT_EQ(play.results.size(), 1u) << "the bot did not finish bonsai within 240 s";
  Playing* playing = Game::State()->GetState<Playing>();
  EXPECT_TRUE(playing->IsTutorial());
  // With IsTutorial() already expected true, this comes down to a tilt of exactly 0. If the
  // tutorial branch was not taken, the line above fails and this one passes, so the report shows
  // one cause.
  EXPECT_FALSE(playing->IsTutorial() && playing->Level()->Tilt() != 0.0f) << "a first play is never tilted";
  const Playing::LevelResult& r = play.results[0];
  EXPECT_EQ(r.levelId, "bonsai");
  EXPECT_TRUE(r.newUnlock);
  // The reward is as many coins as r.blobs, on top of the balance read before play: 100 coins and
  // 12 blobs would give 112.
  EXPECT_EQ(r.coinsAfter, coinsBefore + r.blobs);
  EXPECT_TRUE(Game::Inventory()->IsUnlocked("bonsai"));
  EXPECT_EQ(Game::Stats()->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED), 1.0f);
  EXPECT_EQ(Game::GetPlayerSave()->CurrentLevel(), 1);
  // The bot reports a finished level once, and its line must carry the balance after the reward,
  // not the one before.
  ASSERT_EQ(play.lines.size(), 1u);
  EXPECT_NE(play.lines[0].find("bonsai"), std::string::npos);
  EXPECT_NE(play.lines[0].find(std::to_string(r.coinsAfter) + " coins"), std::string::npos);

  // The forced write put the reward in the file at once: a second reader sees it now.
  {
    // The game is still running and has not been quit, so this second store on the same folder
    // sees what has reached the disk and nothing that waits in the game's memory.
    auto reader = engine::PreferenceStore::OpenFile(dir.string());
    // The default "{}" turns a missing key into an empty object. The parts below then count as 0
    // and the comparison fails with numbers, where parsing an empty text would throw.
    const nlohmann::json st = nlohmann::json::parse(reader->GetString("st", "{}"));
    // The balance is stored in three parts. Their sum is compared, so the test holds whichever
    // part the reward was put in.
    EXPECT_EQ(st.value("serverBal", 0) + st.value("localBal", 0) + st.value("syncBal", 0), coinsBefore + r.blobs);
    EXPECT_NE(reader->GetString("inventory").find("bonsai"), std::string::npos);
  }
  // The restart reads the same save through the game's own loading. The balance and the count of 1
  // must come back unchanged, which also shows that the reward is not paid again on loading.
  ASSERT_TRUE(h.Restart());
  EXPECT_TRUE(Game::Inventory()->IsUnlocked("bonsai"));
  EXPECT_EQ(Game::Inventory()->GetCurrency("st"), coinsBefore + r.blobs);
  EXPECT_EQ(Game::Stats()->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED), 1.0f);
  h.Quit();
}

TEST(GameStatePlayingTest, AReplayTakesTheNormalBranchIsTiltedAndIsNoNewUnlock) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  // The first play is there to complete the level; the branch taken by the next one depends on it.
  ASSERT_EQ(PlayLevel(h, "bonsai", FOUR_MINUTES).results.size(), 1u);
  // Read after the first play, so that the first reward is not counted in the replay's sum below.
  const int coins = Game::Inventory()->GetCurrency("st");

  Play again = PlayLevel(h, "bonsai", FOUR_MINUTES);
  ASSERT_EQ(again.results.size(), 1u);
  Playing* playing = Game::State()->GetState<Playing>();
  EXPECT_FALSE(playing->IsTutorial());
  // The tilt may go either way, so the test asks for any value but 0.
  EXPECT_NE(playing->Level()->Tilt(), 0.0f);
  EXPECT_FALSE(again.results[0].newUnlock);
  // A replay pays its blobs too, although it unlocks nothing.
  EXPECT_EQ(again.results[0].coinsAfter, coins + again.results[0].blobs);
  // The stat counts completions, not different levels: bonsai played twice gives 2.
  EXPECT_EQ(Game::Stats()->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED), 2.0f);
}

TEST(GameStatePlayingTest, NextAfterALevelPaysItsEnergyAndPlaysTheOfferedLevel) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  ASSERT_EQ(PlayLevel(h, "bonsai", FOUR_MINUTES).results.size(), 1u);
  // Taken after the first level is over, so the difference below is the price of Next alone.
  const int energy = Game::Inventory()->GetCurrency("en");
  Playing* playing = Game::State()->GetState<Playing>();
  // Kept for comparing addresses and not dereferenced, since the finished level may be gone once
  // the next one is up.
  const ::Level* finished = playing->Level();
  playing->OnTapNext();
  // Both conditions are needed: just after the tap IntroFinished() can still be true for the old
  // level, and a new level can be there before its intro is over. 600 frames give it 10 s.
  for (int i = 0; i < 600 && !(playing->IntroFinished() && playing->Level() != finished); ++i) h.RunFrames(1);
  ASSERT_TRUE(playing->IntroFinished());
  EXPECT_NE(playing->Level(), finished);
  EXPECT_EQ(playing->CurrentEntry().entryPoint, Playing::EntryPoint::CONTINUE);
  ASSERT_NE(playing->CurrentEntry().levelToPlay, nullptr);
  EXPECT_EQ(Game::Inventory()->GetCurrency("en"), energy - 1);
  // The state was switched to itself, so the previous state is Playing again and not a menu in
  // between.
  EXPECT_EQ(Game::State()->PrevStateID(), std::optional<std::string>(Playing::ID));
  h.RunFrames(120);
  EXPECT_TRUE(playing->Player()->IsPlaying());
}

TEST(GameStatePlayingTest, EnteringWithoutPlayingEntryDataRaises) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  // Caught by hand because the message is compared as well as the type. If nothing is thrown, FAIL
  // ends the test here.
  try {
    Game::State()->SwitchState(Playing::ID, nullptr);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "GameStatePlaying requires passing a EntryData into SwitchState");
  }
}

TEST(GameStatePlayingTest, AMissingLevelAssetIsLoggedAndThePlayGoesBack) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  // Made after the boot, so start-up's messages are not among those searched.
  engine::LogCapture capture;
  // An item made by hand, since the catalog has no such level. The entry is given its address, so
  // it has to stay alive while the frames run.
  Qel::CatalogItemDefinition ghost;
  ghost.Id = "noSuchLevel";
  ghost.ItemClass = "level";
  // Comparing the whole vector below checks the id and also that the failure was reported exactly
  // once.
  std::vector<std::string> failed;
  Playing* playing = Game::State()->GetState<Playing>();
  playing->OnLevelFinished.Add([](const Playing::LevelResult&) { ADD_FAILURE() << "a missing level finished"; });
  playing->OnLevelLoadFailed.Add([&failed](const std::string& id) { failed.push_back(id); });
  Playing::EntryData entry(&ghost, Playing::EntryPoint::CHOSEN);
  Game::State()->SwitchState(Playing::ID, &entry);
  // 300 frames are 5 s: time for the load to fail, and for a second report or a mistaken finish to
  // show up.
  h.RunFrames(300);
  ASSERT_EQ(failed, std::vector<std::string>{"noSuchLevel"});
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Levels/noSuchLevel"));
  EXPECT_EQ(playing->Level(), nullptr);
  EXPECT_EQ(playing->Player(), nullptr);
}

// The build's assets under `dir`/assets, with bonsai.json replaced by `bonsai`.
fs::path AssetsWithBonsai(const fs::path& dir, const std::string& bonsai) {
  // The files are linked, not copied, but assets and Levels are real folders. Were Levels itself a
  // link, writing bonsai.json would write into the build's own assets.
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "Levels");
  for (const auto& entry : fs::directory_iterator(ORBDREAM_BUILD_ASSET_DIR))
    if (entry.path().filename() != "Levels") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  // bonsai.json is left out here because a stream opened on a link writes to the link's target,
  // which would overwrite the build's file.
  for (const auto& entry : fs::directory_iterator(fs::path(ORBDREAM_BUILD_ASSET_DIR) / "Levels"))
    if (entry.path().filename() != "bonsai.json") fs::create_symlink(entry.path(), assets / "Levels" / entry.path().filename());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before the binary starts.
  std::ofstream(assets / "Levels" / "bonsai.json") << bonsai;
  return assets;
}

// The binary under --play `level` over those assets: its exit code and its log.
std::pair<int, std::string> RunPlay(const fs::path& dir, const fs::path& assets, const std::string& level) {
  // The frame limit ends a run that does not stop by itself. Errors go to the same file as normal
  // output, so one log holds both.
  const std::string command = std::string(ORBDREAM_BINARY) + " --headless --frames 3000 --play " + level +
                              " --assets " + assets.string() + " --data-dir " + (dir / "save").string() + " > " +
                              (dir / "log.txt").string() + " 2>&1";
  // The status is in the form wait() gives, not the exit code: on Linux an exit code of 2 arrives
  // as 512, and WEXITSTATUS turns it back into 2.
  const int status = std::system(command.c_str());
  std::ifstream log(dir / "log.txt");
  return std::make_pair(WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(log), {}));
}

// The binary under --play: an id the catalog does not have, and a level file that does not parse,
// each end the run with an error instead of leaving a dead screen.
TEST(GameStatePlayingTest, PlayingAnUnknownOrBrokenLevelFromTheCommandLineExitsWithAnError) {
  const test_support::TempFolder temp("play_binary");
  const fs::path dir = temp.Path();
  const fs::path assets = AssetsWithBonsai(dir, "{ broken");
  // Both runs write to the same log.txt and the second replaces the first, which is why RunPlay
  // returns the text itself.
  auto [unknownCode, unknownLog] = RunPlay(dir, assets, "nosuch");
  // The two errors have different codes: 2 for an id that is not in the catalog, 1 for a level
  // that is there but can't be loaded.
  EXPECT_EQ(unknownCode, 2);
  EXPECT_NE(unknownLog.find("there is no level \"nosuch\" in the catalog"), std::string::npos) << unknownLog;
  auto [brokenCode, brokenLog] = RunPlay(dir, assets, "bonsai");
  EXPECT_EQ(brokenCode, 1);
  EXPECT_NE(brokenLog.find("the level \"bonsai\" could not be loaded"), std::string::npos) << brokenLog;
  EXPECT_EQ(brokenLog.find("m_tracks is null"), std::string::npos) << "the orb was made for an empty level";
}

// A level that parses but can never be won (a blob whose outline crosses itself) ends a --play run
// the same way, and the log says which blob and why.
TEST(GameStatePlayingTest, PlayingALevelThatCannotBeWonFromTheCommandLineExitsWithItsFault) {
  const test_support::TempFolder temp("play_unwinnable");
  const fs::path dir = temp.Path();
  // The first blob is a plain square, so the fault has to be pinned on the second. In "tie" the
  // side from (0, 0) to (3, 3) and the side from (3, 0) to (0, 3) cross at (1.5, 1.5).
  const fs::path assets = AssetsWithBonsai(dir, R"({"id": "bonsai", "set": "forest", "blobs": [
      {"name": "ok", "points": [[-1, -1], [-1, 1], [1, 1], [1, -1]]},
      {"name": "tie", "position": [5, 0], "points": [[0, 0], [3, 3], [3, 0], [0, 3]]}]})");
  auto [code, log] = RunPlay(dir, assets, "bonsai");
  EXPECT_EQ(code, 1) << log;
  EXPECT_NE(log.find("Level bonsai blob tie: has an outline that crosses itself"), std::string::npos) << log;
  EXPECT_NE(log.find("the level \"bonsai\" could not be loaded"), std::string::npos) << log;
  EXPECT_EQ(log.find("m_tracks is null"), std::string::npos) << "the orb was made for a broken level";
}

// In the game, a broken level is refused as a missing one is: logged, OnLevelLoadFailed, and no
// level and no orb.
TEST(GameStatePlayingTest, ABrokenLevelIsRefusedAsAMissingOneIs) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  const test_support::TempFolder temp("play_broken_level");
  fs::create_directories(temp / "Levels");
  // A valid file whose one blob is a triangle with legs of 0.2, an area of 0.02; it ends up with
  // no collider.
  std::ofstream(temp / "Levels" / "speck.json")
      << R"({"blobs": [{"name": "dot", "points": [[0, 0], [0, 0.2], [0.2, 0]]}]})";
  // The level's builder reads from the fixture's folder; everything else from the game's.
  const fs::path folder = temp.Path();
  // Registered under the path that playing the id "speck" asks for. The folder is captured by
  // value, so the builder has its own copy.
  engine::Resources::RegisterBuilder("Levels/speck", [folder](engine::SceneObject* parent) -> engine::SceneObject* {
    engine::Resources::SetAssetRoot(folder);
    ::Level* level = LevelBuilder::Instantiate("Levels/speck", parent);
    // Put back before the result is looked at, so a refused level restores the game's folder as
    // well.
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    return level ? level->GetSceneObject() : nullptr;
  });
  engine::LogCapture capture;
  Qel::CatalogItemDefinition speck;
  speck.Id = "speck";
  speck.ItemClass = "level";
  std::vector<std::string> failed;
  Playing* playing = Game::State()->GetState<Playing>();
  playing->OnLevelFinished.Add([](const Playing::LevelResult&) { ADD_FAILURE() << "a broken level finished"; });
  playing->OnLevelLoadFailed.Add([&failed](const std::string& id) { failed.push_back(id); });
  Playing::EntryData entry(&speck, Playing::EntryPoint::CHOSEN);
  Game::State()->SwitchState(Playing::ID, &entry);
  h.RunFrames(300);
  ASSERT_EQ(failed, std::vector<std::string>{"speck"});
  // Two errors are expected: this one names the blob and its fault, the next says that the play
  // gave the level up.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Level speck blob dot: has no collider"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "the level \"Levels/speck\" could not be loaded"));
  EXPECT_EQ(playing->Level(), nullptr);
  EXPECT_EQ(playing->Player(), nullptr);
}

TEST(GameStatePlayingTest, PausingStopsTimeAndGoingBackStillCompletes) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  ASSERT_TRUE(PlayLevel(h, "bonsai", FOUR_MINUTES).results.size() == 1u);  // no longer a tutorial
  const Qel::CatalogItemDefinition* item = Game::Inventory()->GetCatalogItemById("bonsai");
  Playing::EntryData entry(item, Playing::EntryPoint::CHOSEN);
  Game::State()->SwitchState(Playing::ID, &entry);
  Playing* playing = Game::State()->GetState<Playing>();
  for (int i = 0; i < 600 && !playing->IntroFinished(); ++i) h.RunFrames(1);
  ASSERT_TRUE(playing->IntroFinished());

  playing->OnTapPause();
  h.RunFrames(2);
  EXPECT_TRUE(playing->IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  // Read once the pause has taken hold, so that movement from before it does not count.
  const engine::Vec2 orb = playing->Player()->Position();
  h.RunFrames(30);
  EXPECT_EQ(playing->Player()->Position().x, orb.x) << "the orb moved while paused";

  playing->OnTapBack();  // the pause screen's quit: the back sequence waits in real time
  // The time scale is 0 at this point, so a wait in game time would never end. 200 frames are a
  // little over 3 s.
  h.RunFrames(200);
  EXPECT_FALSE(playing->IsPaused());
  // The time scale is shared by the whole game: left at 0, it would freeze whatever screen comes
  // next.
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST(GameStatePlayingTest, ATapOnADialogButtonAnswersTheDialogAndDoesNotMakeTheOrbJump) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  const Qel::CatalogItemDefinition* item = Game::Inventory()->GetCatalogItemById("bonsai");
  Playing::EntryData entry(item, Playing::EntryPoint::CHOSEN);
  Game::State()->SwitchState(Playing::ID, &entry);
  Playing* playing = Game::State()->GetState<Playing>();
  // The orb must be attached before the dialog opens. An orb already in the air would make the
  // later check for a jump meaningless.
  for (int i = 0; i < 900 && !(playing->IntroFinished() && playing->Player()->GetState() == Player::State::ATTACHED); ++i)
    h.RunFrames(1);
  ASSERT_EQ(playing->Player()->GetState(), Player::State::ATTACHED);

  Qel::UIDialogManager* dialogs = Qel::GameQel::QelUI()->DialogManager();
  // Collected in a vector so that a tap answered twice shows up as two entries.
  std::vector<Qel::DialogResult> answers;
  dialogs->ShowDialogOk("Paused", "A question over play", [&answers](Qel::DialogResult r) { answers.push_back(r); }, false);
  Qel::UIButton* ok = nullptr;
  for (int i = 0; i < 180; ++i) {
    Qel::UIDialogBase* dialog = dialogs->CurrentDialog();
    // A dialog still in transition may be moving, and a point read then could miss the button by
    // the time of the tap.
    if (dialog && dialog->m_button0 && dialog->m_button0->Interactable() && !dialog->HasPendingTransitions()) {
      ok = dialog->m_button0;
      break;
    }
    h.RunFrames(1);
  }
  ASSERT_NE(ok, nullptr) << "the dialog's button never became usable";
  // The point is kept rather than the button, because it is tapped again once the dialog is gone.
  const engine::Vec2 onButton = ScreenPointOf(ok->GetSceneObject());

  // The state alone could hide a jump that had already landed; the blob the orb is on must be the
  // same too.
  Blob* docked = playing->Player()->SelectedTrack();
  TapAt(h, onButton, 2);
  EXPECT_EQ(answers, std::vector<Qel::DialogResult>{Qel::DialogResult::YES});
  EXPECT_EQ(playing->Player()->GetState(), Player::State::ATTACHED) << "the button's tap reached the orb";
  EXPECT_EQ(playing->Player()->SelectedTrack(), docked);

  // With the dialog gone, the same tap is the orb's.
  for (int i = 0; i < 120 && dialogs->IsDialogUp(); ++i) h.RunFrames(1);
  h.RunFrames(5);
  // Checked again so that FREE below can come from nothing but the second tap.
  ASSERT_EQ(playing->Player()->GetState(), Player::State::ATTACHED);
  TapAt(h, onButton, 2);
  EXPECT_EQ(playing->Player()->GetState(), Player::State::FREE) << "a tap on the open play area did not jump";
}

TEST(GameStatePlayingTest, PraiseWaitsLongerAsTheLevelFills) {
  struct Case {
    int completed, blobs;
    float seconds;
  };
  // The cases lie on a line from 4 s to 16 s: 5 of 10 blobs give 4 + 12 * 0.5 = 10 s. 12 of 10
  // stays at 16 s, so the share is capped at 1.
  for (const Case& c : {Case{0, 10, 4.0f}, Case{5, 10, 10.0f}, Case{10, 10, 16.0f}, Case{12, 10, 16.0f}})
    EXPECT_FLOAT_EQ(Playing::PraiseInterval(c.completed, c.blobs), c.seconds) << c.completed << "/" << c.blobs;
}

}  // namespace
