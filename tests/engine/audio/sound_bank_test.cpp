// The sound bank over the shipped recipes: every indexed sound loads and is audible at a sane
// level and length, every name the game plays exists, loops join cleanly, the notes sound at A
// with room to be transposed, variations differ and wrap, loading repeats exactly; and a bad or
// missing recipe is logged by name and plays silence while the rest still load.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resource_load.h"

#include "clip_analysis.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioClipPtr;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;
using engine::SoundBank;
using nlohmann::json;

using clip_analysis::Magnitude;
using clip_analysis::RATE;
using clip_analysis::Mono;


// Largest sample over all channels, as a fraction of 32767. Widening to int first lets -32768 be
// negated, so the result can be a hair over 1; a clip with no samples gives 0.
double Peak(const AudioClip& clip) {
  int peak = 0;
  for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32767.0;
}

// True for a clip with no samples as well, so a test that expects a silent clip of a certain
// length has to check its frames separately.
bool Silent(const AudioClip& clip) {
  return std::all_of(clip.samples.begin(), clip.samples.end(), [](int16_t s) { return s == 0; });
}

// Reads the names from the index file under the current asset root, not from the bank, so a sound
// the bank dropped is still looked for. An index that cannot be loaded gives an empty list, and a
// loop over that list would pass without checking anything.
std::vector<std::string> IndexedNames() {
  std::optional<json> index = Resources::LoadJson(SoundBank::INDEX);
  std::vector<std::string> names;
  if (index) for (const auto& [name, recipe] : (*index)["sounds"].items()) names.push_back(name);
  return names;
}

// What the game plays by name: the notes of its chords, the pulses and the grind noise, the orb's
// landing and jumping sounds, the buttons, panels, tallies and screens, the prize machine, and one
// ambience per theme.
const char* const GAME_SOUNDS[] = {
    "appearA", "activateA", "finesseA", "chordA", "dingA", "padA", "bumperDestroyA", "droneA", "spawnA",
    "metro", "heartbeat", "heartbeatFast", "whiteNoise",
    "land", "landFire", "landElectric", "jump", "jumpFire", "jumpElectric",
    "buttonDown", "buttonUp", "buttonClick", "showPanel", "hidePanel", "event:/showPanel", "event:/hidePanel",
    "bumperDestroy", "pop", "fireworkPop", "rewardPops", "bounce", "fastSlide", "buildUp", "skinSelect",
    "nodeSelect", "nodeAppear", "uiAppear", "dreamCatcherAppear", "dreamCatcherActivate", "newZone",
    "newZoneCollect", "transition", "pickupCollect", "prizeLaunch", "slowDown", "prizeHit", "prizeExplode",
    "prizeTick", "prizeTickBackground", "prizeTickClimax", "cameraZoomWoosh",
    "tallyTick", "tallyComplete", "tallyCompleteDown",
};
const char* const THEMES[] = {"dreamscape", "dreams", "forest", "ocean", "space", "visions", "ember"};
// These repeat the first nine entries of GAME_SOUNDS. A note added there needs adding here too, or
// its pitch and its room for transposing go untested.
const char* const NOTES[] = {"appearA", "activateA", "finesseA", "chordA", "dingA", "padA", "bumperDestroyA", "droneA", "spawnA"};

// The tests share one bank, loaded once for the suite, and read from it. What they ask of it stays
// with it: the test of an unknown name counts on no other test having asked this bank for
// "noSuchSound" before.
class SoundBankTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_previousRoot = Resources::AssetRoot();
    Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    // The capture ends with this function, so the failures and errors of the load are copied into
    // statics for a later test to check.
    LogCapture capture;
    s_bank = std::make_unique<SoundBank>();
    s_failures = s_bank->LoadAll();
    s_errors = capture.Count(LogLevel::Error);
  }
  static void TearDownTestSuite() {
    s_bank.reset();
    Resources::SetAssetRoot(s_previousRoot);
  }
  // The asset root is global and IndexedNames reads through it while a test runs, so each test
  // sets it again instead of relying on what ran before.
  void SetUp() override { Resources::SetAssetRoot(ORBDREAM_ASSET_DIR); }

  static inline std::unique_ptr<SoundBank> s_bank;
  static inline int s_failures = 0;
  static inline int s_errors = 0;
  static inline fs::path s_previousRoot;
};

TEST_F(SoundBankTest, EveryIndexedSoundLoadsAndIsAudible) {
  EXPECT_EQ(s_failures, 0);
  EXPECT_EQ(s_errors, 0);
  std::vector<std::string> names = IndexedNames();
  // Keeps the loop below from passing on an empty or badly shortened index.
  ASSERT_GE(names.size(), 60u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(s_bank->Has(name));
    ASSERT_GE(s_bank->VariationCount(name), 1);
    // The first variation's loop flag stands for all of them, so variations of one sound are
    // expected to agree on whether they loop.
    bool loops = (*s_bank->Recipes(name))[0].loop;
    for (int v = 0; v < s_bank->VariationCount(name); ++v) {
      AudioClipPtr clip = s_bank->Get(name, v);
      ASSERT_TRUE(clip);
      EXPECT_TRUE(clip->channels == 1 || clip->channels == 2);
      EXPECT_GE(clip->LengthSeconds(), 0.04);
      EXPECT_LE(clip->LengthSeconds(), 10.0);
      EXPECT_GE(Peak(*clip), 0.2);
      EXPECT_LE(Peak(*clip), 0.95);  // headroom: nothing clips
      std::vector<float> x = Mono(*clip);
      double mean = 0.0;
      for (float s : x) mean += s;
      EXPECT_LT(std::fabs(mean / x.size()), 0.005);  // no offset
      if (loops) {
        EXPECT_GE(clip->loopStartFrame, 0);
        EXPECT_LT(clip->loopStartFrame, clip->Frames());
        // The loop end is one past the last frame, so the loop runs to the very end of the clip
        // with no tail after it.
        EXPECT_EQ(clip->loopEndFrame, clip->Frames());
      } else {
        EXPECT_EQ(clip->loopStartFrame, -1);
        float last = 0.0f;  // a one-shot ends in silence, not with a click
        // Looks at the last 48 mono samples, which is 1 ms at 48 kHz. The start index is unsigned,
        // so the clip has to be at least that long; the 0.04 s asked for above is 1920 frames at
        // that rate.
        for (size_t i = x.size() - 48; i < x.size(); ++i) last = std::max(last, std::fabs(x[i]));
        EXPECT_LT(last, 0.01f);
      }
    }
  }
}

TEST_F(SoundBankTest, EverySoundTheGamePlaysExistsAndTheAmbiencesLoop) {
  std::vector<std::string> indexed = IndexedNames();
  std::set<std::string> index(indexed.begin(), indexed.end());
  for (const char* name : GAME_SOUNDS) {
    EXPECT_TRUE(index.count(name)) << name;
    EXPECT_TRUE(s_bank->Has(name)) << name;
  }
  for (const char* theme : THEMES) {
    ASSERT_TRUE(s_bank->Has(theme)) << theme;
    AudioClipPtr clip = s_bank->Get(theme);
    // A one-shot has a negative loop end, so this equality also proves that the ambience loops.
    EXPECT_EQ(clip->loopEndFrame, clip->Frames()) << theme;
    EXPECT_GE(clip->LengthSeconds(), 4.0) << theme;
  }
  EXPECT_EQ(s_bank->Get("whiteNoise")->loopEndFrame, s_bank->Get("whiteNoise")->Frames());
  // The skins' sounds differ from one another.
  EXPECT_NE(s_bank->Get("land")->samples, s_bank->Get("landFire")->samples);
  // Compares the samples and not the pointers, since two separate clips could still hold identical
  // sound.
  EXPECT_NE(s_bank->Get("jump")->samples, s_bank->Get("jumpElectric")->samples);
}

// Playback jumps from the last frame of the loop back to its first, and that jump must be no
// larger than the steps the sound makes anyway. With an average step of 0.01 the jump may be up to
// 3 * 0.01 + 0.002 = 0.032; the constant leaves very smooth or quiet loops a little slack.
TEST_F(SoundBankTest, LoopingSoundsJoinWithoutAClick) {
  for (const std::string& name : IndexedNames()) {
    AudioClipPtr clip = s_bank->Get(name);
    if (clip->loopEndFrame < 0) continue;
    SCOPED_TRACE(name);
    // Samples are interleaved, so each channel is followed by itself. Stepping through the raw
    // array would measure the difference between left and right in a stereo clip.
    for (int c = 0; c < clip->channels; ++c) {
      auto at = [&](int64_t frame) { return AudioClip::FromSample(clip->samples[frame * clip->channels + c]); };
      double steps = 0.0;
      for (int64_t i = 1; i < clip->Frames(); ++i) steps += std::fabs(at(i) - at(i - 1));
      double typical = steps / (clip->Frames() - 1);
      EXPECT_LE(std::fabs(at(clip->loopStartFrame) - at(clip->loopEndFrame - 1)), 3.0 * typical + 0.002);
    }
  }
}

TEST_F(SoundBankTest, TheNotesSoundAtA) {
  for (const char* name : NOTES) {
    SCOPED_TRACE(name);
    double root = (*s_bank->Recipes(name))[0].rootHz;
    // Whole octaves from 440 Hz give whole numbers: 220 gives -1 and 880 gives 1, while a semitone
    // up, about 466.2 Hz, gives 0.083 and fails.
    double octaves = std::log2(root / 440.0);
    EXPECT_NEAR(octaves, std::round(octaves), 1e-9) << "recorded at an A";
    AudioClipPtr clip = s_bank->Get(name);
    // Starts a quarter of the way in, but at most 9600 frames, so that the onset weighs less in
    // the measurement: a clip of 12000 frames is measured from frame 3000, a long one from 9600.
    int64_t begin = std::min<int64_t>(clip->Frames() / 4, 9600);
    std::vector<float> x = Mono(*clip, begin, begin + 24000);
    double atA = Magnitude(x, root);
    EXPECT_GT(atA, 4.0 * Magnitude(x, root * std::exp2(1.0 / 12)));
    EXPECT_GT(atA, 4.0 * Magnitude(x, root * std::exp2(-1.0 / 12)));
    // The margin here is smaller than for the direct neighbours because overtones of the note fall
    // near some of these pitches. The third harmonic, for one, lies about 19 semitones above the
    // root.
    for (int semitone = -12; semitone <= 36; ++semitone) {
      if (semitone % 12 == 0) continue;  // octaves of A may be strong too
      EXPECT_GT(atA, 1.2 * Magnitude(x, root * std::exp2(semitone / 12.0))) << semitone << " semitones up";
    }
  }
}

// Sums the energy at frequencies spaced 3 percent apart and allows at most 1 percent of it above 6
// kHz. Four times faster moves 6 kHz to 24 kHz, the highest frequency a 48 kHz output can hold. A
// silent clip fails too, because 0 / 0 is not a number and compares as false.
TEST_F(SoundBankTest, TheNotesLeaveRoomToBeTransposedUp) {
  // Played up to about four times faster, nothing above 6 kHz may fold over the top.
  for (const char* name : NOTES) {
    SCOPED_TRACE(name);
    std::vector<float> x = Mono(*s_bank->Get(name), 0, 24000);
    double high = 0.0, all = 0.0;
    for (double hz = 50; hz < 20000; hz *= 1.03) {
      double m = Magnitude(x, hz);
      all += m * m;
      if (hz > 6000) high += m * m;
    }
    EXPECT_LT(high / all, 0.01);
  }
}

TEST_F(SoundBankTest, VariationsDifferWrapAndAreRolledFromTheGameRandom) {
  // The wrapping checks below rest on there being exactly three: 3 comes back to 0 and -1 to 2.
  // The remainder of -1 by 3 is -1 in C++, so negative numbers need handling of their own.
  ASSERT_EQ(s_bank->VariationCount("land"), 3);
  EXPECT_NE(s_bank->Get("land", 0)->samples, s_bank->Get("land", 1)->samples);
  EXPECT_NE(s_bank->Get("land", 1)->samples, s_bank->Get("land", 2)->samples);
  EXPECT_EQ(s_bank->Get("land", 3), s_bank->Get("land", 0));
  EXPECT_EQ(s_bank->Get("land", -1), s_bank->Get("land", 2));
  EXPECT_EQ(s_bank->RandomVariation("metro"), 0);
  // The generator is shared by the whole program, so its state is put back at the end and the
  // seeding here does not change what later code draws.
  engine::Random::State saved = engine::Random::GetState();
  engine::Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(s_bank->RandomVariation("land"));
  engine::Random::InitState(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s_bank->RandomVariation("land"), first[i]);
  // Twenty rolls reach all three variations. With the seed fixed the outcome is the same on each
  // run, so this does not fail by chance.
  EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{0, 1, 2}));
  engine::Random::SetState(saved);
}

// Compares pointers: both names must hand out the very same clip, not two equal copies.
TEST_F(SoundBankTest, NamesSharingARecipeShareItsClips) {
  EXPECT_EQ(s_bank->Get("event:/showPanel"), s_bank->Get("showPanel"));
  EXPECT_EQ(s_bank->Get("event:/hidePanel"), s_bank->Get("hidePanel"));
}

TEST_F(SoundBankTest, LoadingAgainGivesTheSameSamples) {
  SoundBank again;
  ASSERT_EQ(again.LoadAll(1), 0);  // one thread this time: the scheduling must not matter
  for (const std::string& name : IndexedNames())
    for (int v = 0; v < s_bank->VariationCount(name); ++v)
      EXPECT_EQ(again.Get(name, v)->samples, s_bank->Get(name, v)->samples) << name << " " << v;
  EXPECT_EQ(again.MemoryBytes(), s_bank->MemoryBytes());
}

struct BadRecipe {
  const char* why;
  json recipe;
};

// All cases use the same name in one bank, so a refused recipe must leave nothing behind and each
// refusal must be logged anew. An empty layer is valid, as the good recipe shows, which puts the
// fault of the last two cases in the gain and the variations.
TEST_F(SoundBankTest, ABadRecipeIsLoggedByNameAndPlaysSilence) {
  const BadRecipe cases[] = {
      {"no layers", {{"duration", 1.0}}},
      {"a layer of the wrong kind", {{"layers", {{{"type", "violin"}}}}}},
      {"a number given as text", {{"gain", "loud"}, {"layers", {json::object()}}}},
      {"variations that are not objects", {{"layers", {json::object()}}, {"variations", {1, 2}}}},
  };
  SoundBank bank;
  ASSERT_TRUE(bank.AddRecipe("good", {{"duration", 0.2}, {"layers", {json::object()}}}));
  for (const BadRecipe& c : cases) {
    SCOPED_TRACE(c.why);
    // A new capture for each case, so an error logged for an earlier one cannot satisfy the check.
    LogCapture capture;
    EXPECT_FALSE(bank.AddRecipe("broken", c.recipe));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"broken\""));
    EXPECT_FALSE(bank.Has("broken"));
    EXPECT_EQ(bank.VariationCount("broken"), 0);
    // A caller gets a real clip even for a sound that failed and need not test for null. The
    // length is checked as well because a clip without frames would also count as silent.
    AudioClipPtr clip = bank.Get("broken");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(Silent(*clip));
    EXPECT_EQ(clip->Frames(), SoundBank::SILENT_FRAMES);
    EXPECT_TRUE(bank.Has("good"));
    EXPECT_FALSE(Silent(*bank.Get("good")));
  }
}

TEST_F(SoundBankTest, AnUnknownNameIsLoggedOnceAndPlaysSilence) {
  LogCapture capture;
  AudioClipPtr clip = s_bank->Get("noSuchSound");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(Silent(*clip));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"noSuchSound\""));
  s_bank->Get("noSuchSound");
  // Counts every error since the capture began, so the second request must add none.
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  // Asking for an unknown name must not register it, even though a clip was handed out for it.
  EXPECT_FALSE(s_bank->Has("noSuchSound"));
  EXPECT_EQ(s_bank->VariationCount("noSuchSound"), 0);
}

TEST(SoundBankFilesTest, BrokenAndMissingFilesAreLoggedByNameWhileTheRestLoad) {
  fs::path previous = Resources::AssetRoot();
  const test_support::TempFolder temp("sound_bank");
  const fs::path root = temp.Path();
  fs::create_directories(root / "Audio");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the bank reads it.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(root / "Audio" / (name + ".json")) << text; };
  // Each name maps to a recipe file of the same name. No file is written for "absent"; "garbled"
  // stops in the middle of its JSON, and "wrong" is valid JSON with text where a number belongs.
  write("index", R"({"sounds": {"fine": "fine", "garbled": "garbled", "wrong": "wrong", "absent": "absent"}})");
  write("fine", R"({"duration": 0.2, "layers": [{"freq": 660}]})");
  write("garbled", R"({"duration": 0.2, "layers": [)");
  write("wrong", R"({"duration": 0.2, "layers": [{"envelope": {"decay": "slow"}}]})");
  Resources::SetAssetRoot(root);
  {
    LogCapture capture;
    SoundBank bank;
    EXPECT_EQ(bank.LoadAll(), 3);
    for (const char* name : {"\"garbled\"", "\"wrong\"", "\"absent\""}) EXPECT_TRUE(capture.Contains(LogLevel::Error, name)) << name;
    EXPECT_TRUE(bank.Has("fine"));
    EXPECT_FALSE(Silent(*bank.Get("fine")));
    // The names are expected in alphabetical order, not in the order in which the index lists
    // them.
    EXPECT_EQ(bank.FailedNames(), (std::vector<std::string>{"absent", "garbled", "wrong"}));
    for (const char* name : {"garbled", "wrong", "absent"}) EXPECT_TRUE(Silent(*bank.Get(name))) << name;
  }
  Resources::SetAssetRoot(previous);
}

// Faults the loader used to let escape (1e400), limits and a file that cannot be opened: each sound
// fails by name with the file's own fault, plays silence, and never stops the rest from loading.
TEST(SoundBankFilesTest, RecipesOutOfRangeOrPastTheLimitsOrUnopenableFailByNameWhileTheRestLoad) {
  fs::path previous = Resources::AssetRoot();
  const test_support::TempFolder temp("sound_bank_limits");
  const fs::path root = temp.Path();
  // A directory with a recipe's file name exists but cannot be read as a file, which sets it apart
  // from a missing recipe.
  fs::create_directories(root / "Audio" / "folder.json");
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(root / "Audio" / (name + ".json")) << text; };
  write("index", R"({"sounds": {"fine": "fine", "huge": "huge", "long": "long", "crowded": "crowded", "folder": "folder"}})");
  write("fine", R"({"duration": 0.2, "layers": [{"freq": 660}]})");
  // 1e400 is well-formed JSON but larger than a double can hold, about 1.8e308. The JSON library
  // reports that with an out-of-range exception and not a parse error, so catching parse errors
  // alone would let it escape.
  write("huge", R"({"duration": 0.2, "layers": [{"freq": 1e400}]})");
  write("long", R"({"duration": 0.2, "layers": [{"delay": 1e8}]})");
  write("crowded", R"({"duration": 0.2, "layers": [{"type": "partials", "partials": [)" + [] {
    std::string many;
    // Puts a comma before each entry but the first, which gives 65 valid partials whose number is
    // the one fault.
    for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + "{\"ratio\": 1}";
    return many;
  }() + "]}]}");
  Resources::SetAssetRoot(root);
  {
    LogCapture capture;
    SoundBank bank;
    // Starts at a value LoadAll cannot be expected to return, so if it throws, the comparison
    // below fails too instead of reading an unset number.
    int failures = -1;
    EXPECT_NO_THROW(failures = bank.LoadAll());
    EXPECT_EQ(failures, 4);
    EXPECT_EQ(bank.FailedNames(), (std::vector<std::string>{"crowded", "folder", "huge", "long"}));
    const char* faults[] = {"huge.json is not valid JSON", "\"delay\" is 1e+08", "\"partials\": 65 entries",
                            "folder.json could not be opened: Is a directory"};
    for (const char* fault : faults) EXPECT_TRUE(capture.Contains(LogLevel::Error, fault)) << fault;
    for (const char* name : {"crowded", "folder", "huge", "long"}) EXPECT_TRUE(Silent(*bank.Get(name))) << name;
    EXPECT_TRUE(bank.Has("fine"));
    EXPECT_FALSE(Silent(*bank.Get("fine")));
  }
  Resources::SetAssetRoot(previous);
}

TEST(SoundBankFilesTest, AMissingIndexIsLoggedAndLeavesAnEmptyBank) {
  fs::path previous = Resources::AssetRoot();
  const test_support::TempFolder temp("sound_bank_empty");
  const fs::path root = temp.Path();
  Resources::SetAssetRoot(root);
  {
    LogCapture capture;
    SoundBank bank;
    // The result counts sounds that failed, and without an index there are no sounds to fail. Zero
    // therefore does not prove that anything loaded; the logged error is what tells the two apart.
    EXPECT_EQ(bank.LoadAll(), 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Audio/index"));
    EXPECT_TRUE(bank.Names().empty());
  }
  Resources::SetAssetRoot(previous);
}

}  // namespace
