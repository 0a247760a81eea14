// Resources: records with defaults, malformed assets, files that cannot be opened, the limits every
// asset is held to, checked numbers, refused names, and builders.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Resources;

struct Tuning {
  int lives = 3;
  float speed = 1.5f;
  std::string name = "default";
  // The generated reader starts from a default Tuning and replaces the members it finds in the
  // JSON. A member that is missing keeps the initialiser above, while one of the wrong type still
  // makes nlohmann throw.
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Tuning, lives, speed, name)
};

class ResourcesTest : public ::testing::Test {
 protected:
  // The asset root is shared by the whole process, so the previous one is read before it is
  // replaced and put back in TearDown; otherwise later tests would look in this test's folder.
  void SetUp() override {
    m_previous = Resources::AssetRoot();
    m_root = m_temp.Path();
    fs::create_directories(m_root / "Tuning");
    Resources::SetAssetRoot(m_root);
  }
  void TearDown() override { Resources::SetAssetRoot(m_previous); }
  // The name is given without its extension, as the loader takes it. The stream is a temporary,
  // closed at the end of the statement, so the text is complete on disk before a load. A stream
  // creates no folders, so the name's folder must exist already.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(m_root / (name + ".json")) << text;
  }
  test_support::TempFolder m_temp{"resources"};
  fs::path m_root, m_previous;
};

TEST_F(ResourcesTest, MembersMissingFromTheTextKeepTheirDefaults) {
  Write("Tuning/fast", R"({"speed": 4.0})");
  std::optional<Tuning> t = Resources::Load<Tuning>("Tuning/fast");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->speed, 4.0f);
  EXPECT_EQ(t->lives, 3);
  EXPECT_EQ(t->name, "default");
  // List gives names with their folder and without the extension, so they can be passed straight
  // to Load.
  EXPECT_EQ(Resources::List("Tuning"), std::vector<std::string>{"Tuning/fast"});
}

TEST_F(ResourcesTest, AMissingAssetIsNoneAndAMalformedOneLogsAndGivesTheDefaultRecord) {
  engine::LogCapture capture;
  EXPECT_FALSE(Resources::Load<Tuning>("Tuning/none").has_value());
  Write("Tuning/broken", R"({"speed": 4.0,)");
  std::optional<Tuning> broken = Resources::Load<Tuning>("Tuning/broken");
  ASSERT_TRUE(broken.has_value());
  // The speed of 4.0 stands in the text before the fault, yet it is not kept: a text that fails to
  // parse gives the default record as a whole.
  EXPECT_EQ(broken->speed, 1.5f);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "broken.json"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "parse error"));
  Write("Tuning/wrongType", R"({"lives": "many"})");
  EXPECT_EQ(Resources::Load<Tuning>("Tuning/wrongType")->lives, 3);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "wrongType.json"));
}

// Every kind of fault inside the text: none of them may escape the loader (1e400 is nlohmann's
// out_of_range, not a parse error), each is named with its file, and each is a broken asset.
TEST_F(ResourcesTest, EveryFaultInTheTextIsABrokenAssetNamedInTheLogAndNeverThrows) {
  // The label is also the name of the file, so the checks can look for it in the report and the
  // log.
  struct Case {
    const char* label;
    std::string text;
    const char* logged;
  };
  // Each text reaches a different guard. 1e400 overflows even a double, 1e30 fits a double but no
  // int, and 2147483648 is one past the largest int. The last text is valid JSON followed by
  // spaces, which JSON allows, so its size, 14 bytes over the limit, is the one thing wrong with
  // it.
  const Case cases[] = {
      {"parse", R"({"speed": 4.0,)", "not valid JSON"},
      {"hugeNumber", R"({"speed": 1e400})", "not valid JSON"},
      {"badUtf8", "{\"name\": \"\xff\xfe\"}", "not valid JSON"},
      {"pastNumberLimit", R"({"lives": 1e30})", "the number 1e+30 is beyond"},
      {"pastIntLimit", R"({"lives": 2147483648})", "the number 2147483648 is beyond"},
      {"tooDeep", std::string(100, '[') + std::string(100, ']'), "nested deeper than 64"},
      {"tooLarge", R"({"speed": 4.0})" + std::string(Resources::MAX_ASSET_BYTES, ' '), "is larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = std::string("Tuning/") + c.label;
    Write(name, c.text);
    // Made anew for each case, so an error logged for an earlier one cannot satisfy the checks.
    engine::LogCapture capture;
    engine::AssetReport report;
    std::optional<nlohmann::json> json;
    EXPECT_NO_THROW(json = Resources::LoadJson(name, &report));
    EXPECT_FALSE(json.has_value());
    EXPECT_EQ(report.status, engine::AssetStatus::Broken);
    EXPECT_NE(report.message.find(std::string(c.label) + ".json"), std::string::npos) << report.message;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.logged)) << report.message;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, std::string(c.label) + ".json"));
    // The record reader keeps what callers rely on (the default record), the checked one says broken.
    std::optional<Tuning> record;
    EXPECT_NO_THROW(record = Resources::Load<Tuning>(name));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->lives, 3);
    EXPECT_EQ(record->speed, 1.5f);
    // Cleared so that the Broken left by LoadJson cannot pass for the answer of LoadChecked.
    report = {};
    EXPECT_FALSE(Resources::LoadChecked<Tuning>(name, &report).has_value());
    EXPECT_EQ(report.status, engine::AssetStatus::Broken);
  }
}

TEST_F(ResourcesTest, AMissingAssetIsQuietAndADefaultRecordIsTellableFromAGoodOne) {
  engine::LogCapture capture;
  engine::AssetReport report;
  EXPECT_FALSE(Resources::LoadChecked<Tuning>("Tuning/none", &report).has_value());
  EXPECT_EQ(report.status, engine::AssetStatus::Missing);
  // An absent asset is an ordinary answer, told through the report's status and not logged as an
  // error.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
  Write("Tuning/wrongType", R"({"lives": "many"})");
  EXPECT_FALSE(Resources::LoadChecked<Tuning>("Tuning/wrongType", &report).has_value());
  EXPECT_EQ(report.status, engine::AssetStatus::Broken);
  // This text is valid JSON and fails later, when it is read into the record, so its message
  // differs from the one for a parse fault.
  EXPECT_NE(report.message.find("does not fit its record"), std::string::npos);
  Write("Tuning/good", R"({"lives": 5})");
  // The same report still says Broken from the load before, so a good load has to overwrite it.
  EXPECT_EQ(Resources::LoadChecked<Tuning>("Tuning/good", &report)->lives, 5);
  EXPECT_TRUE(report.Loaded());
}

// Holds every descriptor the process may open until it goes: opening anything more fails with EMFILE.
class DescriptorsExhausted {
 public:
  DescriptorsExhausted() {
    getrlimit(RLIMIT_NOFILE, &m_saved);
    rlimit low = m_saved;
    // Lowering the limit keeps the loop below short, and the minimum leaves a limit that is
    // already lower alone. Just the soft limit changes, so the destructor can raise it again
    // without privileges.
    low.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 256);
    setrlimit(RLIMIT_NOFILE, &low);
    // Runs until an open fails, which is the very state the test needs; the files stay open in
    // m_files.
    for (;;) {
      std::FILE* f = std::fopen("/dev/null", "rb");
      if (!f) break;
      m_files.push_back(f);
    }
  }
  // Gives the descriptors back when the scope ends, so whatever runs after the load can open files
  // again.
  ~DescriptorsExhausted() {
    for (std::FILE* f : m_files) std::fclose(f);
    setrlimit(RLIMIT_NOFILE, &m_saved);
  }

 private:
  rlimit m_saved{};
  std::vector<std::FILE*> m_files;
};

// A file that is there but cannot be opened is not "not valid JSON": the message says it could not
// be opened, and why.
TEST_F(ResourcesTest, AFileThatCannotBeOpenedSaysSoAndWhy) {
  Write("Tuning/locked", R"({"lives": 5})");
  // A folder bearing an asset's file name exists on disk but cannot be read as a file.
  fs::create_directories(m_root / "Tuning" / "folder.json");
  Write("Tuning/crowded", R"({"lives": 5})");
  struct Case {
    const char* name;
    const char* why;
    std::function<void()> load;  // runs the load under the case's conditions
  };
  engine::AssetReport report;
  std::optional<nlohmann::json> json;
  // The name is captured by value because it is a parameter of the outer lambda and gone by the
  // time the inner one runs. The report and the JSON outlive both, so references to them are fine.
  auto load = [&](const char* name) { return [&, name] { json = Resources::LoadJson(name, &report); }; };
  const Case cases[] = {
      {"Tuning/folder", "Is a directory", load("Tuning/folder")},
      {"Tuning/crowded", "Too many open files",
       [&] {
         // Held for this one load; the descriptors are free again before the checks run.
         DescriptorsExhausted exhausted;
         json = Resources::LoadJson("Tuning/crowded", &report);
       }},
      {"Tuning/locked", "Permission denied",
       [&] {
         // The permissions are taken away just around the load and restored straight after it.
         fs::permissions(m_root / "Tuning" / "locked.json", fs::perms::none);
         json = Resources::LoadJson("Tuning/locked", &report);
         fs::permissions(m_root / "Tuning" / "locked.json", fs::perms::owner_all);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.why) == "Permission denied" && geteuid() == 0) continue;  // root opens it anyway
    engine::LogCapture capture;
    c.load();
    EXPECT_FALSE(json.has_value());
    EXPECT_EQ(report.status, engine::AssetStatus::Unreadable);
    EXPECT_NE(report.message.find("could not be opened: " + std::string(c.why)), std::string::npos) << report.message;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, std::string(c.name) + ".json could not be opened"));
    EXPECT_FALSE(capture.Contains("not valid JSON"));
  }
}

// nlohmann's get<int> of 1e30 or of 3e9 is undefined behaviour; the checked conversion refuses them.
TEST(AssetNumberTest, NumbersThatDoNotFitAreRefusedAndTheRestConvertAsGetDoes) {
  struct Case {
    const char* json;
    bool fits;
    int expected;
  };
  // Fractions are cut towards zero before the range is judged: 2147483647.5 becomes INT_MAX and
  // fits, while 2147483648.0 does not. A number in quotes and a null are refused as well, not read
  // as 5 or 0.
  const Case cases[] = {
      {"7", true, 7},           {"-7", true, -7},         {"3.9", true, 3},         {"-3.9", true, -3},
      {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN}, {"2147483648", false, 0},
      {"-2147483649", false, 0}, {"1e30", false, 0},       {"-1e30", false, 0},      {"18446744073709551615", false, 0},
      {"2147483647.5", true, INT_MAX}, {"2147483648.0", false, 0}, {"\"5\"", false, 0}, {"null", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const nlohmann::json v = nlohmann::json::parse(c.json);
    if (c.fits) {
      EXPECT_EQ(engine::AssetNumber<int>(v, "count"), c.expected);
    } else {
      try {
        engine::AssetNumber<int>(v, "count");
        ADD_FAILURE() << "accepted";
      } catch (const std::invalid_argument& e) {
        // A result of 0 from this rfind means that the message starts with the name passed in, so
        // the reader learns which number was refused.
        EXPECT_EQ(std::string(e.what()).rfind("count: ", 0), 0u) << e.what();
      }
    }
  }
  // 1e300 is a fine double but far beyond the largest float, about 3.4e38.
  EXPECT_THROW(engine::AssetNumber<float>(nlohmann::json(1e300), "size"), std::invalid_argument);
  EXPECT_EQ(engine::AssetNumber<float>(nlohmann::json(0.5), "size"), 0.5f);
  // AssetNumber refuses a null, but here a null member counts as absent and gives the fallback.
  EXPECT_EQ(engine::AssetNumberOr(nlohmann::json::parse(R"({"a": null})"), "a", 4), 4);
}

TEST_F(ResourcesTest, NamesThatWouldLeaveTheAssetFolderAreRefused) {
  // The list holds a step up at the start and in the middle, an absolute path, a backslash, an
  // empty name, a trailing slash and a leading dot.
  const char* bad[] = {"../secret", "/etc/passwd", "Levels/../../x", "a\\b", "", "Levels/", "./x"};
  for (const char* name : bad) {
    EXPECT_FALSE(Resources::IsValidName(name)) << name;
    // Exists has to refuse these names itself, whatever may lie at such a path.
    EXPECT_FALSE(Resources::Exists(name)) << name;
  }
  EXPECT_TRUE(Resources::IsValidName("Levels/bonsai"));
}

// A binary finds its assets beside it in a build folder and under ../share/<its name>/ once
// installed; the build folder's copy wins when both are there, and ./assets is the last resort.
TEST(AssetRootTest, TheBinaryLooksBesideItselfThenInItsInstalledShareFolder) {
  struct Case {
    const char* label;
    const char* binary;                // relative to the tree
    std::vector<const char*> folders;  // made in the tree
    std::vector<const char*> files;    // plain files, made in the tree
    const char* expected;              // relative to the tree; "cwd" for the working folder's
  };
  const Case cases[] = {
      {"build folder", "build/orbdream", {"build/assets"}, {}, "build/assets"},
      {"installed", "usr/bin/orbdream", {"usr/share/orbdream/assets"}, {}, "usr/share/orbdream/assets"},
      {"both: beside wins", "usr/bin/orbdream", {"usr/bin/assets", "usr/share/orbdream/assets"}, {}, "usr/bin/assets"},
      {"named after the binary",
       "opt/bin/mygame",
       {"opt/share/orbdream/assets", "opt/share/mygame/assets"},
       {},
       "opt/share/mygame/assets"},
      {"a file is not a folder",
       "usr/bin/orbdream",
       {"usr/share/orbdream/assets"},
       {"usr/bin/assets"},
       "usr/share/orbdream/assets"},
      {"neither", "usr/bin/orbdream", {"usr/share/other/assets"}, {}, "cwd"},
  };
  for (const Case& c : cases) {
    // A new tree for each case, so folders made for one cannot be found by the next.
    const test_support::TempFolder temp("assetroot");
    const fs::path tree = temp.Path();
    for (const char* folder : c.folders) fs::create_directories(tree / folder);
    for (const char* file : c.files) std::ofstream(tree / file) << "x";
    const fs::path cwd = tree / "cwd";
    // The working folder is never created, so the last resort is returned as a path without being
    // looked for on disk. The binary is not created either; just its path counts.
    const fs::path expected = std::string(c.expected) == "cwd" ? cwd / "assets" : tree / c.expected;
    EXPECT_EQ(Resources::FindAssetRoot(tree / c.binary, cwd), expected) << c.label;
  }
  // The candidates come in order of preference, and the step up from bin to share is already
  // resolved, with no ".." left in the path.
  EXPECT_EQ(Resources::AssetRootCandidates("/usr/local/bin/orbdream"),
            (std::vector<fs::path>{"/usr/local/bin/assets", "/usr/local/share/orbdream/assets"}));
  EXPECT_TRUE(Resources::AssetRootCandidates("").empty());
}

TEST_F(ResourcesTest, InstantiateCallsTheRegisteredBuilder) {
  engine::Engine e;
  // The builder has to attach its root to the parent it is handed, as it does here by passing it
  // to Create. The root it returns is what Instantiate gives back.
  Resources::RegisterBuilder("Prefabs/test", [](engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create("test", parent);
    engine::SceneObject::Create("part", root);
    return root;
  });
  engine::SceneObject* parent = engine::SceneObject::Create("parent");
  engine::SceneObject* made = Resources::Instantiate("Prefabs/test", parent);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parent(), parent);
  EXPECT_NE(made->Find("part"), nullptr);
  engine::LogCapture capture;
  // A name without a builder gives null, so callers have to check the result; the capture opened
  // just before shows that the name is logged too.
  EXPECT_EQ(Resources::Instantiate("Prefabs/unknown"), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Prefabs/unknown"));
}

}  // namespace
