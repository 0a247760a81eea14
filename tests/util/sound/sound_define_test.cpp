// Sound names as values: equality and hashing (absent is not empty), reading authored play
// requests with their defaults, and the orb's sounds by skin kind.
#include "util/sound/sound_define.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "util/sound/play_sound_config.h"
#include "util/sound/sound_defines.h"

namespace {

using Qel::PlaySoundConfig;
using Qel::SoundDefine;

TEST(SoundDefineTest, EqualWhenBothAreAbsentOrHoldTheSameName) {
  struct Case {
    SoundDefine a, b;
    bool equal;
  };
  // An absent name equals another absent one but not an empty string. In the two-argument Create
  // the second argument is the name that counts, and comparison is case-sensitive.
  const Case cases[] = {
      {SoundDefine(), SoundDefine(), true},
      {SoundDefine(), SoundDefine(""), false},
      {SoundDefine("pop"), SoundDefine::Create("POP", "pop"), true},
      {SoundDefine("pop"), SoundDefine("Pop"), false},
      {SoundDefine("pop"), SoundDefine(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToString() << " / " << c.b.ToString();
    // Inequality is checked separately so that the two operators cannot drift apart.
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

TEST(SoundDefineTest, HashesAsItsNameAndZeroWhenAbsent) {
  EXPECT_EQ(std::hash<SoundDefine>{}(SoundDefine()), 0u);
  // Equal sounds must hash alike for unordered containers to find them, and hashing the name
  // itself ensures that.
  EXPECT_EQ(std::hash<SoundDefine>{}(SoundDefine("bounce")), std::hash<std::string>{}("bounce"));
  std::unordered_set<SoundDefine> set = {SoundDefine("pop"), SoundDefine::Create("pop"), SoundDefine()};
  // The two ways of making pop collapse into one entry, and the absent sound is a valid key of its
  // own.
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.count(SoundDefine("pop")), 1u);
}

TEST(SoundDefineTest, ConvertsToAndFromItsName) {
  SoundDefine sound;
  EXPECT_TRUE(sound.IsNullOrEmpty());
  EXPECT_EQ(sound.Value(), std::nullopt);
  // Absent and empty names both count as having no sound here, even though they do not compare
  // equal.
  sound = std::string("");
  EXPECT_TRUE(sound.IsNullOrEmpty());
  sound = std::string("fastSlide");
  EXPECT_FALSE(sound.IsNullOrEmpty());
  // Binding to a const string reference exercises the implicit conversion, which is used here only
  // once a name is present.
  const std::string& name = sound;
  EXPECT_EQ(name, "fastSlide");
}

TEST(PlaySoundConfigTest, ReadsAuthoredRequestsWithDefaults) {
  struct Case {
    const char* json;
    std::optional<std::string> name;
    float volume, pitch, delay;
  };
  // A sound name may be a plain string or an object holding it under m_value, and null means the
  // same as leaving it out. Volume and pitch default to 1 and the delay to 0, each independently
  // of the others.
  const Case cases[] = {
      {"{}", std::nullopt, 1.0f, 1.0f, 0.0f},
      {R"({"soundName": "pop", "pitch": 2})", "pop", 1.0f, 2.0f, 0.0f},
      {R"({"soundName": {"m_value": "pop"}, "volumePercentage": 0.5, "delayTime": 0.25})", "pop", 0.5f, 1.0f, 0.25f},
      {R"({"soundName": null})", std::nullopt, 1.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const PlaySoundConfig config = nlohmann::json::parse(c.json).get<PlaySoundConfig>();
    EXPECT_EQ(config.soundName.Value(), c.name) << c.json;
    EXPECT_FLOAT_EQ(config.volumePercentage, c.volume) << c.json;
    EXPECT_FLOAT_EQ(config.pitch, c.pitch) << c.json;
    EXPECT_FLOAT_EQ(config.delayTime, c.delay) << c.json;
  }
  PlaySoundConfig written;
  written.soundName = std::string("bounce");
  // Writing a request and reading it back must keep the name, whichever of the accepted forms the
  // writer uses.
  EXPECT_EQ(nlohmann::json(written).get<PlaySoundConfig>().soundName, written.soundName);
  EXPECT_TRUE(nlohmann::json(PlaySoundConfig{})["soundName"].is_null());
}

TEST(SoundDefinesTest, TheOrbsSoundsFollowTheSkinsSoundKind) {
  struct Case {
    int kind;
    const char* landing;
    const char* jumping;
  };
  // The table covers kinds 0 to 2; the last two rows step just past each end, where an unchecked
  // index would read outside it.
  const Case cases[] = {
      {0, "land", "jump"},
      {1, "landFire", "jumpFire"},  // the wind jump shares the fire jump's sound
      {2, "landElectric", "jumpElectric"},
      {3, "land", "jump"},  // outside the table: the default
      {-1, "land", "jump"},
  };
  for (const Case& c : cases) {
    // The results are C strings, so their characters are compared; comparing the pointers would
    // depend on where the literals are stored.
    EXPECT_STREQ(SoundDefines::GetLandingSound(c.kind), c.landing) << c.kind;
    EXPECT_STREQ(SoundDefines::GetJumpingSound(c.kind), c.jumping) << c.kind;
  }
}

}  // namespace
