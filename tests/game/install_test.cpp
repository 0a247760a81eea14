// The installed game: `cmake --install` of this very build into a throwaway prefix gives a binary
// that finds its own assets and plays, a desktop entry and the icon at every application size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>

// The PNG reader stays private to this file (another test defines the shared copy).
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

#if defined(ORBDREAM_BUILD_DIR) && defined(ORBDREAM_CMAKE_COMMAND)

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One install per suite: it copies the whole game, and every test only reads what it put down.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_temp = std::make_unique<test_support::TempFolder>("install");
    const fs::path log = *s_temp / "install.log";
    const std::string command = std::string("'") + ORBDREAM_CMAKE_COMMAND + "' --install '" + ORBDREAM_BUILD_DIR +
                                "' --prefix " + Quoted(Prefix()) + " > " + Quoted(log) + " 2>&1";
    s_installed = std::system(command.c_str()) == 0;
    if (!s_installed) s_installLog = ReadText(log);
  }
  static void TearDownTestSuite() { s_temp.reset(); }
  void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog; }

  static fs::path Prefix() { return *s_temp / "prefix"; }

  static std::unique_ptr<test_support::TempFolder> s_temp;
  static bool s_installed;
  static std::string s_installLog;
};

std::unique_ptr<test_support::TempFolder> InstallTest::s_temp;
bool InstallTest::s_installed = false;
std::string InstallTest::s_installLog;

// Run from a folder with no assets in it and no --assets: the binary must find share/orbdream/assets
// from bin/ by itself.
TEST_F(InstallTest, TheInstalledGameFindsItsAssetsAndPlaysTheFirstLevel) {
  const test_support::TempFolder run("installrun");
  const fs::path data = run / "data";
  const fs::path out = run / "out.txt";
  const fs::path err = run / "err.txt";
  const std::string command = "cd " + Quoted(run.Path()) + " && " + Quoted(Prefix() / "bin" / "orbdream") +
                              " --headless --autoplay --play bonsai --data-dir " + Quoted(data) + " > " + Quoted(out) +
                              " 2> " + Quoted(err);
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(err);
  const std::string printed = ReadText(out);
  const std::regex levelLine(
      R"((^|\n)level bonsai: \d+ blobs, [0-9.]+ s, \d+ jumps, \d+ coins, \d+ energy, \d+ gems\n)");
  EXPECT_TRUE(std::regex_search(printed, levelLine)) << printed << ReadText(err);
  EXPECT_TRUE(fs::is_regular_file(data / "prefs.sqlite"));
}

TEST_F(InstallTest, TheDesktopEntryLaunchesTheGameWithItsIcon) {
  std::ifstream in(Prefix() / "share" / "applications" / "orbdream.desktop");
  ASSERT_TRUE(in) << "no desktop entry";
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "[Desktop Entry]");
  std::map<std::string, std::string> entry;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (!line.empty() && line[0] != '#' && eq != std::string::npos) entry[line.substr(0, eq)] = line.substr(eq + 1);
  }
  const std::map<std::string, std::string> expected = {{"Type", "Application"},
                                                       {"Name", "Orbdream"},
                                                       {"Exec", "orbdream"},
                                                       {"Icon", "orbdream"},
                                                       {"Categories", "Game;ArcadeGame;"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(entry[key], value) << key;
  EXPECT_FALSE(entry["Comment"].empty());
}

// Every application size of the icon theme, a square PNG of that size: a bright orb in the middle
// of a round icon whose corners are see-through.
TEST_F(InstallTest, TheIconDecodesAtEveryApplicationSize) {
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string edge = std::to_string(size);
    const fs::path png = Prefix() / "share" / "icons" / "hicolor" / (edge + "x" + edge) / "apps" / "orbdream.png";
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(png.c_str(), &width, &height, &channels, 4),
                                                     stbi_image_free);
    ASSERT_NE(pixels, nullptr) << png;
    EXPECT_EQ(width, size) << png;
    EXPECT_EQ(height, size) << png;
    EXPECT_EQ(channels, 4) << png;
    const stbi_uc* centre = pixels.get() + (static_cast<size_t>(size / 2) * size + size / 2) * 4;
    EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 200) << png;
    EXPECT_EQ(centre[3], 255) << png;
    EXPECT_EQ(pixels.get()[3], 0) << png << ": the top-left corner";
  }
}

#else

// cmake/install.cmake gives this test the build folder and the cmake to install it with.
TEST(InstallTest, TheBuildIncludesItsInstallRules) {
  ADD_FAILURE() << "CMakeLists.txt does not include cmake/install.cmake";
}

#endif

}  // namespace
