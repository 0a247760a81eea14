// The log's levels: debug lines reach the log file and the captures but never the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace {

TEST(LogTest, DebugLinesGoToTheFileAndCapturesButNotTheConsole) {
  test_support::TempFolder folder("log");
  const std::string path = (std::filesystem::path(folder.Path()) / "run.log").string();
  ASSERT_TRUE(engine::Log::SetFile(path));
  engine::LogCapture capture;
  // Stderr is collected from here until GetCapturedStderr, so both lines have to be logged in
  // between. Finding the info line there shows that the collecting worked, which gives the missing
  // debug line its meaning.
  testing::internal::CaptureStderr();
  engine::Log::Debug("probing detail");
  engine::Log::Info("plain line");
  const std::string console = testing::internal::GetCapturedStderr();
  engine::Log::SetFile("");
  EXPECT_EQ(console.find("probing detail"), std::string::npos);
  EXPECT_NE(console.find("[info] plain line"), std::string::npos);
  // The capture was made before the lines were logged and has to hear the debug one although the
  // console did not.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Debug, "probing detail"));
  std::ifstream in(path);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_NE(file.str().find("[debug] probing detail"), std::string::npos);
  EXPECT_NE(file.str().find("[info] plain line"), std::string::npos);
}

}  // namespace
