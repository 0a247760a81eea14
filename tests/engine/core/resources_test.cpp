// Resources: records with defaults, malformed assets, refused names, and builders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Tuning, lives, speed, name)
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = Resources::AssetRoot();
    m_root = m_temp.Path();
    fs::create_directories(m_root / "Tuning");
    Resources::SetAssetRoot(m_root);
  }
  void TearDown() override { Resources::SetAssetRoot(m_previous); }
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
  EXPECT_EQ(Resources::List("Tuning"), std::vector<std::string>{"Tuning/fast"});
}

TEST_F(ResourcesTest, AMissingAssetIsNoneAndAMalformedOneLogsAndGivesTheDefaultRecord) {
  engine::LogCapture capture;
  EXPECT_FALSE(Resources::Load<Tuning>("Tuning/none").has_value());
  Write("Tuning/broken", R"({"speed": 4.0,)");
  std::optional<Tuning> broken = Resources::Load<Tuning>("Tuning/broken");
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->speed, 1.5f);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "broken.json"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "parse error"));
  Write("Tuning/wrongType", R"({"lives": "many"})");
  EXPECT_EQ(Resources::Load<Tuning>("Tuning/wrongType")->lives, 3);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "wrongType.json"));
}

TEST_F(ResourcesTest, NamesThatWouldLeaveTheAssetFolderAreRefused) {
  const char* bad[] = {"../secret", "/etc/passwd", "Levels/../../x", "a\\b", "", "Levels/", "./x"};
  for (const char* name : bad) {
    EXPECT_FALSE(Resources::IsValidName(name)) << name;
    EXPECT_FALSE(Resources::Exists(name)) << name;
  }
  EXPECT_TRUE(Resources::IsValidName("Levels/bonsai"));
}

TEST_F(ResourcesTest, InstantiateCallsTheRegisteredBuilder) {
  engine::Engine e;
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
  EXPECT_EQ(Resources::Instantiate("Prefabs/unknown"), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Prefabs/unknown"));
}

}  // namespace
