// The game killed (SIGKILL) at random moments while the bot plays: after every kill the save must
// open as it is, with the same player and never less progress than before.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Every row of prefs.sqlite as text, read without changing the file. None when it does not open.
std::optional<std::map<std::string, std::string>> ReadRows(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return std::nullopt;
  }
  std::map<std::string, std::string> rows;
  sqlite3_stmt* select = nullptr;
  bool ok = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = value ? value : "";
  }
  ok = ok && rc == SQLITE_DONE;
  sqlite3_finalize(select);
  sqlite3_close_v2(db);
  if (!ok) return std::nullopt;
  return rows;
}

// Starts the game headless with the bot for `frames` frames, its output in `log`.
pid_t StartGame(const fs::path& dataDir, const fs::path& log, int frames) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    const std::string frameCount = std::to_string(frames);
    execl(ORBDREAM_BINARY, ORBDREAM_BINARY, "--headless", "--autoplay", "--frames", frameCount.c_str(), "--data-dir",
          dataDir.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// What must never go backwards between two kills.
struct Progress {
  std::string guid;
  int levels = 0;
  double levelsCompleted = 0.0;
};

double StatValue(const nlohmann::json& stats, const std::string& name) {
  for (size_t i = 0; i < stats["m_keys"].size(); ++i) {
    if (stats["m_keys"][i] == name) return stats["m_values"][i].get<double>();
  }
  return 0.0;
}

// Checks one save against the progress seen before it and returns the new progress.
Progress CheckSave(const fs::path& dataDir, const Progress& before, int kill) {
  for (const auto& entry : fs::directory_iterator(dataDir)) {
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
        << "kill " << kill << " left " << entry.path();
  }
  Progress now = before;
  if (!fs::exists(dataDir / "prefs.sqlite")) return now;
  std::optional<std::map<std::string, std::string>> rows = ReadRows(dataDir / "prefs.sqlite");
  if (!rows) {
    ADD_FAILURE() << "kill " << kill << ": prefs.sqlite does not read";
    return now;
  }
  for (const auto& [key, value] : *rows) {
    EXPECT_NE(key.rfind("corrupt.", 0), 0u) << "kill " << kill << " set aside the record " << key;
    if (value.empty() || (value.front() != '{' && value.front() != '[')) continue;
    EXPECT_TRUE(nlohmann::json::accept(value)) << "kill " << kill << ": " << key << " = " << value;
  }
  if (rows->count("userInfo")) {
    now.guid = nlohmann::json::parse((*rows)["userInfo"])["guid"].get<std::string>();
    if (!before.guid.empty()) {
      EXPECT_EQ(now.guid, before.guid) << "kill " << kill << " made a new player";
    }
  }
  if (rows->count("playerSave")) now.levels = nlohmann::json::parse((*rows)["playerSave"])["m_currentLevel"].get<int>();
  if (rows->count("stats")) now.levelsCompleted = StatValue(nlohmann::json::parse((*rows)["stats"]), "levelsCompleted");
  EXPECT_GE(now.levels, before.levels) << "kill " << kill << " lost a completed level";
  EXPECT_GE(now.levelsCompleted, before.levelsCompleted) << "kill " << kill << " lost a counted level";
  return now;
}

TEST(KillSoakTest, RandomKillsWhileTheBotPlaysNeverLoseOrSetAsideTheSave) {
  test_support::TempFolder folder("kill_soak");
  const fs::path dataDir = folder / "data";
  // One whole run first: it makes the player and wins the first level, and its length (start-up,
  // loading and a level, slower under the sanitizers) is the span the kills fall in.
  const auto start = std::chrono::steady_clock::now();
  const pid_t first = StartGame(dataDir, folder / "first.log", 4000);
  ASSERT_GT(first, 0);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unkilled run failed";
  const auto runMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  Progress progress = CheckSave(dataDir, {}, -1);
  ASSERT_FALSE(progress.guid.empty()) << "the unkilled run made no player";
  ASSERT_GT(progress.levels, 0) << "the unkilled run won no level";

  std::mt19937 random(20270101);
  std::uniform_int_distribution<int> killAfterMs(50, std::max(100, static_cast<int>(runMs.count())));
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kKills = 8;  // each sanitized run starts slowly; the normal build kills 24 times
#else
  constexpr int kKills = 24;
#endif
  for (int round = 0; round < kKills; ++round) {
    const pid_t pid = StartGame(dataDir, folder / ("run" + std::to_string(round) + ".log"), 20000);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
    ::kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    progress = CheckSave(dataDir, progress, round);
    if (HasFailure()) break;
  }
}

}  // namespace
