// Dependencies point one way: the engine includes nothing of the game, and the framework's
// utilities include only the engine, each other and the few framework headers they are built on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> IncludesOutside(const fs::path& folder, const std::vector<std::string>& allowedPrefixes,
                                         const std::set<std::string>& allowedFiles) {
  std::vector<std::string> breaches;
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      std::string target = m[1];
      bool ok = allowedFiles.count(target) > 0;
      for (const auto& prefix : allowedPrefixes) ok = ok || target.rfind(prefix, 0) == 0;
      if (!ok) breaches.push_back(entry.path().string() + " includes " + target);
    }
  }
  return breaches;
}

TEST(LayeringTest, TheEngineIncludesNothingOfTheGame) {
  auto breaches = IncludesOutside(fs::path(ORBDREAM_SOURCE_DIR) / "src/engine", {"engine/"}, {});
  EXPECT_TRUE(breaches.empty()) << breaches.front();
}

TEST(LayeringTest, TheUtilitiesIncludeOnlyTheEngineAndTheApplicationLayer) {
  auto breaches = IncludesOutside(fs::path(ORBDREAM_SOURCE_DIR) / "src/util", {"engine/", "app/", "util/"}, {});
  EXPECT_TRUE(breaches.empty()) << breaches.front();
}

}  // namespace
