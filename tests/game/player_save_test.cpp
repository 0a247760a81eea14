// The player save's count of completed levels: it survives a restart, a stored negative count is
// refused, and the count stops at the largest int instead of overflowing.
#include "game/player_save.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "app/game_save.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

TEST(PlayerSaveTest, StoredCountsAreReadAndANegativeOneIsRefused) {
  struct Case {
    const char* stored;
    int level;     // read at start
    int afterOne;  // after one more completed level
    bool warned;
  };
  const Case cases[] = {
      {R"({"m_currentLevel":7})", 7, 8, false},
      {R"({"m_currentLevel":-4})", 0, 1, true},
      {R"({"m_currentLevel":-2147483648})", 0, 1, true},
      {R"({"m_currentLevel":2147483647})", INT_MAX, INT_MAX, false},
  };
  for (const Case& c : cases) {
    auto store = engine::PreferenceStore::InMemory();
    Qel::GameSave save(store.get());
    save.SetStringValue("playerSave", c.stored);
    engine::LogCapture capture;
    PlayerSave player("playerSave", &save);
    player.LoadState();
    EXPECT_EQ(player.CurrentLevel(), c.level) << c.stored;
    EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, "Saved \"playerSave\": m_currentLevel = "), c.warned)
        << c.stored;
    player.IncrementLevel();
    EXPECT_EQ(save.GetStringValue("playerSave"), R"({"m_currentLevel":)" + std::to_string(c.afterOne) + "}")
        << c.stored;
  }
}

}  // namespace
