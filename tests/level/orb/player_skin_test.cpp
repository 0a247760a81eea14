// The skin record's reader: a full asset reads into every field and modifier, a missing one gives
// none quietly (the inventory names it), and a malformed one gives none with an error naming the
// file and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "level/orb/player_skin.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;

// Gives each test an empty asset root in a temporary folder, so the files a test writes are the
// ones the reader can find.
class PlayerSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    m_root = m_temp.Path();
    fs::create_directories(m_root / "PlayerSkins");
    engine::Resources::SetAssetRoot(m_root);
  }
  // Runs before the fixture's members are destroyed, so the root is off the temporary folder
  // before that folder's owner goes.
  void TearDown() override { engine::Resources::SetAssetRoot(m_previousRoot); }
  // The stream is a temporary: it closes at the end of the statement, so the text is on disk
  // before a test calls LoadResource.
  void WriteSkin(const std::string& id, const std::string& text) {
    std::ofstream(m_root / "PlayerSkins" / (id + ".json")) << text;
  }

  test_support::TempFolder m_temp{"player_skin"};
  fs::path m_previousRoot;
  fs::path m_root;
};

// The two sounds have different numbers, so a reader that mixed them up would be caught. Sounds,
// style, colour and names also differ from what an empty asset gives, so one left unread shows as
// well.
constexpr const char* FULL_SKIN = R"({
  "m_landingSound": 1,
  "m_jumpingSound": 2,
  "m_playerColor": [3.2, 1.4, 0.3, 0.9],
  "m_customSprite": "Sprites/star",
  "m_jumpingStyle": 3,
  "m_disableEmissionInSkinSelect": true,
  "m_normalInSkinSelect": [0.5, -1],
  "m_visualEffect": "Effects/skinEmbers",
  "m_trailVisualEffect": "Effects/skinTrailCinder",
  "m_trailColor": [1.5, 0.5, 0.1, 0.6],
  "m_vfxMods": [
    {"kind": "colour", "propertyName": "sparkColor", "value": [3, 2, 1, 0.5]},
    {"kind": "float", "propertyName": "velocityScale", "value": 0.75},
    {"kind": "vec3", "propertyName": "drift", "value": [0, 1.5, -2]}
  ]
})";

TEST_F(PlayerSkinTest, AFullAssetReadsIntoEveryFieldAndModifier) {
  WriteSkin("skin.test", FULL_SKIN);
  engine::LogCapture log;
  const std::shared_ptr<const PlayerSkin> skin = PlayerSkin::LoadResource("skin.test");
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(skin->m_name, "skin.test");
  // The numbers are the enumerators' values: landing 1 is FIRE, jumping 2 is ELECTRIC and style 3
  // is FAST_STOP. Reordering an enum would change what existing assets mean.
  EXPECT_EQ(skin->m_landingSound, PlayerSkin::LandingSound::FIRE);
  EXPECT_EQ(skin->m_jumpingSound, PlayerSkin::JumpingSound::ELECTRIC);
  EXPECT_EQ(skin->m_playerColor, (engine::Rgba{3.2f, 1.4f, 0.3f, 0.9f}));
  EXPECT_EQ(skin->m_customSprite, "Sprites/star");
  EXPECT_EQ(skin->m_jumpingStyle, PlayerSkin::JumpingStyle::FAST_STOP);
  EXPECT_TRUE(skin->m_disableEmissionInSkinSelect);
  EXPECT_EQ(skin->m_normalInSkinSelect, (engine::Vec2{0.5f, -1.0f}));
  EXPECT_EQ(skin->m_visualEffect, "Effects/skinEmbers");
  EXPECT_EQ(skin->m_trailVisualEffect, "Effects/skinTrailCinder");
  EXPECT_EQ(skin->m_trailColor, (engine::Rgba{1.5f, 0.5f, 0.1f, 0.6f}));

  // The count is asserted before the list is indexed. The casts then show that the file's order is
  // kept and that "kind" chose the concrete type; the pointers borrow from skin, which has to stay
  // alive.
  ASSERT_EQ(skin->m_vfxMods.size(), 3u);
  const auto* colour = dynamic_cast<const PlayerSkin::VfxModifierColour*>(skin->m_vfxMods[0].get());
  const auto* number = dynamic_cast<const PlayerSkin::VfxModifierFloat*>(skin->m_vfxMods[1].get());
  const auto* vector = dynamic_cast<const PlayerSkin::VfxModifierVec3*>(skin->m_vfxMods[2].get());
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(number, nullptr);
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(colour->propertyName, "sparkColor");
  EXPECT_EQ(colour->value, (engine::Rgba{3, 2, 1, 0.5f}));
  EXPECT_EQ(number->propertyName, "velocityScale");
  EXPECT_FLOAT_EQ(number->value, 0.75f);
  EXPECT_EQ(vector->propertyName, "drift");
  EXPECT_EQ(vector->value, (engine::Vec3{0, 1.5f, -2}));
}

TEST_F(PlayerSkinTest, AnEmptyAssetIsTheWhiteOrbWithNoEffects) {
  // A field missing from the file keeps its default, so a valid asset may leave out whatever it
  // does not change.
  WriteSkin("skin.plain", "{}");
  const std::shared_ptr<const PlayerSkin> skin = PlayerSkin::LoadResource("skin.plain");
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->m_landingSound, PlayerSkin::LandingSound::DEFAULT);
  EXPECT_EQ(skin->m_jumpingSound, PlayerSkin::JumpingSound::DEFAULT);
  EXPECT_EQ(skin->m_jumpingStyle, PlayerSkin::JumpingStyle::CONSTANT);
  EXPECT_EQ(skin->m_playerColor, engine::Rgba::White());
  EXPECT_TRUE(skin->m_customSprite.empty());
  EXPECT_TRUE(skin->m_visualEffect.empty());
  EXPECT_TRUE(skin->m_trailVisualEffect.empty());
  EXPECT_TRUE(skin->m_vfxMods.empty());
  EXPECT_STREQ(skin->LandingSoundName(), "land");
  EXPECT_STREQ(skin->JumpingSoundName(), "jump");
}

TEST_F(PlayerSkinTest, EachSoundKindPlaysItsNamedSound) {
  struct Case {
    int kind;
    const char* landing;
    const char* jumping;
  };
  const Case cases[] = {{0, "land", "jump"}, {1, "landFire", "jumpFire"}, {2, "landElectric", "jumpElectric"}};
  for (const Case& c : cases) {
    // A separate id for each kind gives each case its own file. Kind 1 is FIRE for landing but
    // WIND for jumping, though both play a "Fire" sound.
    const std::string id = "skin.sound" + std::to_string(c.kind);
    WriteSkin(id, "{\"m_landingSound\": " + std::to_string(c.kind) + ", \"m_jumpingSound\": " +
                      std::to_string(c.kind) + "}");
    const std::shared_ptr<const PlayerSkin> skin = PlayerSkin::LoadResource(id);
    ASSERT_NE(skin, nullptr) << id;
    EXPECT_STREQ(skin->LandingSoundName(), c.landing) << id;
    EXPECT_STREQ(skin->JumpingSoundName(), c.jumping) << id;  // WIND plays "jumpFire"
  }
}

TEST_F(PlayerSkinTest, AMissingOrUnsafeNameGivesNoneWithoutAnError) {
  // The inventory logs "Level <id> Not Found at ..." for these; the reader adds nothing.
  std::ofstream(m_root / "secret.json") << "{}";
  engine::LogCapture log;
  EXPECT_EQ(PlayerSkin::LoadResource("skin.nowhere"), nullptr);
  // The file written above does exist one folder up, so null here comes from refusing the name,
  // not from finding nothing.
  EXPECT_EQ(PlayerSkin::LoadResource("../secret"), nullptr);
  EXPECT_EQ(PlayerSkin::LoadResource(""), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlayerSkinTest, AMalformedAssetGivesNoneAndNamesTheFileAndTheFault) {
  struct Case {
    const char* id;
    const char* text;
    const char* fault;  // in the error with the file's name
  };
  // The first three are just outside the ranges: landing sounds end at 2, jumping sounds start at
  // 0 and styles end at 3. The rest have a modifier kind that is unknown or absent, too few
  // numbers in a list, text in place of a number, and JSON that breaks off.
  const Case cases[] = {
      {"skin.landing", R"({"m_landingSound": 3})", "m_landingSound is 3"},
      {"skin.jumping", R"({"m_jumpingSound": -1})", "m_jumpingSound is -1"},
      {"skin.style", R"({"m_jumpingStyle": 4})", "m_jumpingStyle is 4"},
      {"skin.kind", R"({"m_vfxMods": [{"kind": "matrix", "propertyName": "x"}]})", "\"matrix\""},
      {"skin.nokind", R"({"m_vfxMods": [{"propertyName": "x", "value": 1}]})", "kind"},
      {"skin.colour", R"({"m_playerColor": [1, 2]})", "colour"},
      {"skin.vec3", R"({"m_vfxMods": [{"kind": "vec3", "propertyName": "drift", "value": [0, 1]}]})", "3D vector"},
      {"skin.text", R"({"m_jumpingStyle": "fast"})", ""},
      {"skin.broken", R"({"m_landingSound": )", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    WriteSkin(c.id, c.text);
    // A new capture for each case, so an error from an earlier file cannot satisfy the checks.
    engine::LogCapture log;
    EXPECT_EQ(PlayerSkin::LoadResource(c.id), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("PlayerSkins/") + c.id));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.fault));
  }
}

}  // namespace
