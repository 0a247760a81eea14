// The song manager: charts, beat timing read from the playing song, chords per beat, note choice,
// the loop restart, and the game's own song list.
#include "level/music/song_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/audio/audio_test_support.h"
#include "engine/audio/audio.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "level/music/new_sound.h"
#include "support/temp_folder.h"

namespace {

// Sample frames per second, so a time in seconds multiplied by it gives a clip length or a
// position in the song.
constexpr int RATE = engine::AUDIO_SAMPLE_RATE;

// Builds a chart with a single section from pairs of chord id and beats. `offset` is a lead-in
// counted in beats, not seconds: an offset of 1 at 90 bpm shifts the song by 60/90 s.
Song MakeSong(const std::string& id, float bpm, float offset, std::vector<std::pair<std::string, int>> chords,
              int repeats = 1, const std::string& set = "") {
  Song song;
  song.m_id = id;
  song.m_bpm = bpm;
  song.m_offset = offset;
  song.m_set = set;
  Song::SongRepeatSection section{repeats, {}};
  for (auto& [chord, beats] : chords) section.m_chords.push_back({chord, beats});
  song.m_sections.push_back(section);
  // Counted after the section is added, since the unrolled chart is what gives the length. C and G
  // for 4 beats each, repeated twice, give 16 loop beats.
  song.m_numLoopBeats = static_cast<int>(song.UnrolledChords().size());
  return song;
}

// "Ab" holds a single note, which leaves the note choice nothing to vary but the octave.
std::vector<Chord> TestChords() {
  return {{"C", {Note::C, Note::E, Note::G}},
          {"G", {Note::G, Note::B, Note::D}},
          {"Ab", {Note::Ab}},
          {"missing", {}}};
}

// Runs the manager against an offline device with two silent songs. Anything audible in the
// recorded mix therefore comes from a note, and `played` shows which sounds were asked for and in
// which order.
class SongManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = audio_test::OfflineAudio();
    clips["Beat"] = audio_test::ConstantClip("Beat", 60 * RATE, 0.0f);  // a silent minute
    clips["Other"] = audio_test::ConstantClip("Other", 60 * RATE, 0.0f);
    audio->Playlists().Add(SongManager::SONGS_PLAYLIST, {"Beat", "Other"},
                           [this](const std::string& n) { return clips.count(n) ? clips[n] : nullptr; });
    // Answers any name with a tenth of a second at a constant level and notes the request. An
    // entry in `played` proves the request, not that the sound reached the mix.
    audio->SetSoundLibrary([this](const std::string& name) {
      played.push_back(name);
      return audio_test::ConstantClip(name, RATE / 10, 0.5f);
    });
    // NewSound keeps this pointer outside the fixture, so TearDown has to clear it before `audio`
    // is destroyed with the fixture.
    NewSound::SetAudio(audio.get());
    // Each set has one song, so asking for a set fixes the song that plays. "Beat" lasts 16 beats
    // of 0.5 s; "Other" has beats of 0.667 s and one beat of lead-in.
    songs = {MakeSong("Beat", 120, 0, {{"C", 4}, {"G", 4}}, 2, "forest"),
             MakeSong("Other", 90, 1, {{"Ab", 4}}, 1, "ocean")};
    manager = std::make_unique<SongManager>(songs, TestChords());
    // The state is read through the callback at the time of the call, so a test can change `state`
    // after Init.
    manager->Init(audio.get(), [this] { return state; });
  }
  void TearDown() override { NewSound::SetAudio(nullptr); }

  // Starts "Beat" at `seconds` into the song.
  void PlayBeatAt(double seconds) {
    // The start time has to be set before PlaySong, which uses it. "Beat" has no lead-in, so the
    // position in the clip equals the elapsed time.
    audio->Playlist(0).SetCustomStartTime("Beat", seconds);
    manager->PlaySong(SongManager::SongType::NORMAL, std::string("forest"));
  }
  // Each step mixes a sixtieth of a second first and then lets the audio object react to it.
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      audio->PumpHeadless(1.0 / 60.0);
      audio->Update();
    }
  }

  // Declared before `manager` and so destroyed after it; the manager is given a raw pointer to
  // this object.
  std::unique_ptr<engine::Audio> audio;
  std::map<std::string, engine::AudioClipPtr> clips;
  std::vector<std::string> played;
  std::vector<Song> songs;
  std::unique_ptr<SongManager> manager;
  std::string state = "playing";
};

// The section repeats as a whole: four C and four G, then the same again, rather than eight C
// followed by eight G.
TEST(SongTest, ARepeatedChartUnrollsOneChordPerBeat) {
  Song song = MakeSong("s", 120, 0, {{"C", 4}, {"G", 4}}, 2);
  std::vector<std::string> expected;
  for (int r = 0; r < 2; ++r)
    for (const char* c : {"C", "C", "C", "C", "G", "G", "G", "G"}) expected.push_back(c);
  EXPECT_EQ(song.UnrolledChords(), expected);
}

// `fraction` divides the beat: 1 asks for whole beats, 2 for half beats. Both times are in
// seconds.
struct BeatCase {
  double elapsed;
  float fraction;
  float expected;
};
// GoogleTest finds this function by its name and uses it to describe a failing case; without it
// the struct would be printed as raw bytes.
void PrintTo(const BeatCase& c, std::ostream* os) {
  *os << c.elapsed << " s in, beat fraction " << c.fraction << " -> " << c.expected << " s";
}

class SongManagerBeatTest : public SongManagerTest, public ::testing::WithParamInterface<BeatCase> {};

TEST_P(SongManagerBeatTest, TimeUntilNextBeatNeverGivesABeatCloserThanFiftyMilliseconds) {
  const BeatCase& c = GetParam();
  PlayBeatAt(c.elapsed);
  // Checks the setup first: if the song did not start at the wanted time, the beat check below
  // would say nothing.
  EXPECT_NEAR(manager->GetTimeElapsed(), c.elapsed, 1e-4);
  EXPECT_NEAR(manager->GetTimeUntilNextBeat(c.fraction), c.expected, 1e-4);
}

// A beat lasts 0.5 s. From 10.48 the beat at 10.5 is only 0.02 s away, so the answer moves on to
// 11.0, which is 0.52 s. From 10.20 the half beat at 10.25 is exactly 0.05 s away and still
// counts, while from 10.23 it is skipped for the one at 10.5. On a beat, as at 10.0, the next one
// is meant.
INSTANTIATE_TEST_SUITE_P(At120Bpm, SongManagerBeatTest,
                         ::testing::Values(BeatCase{10.48, 1, 0.52f}, BeatCase{10.40, 1, 0.10f},
                                           BeatCase{10.0, 1, 0.5f}, BeatCase{10.20, 2, 0.05f},
                                           BeatCase{10.23, 2, 0.27f}));

TEST_F(SongManagerTest, NothingPlayingMeansNoElapsedTimeAndNoBeat) {
  EXPECT_EQ(manager->GetTimeElapsed(), 0.0f);
  EXPECT_EQ(manager->GetTimeUntilNextBeat(1), 0.0f);
  // The capture has to exist before the call whose message it should hold.
  engine::LogCapture log;
  manager->PlayNote(SongManager::NoteType::APPEAR, 0.0f);
  EXPECT_TRUE(log.Contains("No chords in current song, or no song playing."));
  EXPECT_TRUE(played.empty());
}

TEST_F(SongManagerTest, TheChordOfANoteIsTheChordOfTheBeatItLandsOn) {
  PlayBeatAt(1.9);  // (1.9 + 0.3) x 2 = 4.4 -> index 4, the first G
  EXPECT_EQ(manager->ChordAt(0.3f)->m_id, "G");
  // (1.9 + 0.0) x 2 = 3.8, which rounds down to index 3, the last C.
  EXPECT_EQ(manager->ChordAt(0.0f)->m_id, "C");  // index 3
  // Half of a 0.5 s beat.
  EXPECT_EQ(manager->GetBeat(2), 0.25f);
}

// During the lead-in the elapsed time is negative. Looking another second back gives (-0.667 -
// 1.0) x 1.5 = -2.5 beats, an index in front of the chart that has to wrap into its four beats.
TEST_F(SongManagerTest, ALeadInPositionWrapsIntoTheChart) {
  audio->Playlist(0).SetCustomStartTime("Other", 0.0);
  manager->PlaySong(SongManager::SongType::NORMAL, std::string("ocean"));  // one beat of lead-in at 90 bpm
  EXPECT_NEAR(manager->GetTimeElapsed(), -60.0f / 90.0f, 1e-4);
  // An assertion rather than an expectation, because the next line dereferences the pointer.
  ASSERT_NE(manager->ChordAt(-1.0f), nullptr);
  EXPECT_EQ(manager->ChordAt(-1.0f)->m_id, "Ab");
}

TEST_F(SongManagerTest, AHighRootPlaysAnOctaveDownBeforeTheOctaveChance) {
  // One second in is past the 0.667 s lead-in, so the note falls on the first beat of the chart.
  audio->Playlist(0).SetCustomStartTime("Other", 1.0);
  manager->PlaySong(SongManager::SongType::NORMAL, std::string("ocean"));
  std::set<float> pitches;
  // Fixed seeds make the run repeatable, and forty of them are enough for both outcomes of the
  // octave chance to turn up.
  for (int seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    manager->PlayNote(SongManager::NoteType::APPEAR, 0.0f);
    // Rounded to three decimals so that equal pitches collapse into one set entry and compare
    // equal to the literals below.
    pitches.insert(std::round(manager->LastPitch() * 1000.0f) / 1000.0f);
  }
  // Ab = 1.888 is the root: halved to 0.944, then doubled back by the 50 % octave chance or not.
  EXPECT_EQ(pitches, (std::set<float>{0.944f, 1.888f}));
}

// A chart may name a chord that the chord table lacks. A random note then still sounds, at the
// pitch of A or an octave below, while a CHORD note has no tones to play and asks for no sound.
TEST_F(SongManagerTest, AnUnknownChordIsLoggedAndRandomNotesFallBackToA) {
  songs.push_back(MakeSong("Beat", 120, 0, {{"nowhere", 4}}, 1, "lost"));
  // The manager from SetUp was built before the extra song was added, so a new one is needed.
  manager = std::make_unique<SongManager>(songs, TestChords());
  manager->Init(audio.get(), [] { return std::string("playing"); });
  manager->PlaySong(SongManager::SongType::NORMAL, std::string("lost"));
  engine::LogCapture log;
  engine::Random::InitState(3);
  manager->PlayNote(SongManager::NoteType::ACTIVATE, 0.1f);
  EXPECT_TRUE(log.Contains("Couldn't find chord: nowhere"));
  // The fallback pitch is 1.0, and the octave chance may halve it.
  EXPECT_TRUE(manager->LastPitch() == 1.0f || manager->LastPitch() == 0.5f);
  // Drops the ACTIVATE request, so the last check sees the CHORD note alone.
  played.clear();
  manager->PlayNote(SongManager::NoteType::CHORD, 0.1f);
  EXPECT_TRUE(played.empty());
}

TEST_F(SongManagerTest, ChordNotesPlayPadDingsAndChordTones) {
  PlayBeatAt(0.1);
  manager->PlayNote(SongManager::NoteType::CHORD, 0.0f);
  // Comparing whole vectors fixes the order and the number of requests as well as the names.
  EXPECT_EQ(played, (std::vector<std::string>{"padA", "dingA", "dingA", "chordA", "chordA"}));
}

TEST_F(SongManagerTest, AnActivateNoteScheduledForTheNextBeatStartsOnThatBeatsSample) {
  PlayBeatAt(0.0);
  audio->Recording()->ClearRecording();
  // The song starts at this device frame, which is the origin for the beat positions below.
  const int64_t songStart = audio->DspFrames();
  // 37 frames are about 0.617 s; the next beat is at 1.0 s, well beyond the fifty millisecond
  // limit.
  RunFrames(37);  // somewhere inside the second beat
  manager->PlayNote(SongManager::NoteType::ACTIVATE, manager->GetTimeUntilNextBeat(1));
  // One more second of mixing, long enough to reach the scheduled note about 0.38 s ahead.
  RunFrames(60);
  const std::vector<float>& mix = audio->Recording()->Recorded();
  const int64_t beatFrames = RATE / 2;
  // Device frames minus recorded frames is the device frame where the recording begins.
  // Subtracting that from the song start turns it into an index in the recording, and two beats
  // later is the one-second beat.
  const int64_t expected = (songStart - (audio->DspFrames() - audio->Recording()->RecordedFrames())) + 2 * beatFrames;
  EXPECT_EQ(audio_test::FirstSoundingFrame(mix), expected);
}

TEST_F(SongManagerTest, TheSongLoopsFromItsLoopPointUnlessOnTheHomeScreen) {
  manager->SetIsMusicLoopAllowed(true);
  PlayBeatAt(5.0);
  // Calls the loop handler directly instead of playing to the end of the clip, so the position can
  // only have changed through it.
  manager->OnLoopTrack("Beat");
  // No lead-in, 16 beats of 0.5 s: the loop point is 8 s in.
  EXPECT_EQ(audio->Playlist(0).SamplePosition(), 8 * RATE);
  // On the home screen the handler leaves the position at the 5 s where playback was restarted.
  state = "home";
  PlayBeatAt(5.0);
  manager->OnLoopTrack("Beat");
  EXPECT_EQ(audio->Playlist(0).SamplePosition(), 5 * RATE);
}

// An unknown set and no set at all are separate cases with separate messages, and the unknown one
// still ends with a song playing.
TEST_F(SongManagerTest, ASetWithoutSongsFallsBackToAnySong) {
  engine::LogCapture log;
  manager->PlaySong(SongManager::SongType::NORMAL, std::string("space"));
  EXPECT_TRUE(log.Contains("No songs found in set: space. Choosing random song instead."));
  ASSERT_NE(manager->CurrentSong(), nullptr);
  manager->PlaySong(SongManager::SongType::NORMAL, std::nullopt);
  EXPECT_TRUE(log.Contains("No song set defined."));
  manager->StopMusic();
  EXPECT_EQ(manager->CurrentSong(), nullptr);
  EXPECT_FALSE(audio->Playlist(0).IsPlaying());
}

TEST(SongManagerAssetTest, EveryZoneHasItsOwnSongAndEveryChartChordIsDefined) {
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  std::unique_ptr<SongManager> manager = SongManager::Load();
  ASSERT_NE(manager, nullptr);
  std::set<std::string> chordIds;
  for (const Chord& c : manager->Chords()) chordIds.insert(c.m_id);
  std::map<std::string, float> bpmBySet;
  std::set<float> tempi;
  for (const Song& song : manager->Songs()) {
    EXPECT_GE(song.m_bpm, 70.0f) << song.m_id;
    EXPECT_LE(song.m_bpm, 120.0f) << song.m_id;
    EXPECT_GT(song.m_numLoopBeats, 0) << song.m_id;
    // Checks the unrolled chart, so a chord id from any section counts. An id outside the chord
    // table would lose its chord notes in play.
    for (const std::string& id : song.UnrolledChords()) EXPECT_TRUE(chordIds.count(id)) << song.m_id << ": " << id;
    if (!song.m_set.empty()) bpmBySet[song.m_set] = song.m_bpm;
    tempi.insert(song.m_bpm);
  }
  for (const char* zone : {"forest", "ocean", "dreams", "ember", "space", "visions"})
    EXPECT_TRUE(bpmBySet.count(zone)) << zone;
  // A set drops duplicates, so the sizes match only if no two songs share a tempo.
  EXPECT_EQ(tempi.size(), manager->Songs().size()) << "every song has its own tempo";
  bool hasNightwalk = false, hasDreamscape = false;
  for (const Song& s : manager->Songs()) {
    hasNightwalk |= s.m_id == SongManager::PRIZE_SONG;
    hasDreamscape |= s.m_id == SongManager::DREAMSCAPE_SONG;
  }
  EXPECT_TRUE(hasNightwalk && hasDreamscape);
}

// One song that does not read leaves that song out (it plays as silence) and keeps the rest.
TEST(SongManagerAssetTest, ABrokenSongIsLeftOutAndTheOthersLoad) {
  namespace fs = std::filesystem;
  // Works on a copy, so spoiling two charts leaves the real assets alone.
  test_support::TempFolder folder("broken_song");
  const fs::path assets(ORBDREAM_ASSET_DIR);
  // copy_file does not create parent folders, so they have to exist first.
  fs::create_directories(folder / "Audio/Songs");
  fs::copy_file(assets / "songManager.json", folder / "songManager.json");
  fs::copy_file(assets / "Audio/chords.json", folder / "Audio/chords.json");
  for (const auto& entry : fs::directory_iterator(assets / "Audio/Songs"))
    fs::copy_file(entry.path(), folder / "Audio/Songs" / entry.path().filename());
  // Well-formed JSON whose number is too large for a double, while the next file breaks off in
  // mid-array: one fails by value, the other by syntax. Each temporary stream closes at the end of
  // its statement, so the text is on disk before Load.
  std::ofstream(folder / "Audio/Songs/Tidepool.json", std::ios::trunc) << "{\"id\": \"Tidepool\", \"bpm\": 1e400}";
  std::ofstream(folder / "Audio/Songs/Lullaby.json", std::ios::trunc) << "{\"id\": \"Lullaby\", \"sections\": [";
  engine::Resources::SetAssetRoot(folder.Path());
  engine::LogCapture log;

  std::unique_ptr<SongManager> manager = SongManager::Load();
  // Restored before the assertions, since a failing one leaves the test early and the root would
  // still point at the temporary folder.
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);

  ASSERT_NE(manager, nullptr);
  std::set<std::string> ids;
  for (const Song& song : manager->Songs()) ids.insert(song.m_id);
  EXPECT_EQ(ids.size(), 6u);
  EXPECT_FALSE(ids.count("Tidepool") || ids.count("Lullaby"));
  EXPECT_TRUE(ids.count("Mossgrove") && ids.count("Nightwalk"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Audio/Songs/Tidepool is left out"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Audio/Songs/Lullaby is left out"));
}

}  // namespace
