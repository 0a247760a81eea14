// Content: the bot completes every level of the catalog within four minutes of game time. One test
// per level, so they run side by side.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "app/game_state_machine.h"
#include "economy/inventory.h"
#include "engine/core/scene_object.h"
#include "engine/core/resources.h"
#include "game/autoplay_bot.h"
#include "level/playing/game_state_playing.h"
#include "support/game_harness.h"

namespace {

using Playing = Game::GameStatePlaying;

// Every level in the normal build. The sanitizer build, which looks for memory faults rather than
// at the content, plays every fourth: the same code, at a quarter of its longest run.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t LEVEL_STRIDE = 4;
#else
constexpr size_t LEVEL_STRIDE = 1;
#endif

std::vector<std::string> LevelIds() {
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);  // listed before any test sets it
  std::vector<std::string> ids;
  size_t index = 0;
  for (const std::string& name : engine::Resources::List("Levels")) {
    const std::string id = name.substr(name.find('/') + 1);
    if (id == Playing::TUTORIAL_LEVEL) continue;
    if (index++ % LEVEL_STRIDE == 0) ids.push_back(id);
  }
  return ids;
}

class AutoplayContentTest : public testing::TestWithParam<std::string> {};

TEST_P(AutoplayContentTest, TheBotCompletesTheLevelWithinFourMinutes) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  const Qel::CatalogItemDefinition* item = Game::Inventory()->GetCatalogItemById(GetParam());
  ASSERT_NE(item, nullptr) << GetParam() << " is no catalog item";
  std::vector<Playing::LevelResult> results;
  Playing* playing = Game::State()->GetState<Playing>();
  playing->OnLevelFinished.Add([&results](const Playing::LevelResult& r) { results.push_back(r); });
  auto* bot = engine::SceneObject::Create("bot")->AddComponent<AutoplayBot>();
  std::string line;
  bot->SetOutput([&line](const std::string& l) { line = l; });
  Playing::EntryData entry(item, Playing::EntryPoint::CHOSEN);
  Game::State()->SwitchState(Playing::ID, &entry);
  constexpr int LIMIT_FRAMES = 240 * 60;
  for (int frame = 0; frame < LIMIT_FRAMES && results.empty(); ++frame) h.RunFrames(1);
  ASSERT_EQ(results.size(), 1u) << GetParam() << ": " << playing->Level()->GetNumCompletedBlobs() << " of "
                                << playing->Level()->Tracks().size() << " blobs lit after 240 s";
  EXPECT_LE(results[0].gameSeconds, 240.0f);
  RecordProperty("seconds", std::to_string(results[0].gameSeconds));
  std::printf("%s\n", line.c_str());
}

INSTANTIATE_TEST_SUITE_P(AllLevels, AutoplayContentTest, testing::ValuesIn(LevelIds()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
