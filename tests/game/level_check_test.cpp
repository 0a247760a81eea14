// The level designer's check through the game binary: each named level is built, shown group by
// group on the beat and lit, with one line each, and the run exits 0; an unknown level fails it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "support/temp_folder.h"

namespace {

struct CheckRun {
  int exitCode = -1;
  std::string out;
};

CheckRun LevelCheck(const std::string& only) {
  const test_support::TempFolder temp("levelcheck");
  const std::string dir = (temp / "save").string();
  const std::string log = (temp / "check.out").string();
  const std::string command = std::string("\"") + ORBDREAM_BINARY + "\" --headless --level-check --only " + only +
                              " --data-dir \"" + dir + "\" > \"" + log + "\" 2>&1";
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

}  // namespace
