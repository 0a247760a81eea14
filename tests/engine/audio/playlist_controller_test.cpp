// Playlist controllers as the song manager drives them: start by name, position from a custom start
// time, one SongEnded per ended song, restarting from the handler, looping, and volume fades.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/mixer.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/log.h"

namespace {

using audio_test::ConstantClip;

// The fixture serves songs of known length to a playlist by name, counting every request, and
// records the name of each song that ends. Pumping renders the songs and moves their positions on,
// while Update lets the main side learn that a voice has ended. Tests about endings therefore use
// RunFrames, which pairs the two, and tests that only read positions or levels may pump the device
// alone. A custom start time has to be set before the StartPlaylist call that is to use it.
class AudioPlaylistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = audio_test::OfflineAudio();
    songs["Nightwalk"] = ConstantClip("Nightwalk", 4800);   // 0.1 s
    songs["Dreamscape"] = ConstantClip("Dreamscape", 96000);  // 2 s
    songs["slow"] = ConstantClip("slow", 48000, 0.5f, 24000);  // 2 s at 24 kHz
    audio->Playlists().Add("main", {"Nightwalk", "Dreamscape", "slow"}, [this](const std::string& name) {
      ++rendered[name];
      // The count comes first because operator[] on the map would insert an empty entry for an
      // unknown name.
      return songs.count(name) ? songs[name] : nullptr;
    });
    // Keeps order and repeats, so a test that compares the whole list also catches a second notice
    // for the same song.
    Main().SongEnded.Add([this](const std::string& name) { ended.push_back(name); });
  }

  engine::PlaylistController& Main() { return audio->Playlist(0); }
  // Frames of game time, each followed by the frame's Update.
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      // 1/60 s is 800 frames at 48 kHz, so 60 steps render 48000.
      audio->PumpHeadless(1.0 / 60.0);
      audio->Update();
    }
  }

  std::unique_ptr<engine::Audio> audio;
  std::map<std::string, engine::AudioClipPtr> songs;
  std::map<std::string, int> rendered;
  std::vector<std::string> ended;
};

// Positions count the clip's own frames, not output frames: "slow" from 0.75 s begins at 18000,
// and 4800 output frames (0.1 s) move it on by 2400 to 20400.
struct StartCase {
  const char* song;
  double customStart;  // seconds, < 0 for none
  int64_t positionAtOnce;
  int64_t positionAfter4800Frames;
  int sampleRate;
};
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.song << ", custom start " << c.customStart << " s, at " << c.sampleRate << " Hz";
}

// The parameter comes from WithParamInterface because TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class AudioPlaylistStartTest : public AudioPlaylistTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(AudioPlaylistStartTest, ReportsItsStartPositionAtOnceAndAdvancesFromIt) {
  const StartCase& c = GetParam();
  if (c.customStart >= 0.0) Main().SetCustomStartTime(c.song, c.customStart);
  ASSERT_TRUE(Main().StartPlaylist("main", c.song));
  EXPECT_TRUE(Main().IsPlaying());
  EXPECT_EQ(Main().CurrentSongName(), c.song);
  // Nothing has been pumped yet, so the position has to follow from the requested start and not
  // from rendered audio.
  EXPECT_EQ(Main().SamplePosition(), c.positionAtOnce);
  EXPECT_EQ(Main().ClipSampleRate(), c.sampleRate);
  audio->Recording()->PumpFrames(4800);
  EXPECT_EQ(Main().SamplePosition(), c.positionAfter4800Frames);
}

INSTANTIATE_TEST_SUITE_P(Starts, AudioPlaylistStartTest,
                         ::testing::Values(StartCase{"Dreamscape", -1.0, 0, 4800, 48000},
                                           StartCase{"Dreamscape", 0.75, 36000, 40800, 48000},
                                           StartCase{"slow", 0.75, 18000, 20400, 24000}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(AudioPlaylistTest, ACustomStartTimeServesOneStartOnly) {
  Main().SetCustomStartTime("Dreamscape", 1.0);
  Main().StartPlaylist("main", "Dreamscape");
  EXPECT_EQ(Main().SamplePosition(), 48000);
  // No time is set for this second start; if the first one lingered, the position would be 48000
  // again.
  Main().StartPlaylist("main", "Dreamscape");
  EXPECT_EQ(Main().SamplePosition(), 0);
}

TEST_F(AudioPlaylistTest, AStartTimePastTheSongStartsItFromTheBeginning) {
  engine::LogCapture capture;
  // 5 s lies beyond the 0.1 s song. The song is still started, from 0, with a warning.
  Main().SetCustomStartTime("Nightwalk", 5.0);
  Main().StartPlaylist("main", "Nightwalk");
  EXPECT_EQ(Main().SamplePosition(), 0);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "is outside song 'Nightwalk'"));
}

TEST_F(AudioPlaylistTest, ASongThatPlaysOutRaisesSongEndedOnce) {
  Main().SetLooping(false);
  Main().StartPlaylist("main", "Nightwalk");
  RunFrames(30);  // 0.5 s for a 0.1 s song
  EXPECT_EQ(ended, std::vector<std::string>{"Nightwalk"});
  EXPECT_FALSE(Main().IsPlaying());
  EXPECT_EQ(Main().SamplePosition(), 0);
  EXPECT_EQ(Main().ActiveClip(), nullptr);
}

// The song manager's loop: when the song ends, start it again from its loop point.
TEST_F(AudioPlaylistTest, TheEndedHandlerCanRestartTheSongFromItsLoopPoint) {
  Main().SetLooping(false);
  int restarts = 0;
  int64_t positionAtRestart = -1;
  Main().SongEnded.Add([&](const std::string& name) {
    // Only the first ending restarts the song; without this each restart would end and start
    // another.
    if (restarts++ > 0) return;
    Main().SetCustomStartTime(name, 0.05);
    ASSERT_TRUE(Main().StartPlaylist("main", name));
    // Read inside the handler, before any further pumping: 0.05 s × 48000 = 2400.
    positionAtRestart = Main().SamplePosition();
  });
  Main().StartPlaylist("main", "Nightwalk");
  RunFrames(60);
  EXPECT_EQ(positionAtRestart, 2400);
  EXPECT_EQ(ended, (std::vector<std::string>{"Nightwalk", "Nightwalk"}));
  EXPECT_EQ(restarts, 2);
  // 0.1 s, then the last 0.05 s again: 7200 frames of song in all.
  EXPECT_EQ(audio_test::SoundingFrames(audio->Recording()->Recorded()), 7200);
}

TEST_F(AudioPlaylistTest, StoppedOrReplacedSongsRaiseNoSongEnded) {
  Main().SetLooping(false);
  Main().StartPlaylist("main", "Dreamscape");
  RunFrames(2);
  Main().StartPlaylist("main", "Nightwalk");  // replaces Dreamscape
  // 1600 frames leave Nightwalk's 4800 unfinished, so the Stop below interrupts a song that is
  // still playing.
  RunFrames(2);
  Main().Stop();
  EXPECT_FALSE(Main().IsPlaying());
  // 160000 frames, more than the 96000 of the longer song, so a notice at either song's natural
  // end would have come by now.
  RunFrames(200);
  EXPECT_TRUE(ended.empty());
}

TEST_F(AudioPlaylistTest, ALoopingSongKeepsPlayingPastItsEnd) {
  Main().StartPlaylist("main", "Nightwalk");  // looping is on by default
  RunFrames(60);
  EXPECT_TRUE(Main().IsPlaying());
  EXPECT_TRUE(ended.empty());
  // Ten passes of 4800 frames have been rendered; the position wraps with each pass instead of
  // adding up.
  EXPECT_LT(Main().SamplePosition(), 4800);
  EXPECT_EQ(audio_test::SoundingFrames(audio->Recording()->Recorded()), 48000);  // no gap at the seam
}

TEST_F(AudioPlaylistTest, UnknownPlaylistsAndSongsAreErrors) {
  engine::LogCapture capture;
  EXPECT_FALSE(Main().StartPlaylist("musicLayers", "spaceMusic"));
  EXPECT_FALSE(Main().StartPlaylist("main", "Nowhere"));
  EXPECT_FALSE(Main().IsPlaying());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Audio: no playlist named 'musicLayers'"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Audio: playlist 'main' has no song 'Nowhere'"));
}

TEST_F(AudioPlaylistTest, SongsAreAskedForOnlyWhenStarted) {
  // SetUp has already added the playlist, so this shows that adding it asks for no song.
  EXPECT_TRUE(rendered.empty());
  Main().StartPlaylist("main", "Dreamscape");
  EXPECT_EQ(rendered, (std::map<std::string, int>{{"Dreamscape", 1}}));
}

TEST_F(AudioPlaylistTest, AVolumeFadeIsFollowedByTheSongAndByOneStartedDuringIt) {
  // The fade sets out from the current volume, so starting at 0 makes the volume equal the share
  // of the 48000 fade frames rendered.
  Main().SetVolume(0.0f);
  Main().StartPlaylist("main", "Dreamscape");
  Main().FadeVolume(1.0f, 1.0);
  audio->Recording()->PumpFrames(24000);
  EXPECT_NEAR(Main().Volume(), 0.5f, 0.01f);
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.25f, 0.01f);  // 0.5 × the half-way volume
  Main().StartPlaylist("main", "Dreamscape");  // a new song joins the fade where it is
  audio->Recording()->PumpFrames(12000);
  // 36000 of 48000 frames gives volume 0.75, and 0.5 × 0.75 = 0.375. A new song that ignored the
  // fade would read 0.5, and one that restarted it 0.125.
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.375f, 0.01f);
  audio->Recording()->PumpFrames(24000);
  EXPECT_FLOAT_EQ(Main().Volume(), 1.0f);
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.5f, 1e-4f);
}

TEST_F(AudioPlaylistTest, TheTwoControllersPlayIndependently) {
  audio->Playlists().Add("musicLayers", {"spaceMusic"}, [](const std::string&) {
    return ConstantClip("spaceMusic", 48000, 0.25f);
  });
  Main().StartPlaylist("main", "Dreamscape");
  audio->Playlist(1).StartPlaylist("musicLayers", "spaceMusic");
  RunFrames(2);
  Main().Stop();
  // Gives the stopped song's release time to finish before the level is read.
  RunFrames(2);
  EXPECT_TRUE(audio->Playlist(1).IsPlaying());
  EXPECT_EQ(audio->Playlist(1).CurrentSongName(), "spaceMusic");
  // Only the layer's 0.25 is left; with Dreamscape still sounding the level would be 0.75.
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.25f, 1e-4f);
}

}  // namespace
