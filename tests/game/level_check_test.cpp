// The level designer's check through the game binary: each named level is built, shown group by
// group on the beat and lit, with one line each, and the run exits 0; an unknown level or a broken
// one fails it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "support/temp_folder.h"

namespace {

struct CheckRun {
  int exitCode = -1;
  std::string out;
};

// `assets`: another asset folder than the build's.
CheckRun LevelCheck(const std::string& only, const std::string& assets = "") {
  const test_support::TempFolder temp("levelcheck");
  const std::string dir = (temp / "save").string();
  const std::string log = (temp / "check.out").string();
  const std::string command = std::string("\"") + ORBDREAM_BINARY + "\" --headless --level-check --only " + only +
                              (assets.empty() ? "" : " --assets \"" + assets + "\"") + " --data-dir \"" + dir +
                              "\" > \"" + log + "\" 2>&1";
  CheckRun run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(log);
  run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

TEST(LevelCheckTest, LightsEveryBlobOfEachLevelAndReportsIt) {
  const CheckRun run = LevelCheck("tutorial,bonsai");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("tutorial"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("bonsai     blobs "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("level check: every level completes"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("NOT COMPLETED"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[error]"), std::string::npos) << run.out;
}

TEST(LevelCheckTest, AMissingLevelFailsTheCheck) {
  const CheckRun run = LevelCheck("nowhere");
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("Level nowhere Not Found at Levels"), std::string::npos) << run.out;
}

// The build's assets, with extra level files beside the shipped ones.
void LinkAssetsWithLevels(const std::filesystem::path& assets, const std::vector<std::pair<std::string, std::string>>& levels) {
  namespace fs = std::filesystem;
  fs::create_directories(assets / "Levels");
  for (const auto& entry : fs::directory_iterator(ORBDREAM_BUILD_ASSET_DIR))
    if (entry.path().filename() != "Levels") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(fs::path(ORBDREAM_BUILD_ASSET_DIR) / "Levels"))
    fs::create_symlink(entry.path(), assets / "Levels" / entry.path().filename());
  for (const auto& [id, text] : levels) std::ofstream(assets / "Levels" / (id + ".json")) << text;
}

// Levels that can't be won fail the check, each fault on a line naming the level and the blob; the
// good level between them is still checked and the file that does not parse is not played.
TEST(LevelCheckTest, BrokenLevelsFailTheCheckWithTheirFaults) {
  const test_support::TempFolder temp("levelcheck_broken");
  const std::filesystem::path assets = temp / "assets";
  const std::string square = R"({"name": "ok", "points": [[-1, -1], [-1, 1], [1, 1], [1, -1]]})";
  LinkAssetsWithLevels(assets, {
      {"bowtie", R"({"blobs": [)" + square + R"(, {"name": "tie", "points": [[0, 0], [3, 3], [3, 0], [0, 3]]}]})"},
      {"sliver", R"({"blobs": [{"name": "pair", "points": [[0, 0], [1, 1]]},
                               {"name": "flat", "points": [[0, 0], [1, 0], [2, 0]]}]})"},
      {"overflow", R"({"blobs": [{"name": "b", "points": [[0, 0], [0, 1e400], [1, 1]]}]})"},
  });
  const CheckRun run = LevelCheck("bowtie,bonsai,sliver,overflow", assets.string());
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("  Level bowtie blob tie: has an outline that crosses itself"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  Level sliver blob pair: has only 2 distinct points"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  Level sliver blob flat: has all its points on one line"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  Level overflow does not parse as a level ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("bonsai     blobs "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("level check: some levels did not complete"), std::string::npos) << run.out;
  // The three broken ones are not completed, bonsai is.
  size_t notCompleted = 0;
  for (size_t at = run.out.find("NOT COMPLETED"); at != std::string::npos; at = run.out.find("NOT COMPLETED", at + 1))
    ++notCompleted;
  EXPECT_EQ(notCompleted, 3u) << run.out;
}

}  // namespace
