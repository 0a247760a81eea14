// The sound facade over a real mixer on the offline device: the player's switches (sound effects
// off plays nothing and reads as volume 0; music off starts no music), what a one-shot is played
// with, variations, mutes per bus and for everything, and the music's fades, stop and pause.
#include "util/sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/game_save.h"
#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/tween.h"
#include "engine/prefs/preference_store.h"
#include "util/options/player_options.h"

namespace {

using engine::AudioBus;
using Qel::Sound;

// Drives the static Sound facade against a real mixer whose offline device records the mix, so the
// tests can check handles and settings as well as the samples that came out. The fixture builds a
// new device, bank and set of options per test, and resets Sound on both sides because its state
// outlives a test. Time stands still until Run is called: it pumps the audio, updates it and then
// steps the tweens, so delays and fades advance with it. The last test goes without the fixture
// and makes its calls with no audio attached.
constexpr double FRAME = 1.0 / 60.0;
constexpr int RATE = engine::AUDIO_SAMPLE_RATE;

// A constant level at half of full scale, as many samples as the seconds hold at RATE. The 10 s
// the fixture asks for outlast the running time of each music test, so a song does not end by
// itself there.
engine::AudioClipPtr SongClip(const std::string& name, double seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->samples.assign(static_cast<size_t>(seconds * RATE), engine::AudioClip::ToSample(0.5f));
  return clip;
}

// Members are destroyed in reverse order of declaration, so the audio goes before the bank and the
// options, and the tween engine goes last. Keep that order when adding members.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears whatever an earlier test left in the static facade, before anything new is attached.
    Sound::Reset();
    auto device = std::make_unique<engine::OfflineAudioDevice>("", true);
    // Taken before the move, since the unique_ptr is empty afterwards. The audio owns the device
    // from then on, so the pointer holds as long as m_audio does.
    m_recording = device.get();
    m_audio = std::make_unique<engine::Audio>(std::move(device));
    // A flat 0.2 s tone in two variations, the second half as long.
    m_bank.AddRecipe("blip", nlohmann::json::parse(R"({"duration": 0.2, "normalize": false, "gain": 0.5,
        "fadeOut": 0, "layers": [{"wave": "square", "envelope": {"attack": 0, "decay": 0, "release": 0}}],
        "variations": [{}, {"duration": 0.1}]})"));
    // Two seconds long, so that a voice which falls silent earlier must have been stopped.
    m_bank.AddRecipe("hum", nlohmann::json::parse(R"({"duration": 2, "layers": [{}]})"));
    m_audio->Playlists().Add("dreams", {"songA", "songB"},
                             [](const std::string& name) { return SongClip(name, 10.0); });
    m_options->Init();
    // The options go in before the two Init calls, so that the switches can be read from them when
    // the settings are applied.
    Sound::SetPlayerOptions(m_options.get());
    Sound::Init(m_audio.get(), &m_bank);
    Sound::Init();
  }
  // Sound was given raw pointers to the options, the audio and the bank, so it has to let go
  // before the fixture's members are destroyed.
  void TearDown() override { Sound::Reset(); }

  engine::Mixer& Mixer() { return m_audio->GetMixer(); }
  engine::PlaylistController& Music() { return m_audio->Playlist(0); }
  // Game frames: the audio pumped and handed over, the tweens stepped, all in unscaled time.
  void Run(double seconds) {
    // Rounds to whole frames: 0.25 s is 15 frames and 0.55 s is 33. Truncating could lose a frame
    // when the division lands just below a whole number.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / FRAME)); i < n; ++i) {
      m_audio->PumpHeadless(FRAME);
      m_audio->Update();
      m_tweens.Tick(static_cast<float>(FRAME), static_cast<float>(FRAME));
    }
  }
  const std::vector<float>& Mix() { return m_recording->Recorded(); }
  // The recording is interleaved stereo, so frame f has its first channel at 2 * f. Gives the
  // index of the first frame that is not exactly zero, or -1 for silence.
  int64_t FirstSounding() {
    const auto& mix = Mix();
    for (size_t f = 0; f < mix.size() / 2; ++f)
      if (mix[2 * f] != 0.0f) return static_cast<int64_t>(f);
    return -1;
  }
  // Counts the frames whose first channel is not zero. This measures a length only for a wave
  // without zeros inside it, which is why blip is a square wave with no fade or envelope.
  int64_t SoundingFrames() {
    int64_t n = 0;
    for (size_t f = 0; f < Mix().size() / 2; ++f) n += Mix()[2 * f] != 0.0f ? 1 : 0;
    return n;
  }
  // Looks at both channels and at negative swings; 0 for an empty recording.
  float Peak() {
    float peak = 0.0f;
    for (float v : Mix()) peak = std::max(peak, std::fabs(v));
    return peak;
  }

  engine::TweenEngine m_tweens;  // current while the test runs
  // The save takes this pointer and the options take the save's address, so the three must stay
  // declared in this order.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
  std::unique_ptr<Qel::PlayerOptions> m_options = std::make_unique<Qel::PlayerOptions>("options", &m_save);
  engine::SoundBank m_bank;
  engine::OfflineAudioDevice* m_recording = nullptr;
  std::unique_ptr<engine::Audio> m_audio;
};

TEST_F(SoundTest, WithSoundEffectsOffNothingPlaysAndTheEffectsVolumeIsZero) {
  m_options->SetSoundEffects(false);
  Sound::ApplyCurrentSoundSettings();
  Qel::PlaySoundConfig config;
  config.soundName = std::string("blip");
  Sound::Play("blip");
  Sound::Play(config);
  // A refused play gives no handle at all, so a caller can't hold on to a voice that was not
  // started.
  EXPECT_EQ(Sound::PlayAndRemember("blip"), std::nullopt);
  EXPECT_EQ(Mixer().PlayingCount(), 0);
  EXPECT_FALSE(Sound::IsSFXEnabled());
  EXPECT_FLOAT_EQ(Sound::GetSFXVolume(), 0.0f);
  EXPECT_TRUE(Mixer().IsBusMuted(AudioBus::Sfx));

  m_options->SetSoundEffects(true);
  Sound::ApplyCurrentSoundSettings();
  Sound::Play(config);
  EXPECT_EQ(Mixer().PlayingCount(), 1);
  // With effects on, their volume reads as the master volume; the 0 above comes from the switch
  // and not from a stored level.
  EXPECT_FLOAT_EQ(Sound::GetSFXVolume(), Sound::GetMasterVolume());
  EXPECT_FALSE(Mixer().IsBusMuted(AudioBus::Sfx));
}

TEST_F(SoundTest, NothingPlaysWithoutASoundName) {
  Qel::PlaySoundConfig unnamed, empty;
  empty.soundName = std::string("");
  // The cast picks the overload that takes a pointer to a config.
  Sound::Play(static_cast<const Qel::PlaySoundConfig*>(nullptr));
  Sound::Play(unnamed);
  Sound::Play(empty);
  Sound::Play("");
  Sound::Play(Qel::SoundDefine());
  EXPECT_EQ(Sound::PlayAndRemember(""), std::nullopt);
  EXPECT_EQ(Mixer().PlayingCount(), 0);
}

TEST_F(SoundTest, AnUnknownSoundPlaysNothingAndIsReportedOnce) {
  // Must exist before the first play, since the warning is expected from that one. The count of 1
  // covers both plays and the Exists call.
  engine::LogCapture capture;
  Sound::Play("nope");
  Sound::Play("nope");
  EXPECT_EQ(Mixer().PlayingCount(), 0);
  EXPECT_FALSE(Sound::Exists("nope"));
  EXPECT_TRUE(Sound::Exists("blip"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Sound: no sound named nope"));
}

// Each case against a plain play of variation 0: where it starts, how long it sounds, how loud.
TEST_F(SoundTest, AOneShotPlaysWithItsVolumePitchDelayAndVariation) {
  struct Case {
    float volume;
    std::optional<float> pitch;
    float delay;
    const char* variation;
    // Both in sample frames: the start is relative to the plain play, and a delay of 0.25 s is
    // RATE / 4 frames.
    int64_t startOffset, frames;
    float loudness;  // peak relative to the plain play
  };
  // Blip's 0.2 s in frames. Pitch 2 plays it twice as fast and variation 1 is 0.1 s long, so both
  // give half of this.
  const int64_t length = static_cast<int64_t>(0.2 * RATE);
  const Case cases[] = {
      {1.0f, std::nullopt, 0.0f, "0", 0, length, 1.0f},
      {0.5f, std::nullopt, 0.25f, "0", RATE / 4, length, 0.5f},
      {1.0f, 2.0f, 0.0f, "0", 0, length / 2, 1.0f},
      {0.25f, std::nullopt, 0.0f, "1", 0, length / 2, 0.25f},  // the shorter variation
  };
  auto play = [&](float volume, std::optional<float> pitch, float delay, const char* variation) {
    // Makes frame 0 of the recording the moment of this play.
    m_recording->ClearRecording();
    const bool played = Sound::PlayAndRemember("blip", volume, pitch, delay, variation).has_value();
    // Longer than the slowest case, 0.25 s of delay plus 0.2 s of sound, so no voice rings on into
    // the next play.
    Run(0.6);
    return played;
  };
  ASSERT_TRUE(play(1.0f, std::nullopt, 0.0f, "0"));
  // Measured rather than taken as 0: a lead-in before the first sound is the same in each play and
  // drops out of the comparison.
  const int64_t plainStart = FirstSounding();
  const float plainPeak = Peak();
  // Guards the division by plainPeak below.
  ASSERT_GT(plainPeak, 0.1f);
  for (const Case& c : cases) {
    ASSERT_TRUE(play(c.volume, c.pitch, c.delay, c.variation));
    EXPECT_EQ(FirstSounding(), plainStart + c.startOffset) << c.delay;
    EXPECT_NEAR(static_cast<double>(SoundingFrames()), static_cast<double>(c.frames), 4.0) << c.variation;
    EXPECT_NEAR(Peak() / plainPeak, c.loudness, 0.02f) << c.volume;
  }
}

TEST_F(SoundTest, AnUnknownVariationIsReportedAndOneIsPickedInstead) {
  engine::LogCapture capture;
  // Blip has variations 0 and 1. Asking for 7 still yields a voice, with a warning.
  EXPECT_TRUE(Sound::PlayAndRemember("blip", 1.0f, std::nullopt, 0.0f, "7").has_value());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Sound: blip has no variation 7"));
}

// The player's sound switch must not change the game: rolling a variation leaves the shared
// random sequence alone.
TEST_F(SoundTest, PickingAVariationDrawsNothingFromTheGamesRandomSequence) {
  engine::Random::InitState(7);
  const uint32_t expected = engine::Random::NextUInt();
  engine::Random::InitState(7);
  // No variation is named, so one is picked on each play. A draw from the shared sequence would
  // move it on, and the value after the seed would no longer match.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Sound::PlayAndRemember("blip").has_value());
  EXPECT_EQ(engine::Random::NextUInt(), expected);
}

TEST_F(SoundTest, ARememberedSoundCanBeStoppedAtOnceOrAfterAFadeOut) {
  const auto voice = Sound::PlayAndRemember("hum");
  ASSERT_TRUE(voice.has_value());
  Sound::Stop(*voice);
  // Three frames, far less than the hum's 2 s, so the silence comes from the stop.
  Run(0.05);
  EXPECT_FALSE(Mixer().IsPlaying(*voice));

  const auto fading = Sound::PlayAndRemember("hum");
  ASSERT_TRUE(fading.has_value());
  Sound::Stop(*fading, Sound::SoundStopMode::ALLOW_FADE_OUT);
  Run(Sound::VOICE_FADE_OUT_SECONDS / 2);
  EXPECT_TRUE(Mixer().IsPlaying(*fading));
  // The other half of the fade and three frames more, so the check does not sit on the fade's last
  // frame.
  Run(Sound::VOICE_FADE_OUT_SECONDS / 2 + 0.05);
  EXPECT_FALSE(Mixer().IsPlaying(*fading));
}

TEST_F(SoundTest, EverySoundOfANameCanBeStopped) {
  Sound::Play("hum");
  Sound::Play("hum");
  Sound::Play("blip");
  // No frame has run, so both hums are still there to be counted; the blip is not.
  EXPECT_EQ(Sound::StopAllNamed("hum"), 2);
}

TEST_F(SoundTest, TheSwitchesFollowThePlayersOptionsAndTellTheApplication) {
  int told = 0;
  // Added after SetUp has initialised Sound, so the count covers just the one apply below.
  Sound::AddOnCurrentSoundSettingsApplied([&] { ++told; });
  m_options->SetMusic(false);
  Sound::ApplyCurrentSoundSettings();
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(Sound::IsMusicEnabled());
  EXPECT_TRUE(Sound::IsSFXEnabled());
  EXPECT_TRUE(Mixer().IsBusMuted(AudioBus::Music));
  EXPECT_FALSE(Mixer().IsBusMuted(AudioBus::Sfx));
  EXPECT_TRUE(Sound::IsInitialised());
}

TEST_F(SoundTest, MutingEverythingOutlastsTheSwitchesAndMuteAsksForSoundEffects) {
  Sound::MuteAll(true);
  // Switching effects on while everything is muted must not open the bus.
  Sound::SetSFXEnabled(true);
  EXPECT_TRUE(Sound::IsMuted());
  EXPECT_TRUE(Mixer().IsBusMuted(AudioBus::Sfx));
  EXPECT_TRUE(Mixer().IsBusMuted(AudioBus::Music));
  Sound::MuteAll(false);
  EXPECT_FALSE(Mixer().IsBusMuted(AudioBus::Sfx));
  EXPECT_FALSE(Mixer().IsBusMuted(AudioBus::Music));

  Sound::SetSFXEnabled(false);
  // Unlike MuteAll, Mute(true) has no effect while sound effects are off.
  Sound::Mute(true);
  EXPECT_FALSE(Sound::IsMuted());
  Sound::SetSFXEnabled(true);
  Sound::Mute(true);
  EXPECT_TRUE(Sound::IsMuted());
}

TEST_F(SoundTest, BusesAreMutedAndTurnedByName) {
  engine::LogCapture capture;
  Sound::SetBusMute(Sound::SFX_BUS, true);
  EXPECT_TRUE(Mixer().IsBusMuted(AudioBus::Sfx));
  Sound::SetBusMute(Sound::SFX_BUS, false);
  EXPECT_FALSE(Mixer().IsBusMuted(AudioBus::Sfx));
  Sound::SetBusVolume("music", 0.25f);
  // Six frames for the new volume to reach the mixer before it is read back.
  Run(0.1);
  EXPECT_FLOAT_EQ(Mixer().BusVolume(AudioBus::Music), 0.25f);
  Sound::SetBusMute("voices", true);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Sound: no bus named voices"));
}

TEST_F(SoundTest, VolumesSetBeforeTheAudioIsAttachedAreApplied) {
  // Undoes the fixture's attachment; the volumes set next have to be kept by Sound until Init
  // hands them on.
  Sound::Reset();
  Sound::SetMasterVolume(0.5f);
  Sound::SetPlaylistMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(Sound::GetMasterVolume(), 0.5f);
  Sound::Init(m_audio.get(), &m_bank);
  Run(0.1);
  EXPECT_FLOAT_EQ(m_audio->MasterVolume(), 0.5f);
  // The music bus gets 0.5 and not 0.25: the master volume is not multiplied into it.
  EXPECT_FLOAT_EQ(Mixer().BusVolume(AudioBus::Music), 0.5f);
}

TEST_F(SoundTest, MusicDoesNotStartWhileMusicIsOff) {
  m_options->SetMusic(false);
  Sound::ApplyCurrentSoundSettings();
  EXPECT_FALSE(Sound::StartMusic("dreams"));
  EXPECT_FALSE(Sound::IsMusicPlaying());
  EXPECT_FALSE(Music().IsPlaying());

  m_options->SetMusic(true);
  Sound::ApplyCurrentSoundSettings();
  EXPECT_TRUE(Sound::StartMusic("dreams"));
  EXPECT_TRUE(Sound::IsMusicPlaying());
  // With no song named, the first of the playlist is played.
  EXPECT_EQ(Music().CurrentSongName(), "songA");
  EXPECT_FLOAT_EQ(Music().Volume(), 1.0f);
}

TEST_F(SoundTest, StopMusicFadesOutOverTwoSecondsThenStops) {
  Sound::StartMusic("dreams", "songB");
  Sound::StopMusic();
  Run(1.0);
  EXPECT_TRUE(Sound::IsMusicPlaying());
  // The fade is linear over 2 s, so one second in leaves half the volume. The 1.05 s that follow
  // end just after it.
  EXPECT_NEAR(Music().Volume(), 0.5f, 0.02f);
  Run(1.05);
  EXPECT_FALSE(Sound::IsMusicPlaying());
}

TEST_F(SoundTest, StartingMusicDuringTheStopFadeKeepsItPlaying) {
  Sound::StartMusic("dreams");
  Sound::StopMusic();
  Run(1.0);
  Sound::StartMusic("dreams", "songB");
  // The stop would have landed one second into this run. Both the song and the full volume show
  // that its fade was dropped.
  Run(1.5);
  EXPECT_TRUE(Sound::IsMusicPlaying());
  EXPECT_EQ(Music().CurrentSongName(), "songB");
  EXPECT_FLOAT_EQ(Music().Volume(), 1.0f);
}

TEST_F(SoundTest, PausedMusicCarriesOnFromWhereItWas) {
  Sound::StartMusic("dreams", "songB");
  Run(1.0);
  Sound::PauseMusic(0.5f);
  Run(0.55);
  EXPECT_FALSE(Sound::IsMusicPlaying());
  // The song goes on during the pause fade: 1 s of play and 0.5 s of fade make 1.5 s. The 2 s
  // spent paused must not be added.
  const int64_t pausedAt = static_cast<int64_t>(1.5 * RATE);
  Run(2.0);  // time passes while paused
  Sound::UnpauseMusic();
  EXPECT_TRUE(Sound::IsMusicPlaying());
  EXPECT_EQ(Music().CurrentSongName(), "songB");
  EXPECT_NEAR(static_cast<double>(Music().SamplePosition()), static_cast<double>(pausedAt), RATE * 0.05);
  Run(1.0);
  EXPECT_NEAR(Music().Volume(), 1.0f, 0.001f);
}

TEST_F(SoundTest, UnpausingDuringThePauseFadeCancelsThePause) {
  Sound::StartMusic("dreams");
  Sound::PauseMusic(1.0f);
  Run(0.5);
  Sound::UnpauseMusic();
  // The pause was due 0.5 s into this run, so music that still plays here shows it was cancelled.
  Run(1.5);
  EXPECT_TRUE(Sound::IsMusicPlaying());
  EXPECT_NEAR(Music().Volume(), 1.0f, 0.001f);
}

TEST(SoundWithoutAudioTest, EveryCallIsASafeNoOp) {
  // No fixture here, so the test itself clears the static state, and does so again at its end.
  Sound::Reset();
  Sound::Init();
  Sound::Play("blip");
  EXPECT_EQ(Sound::PlayAndRemember("blip"), std::nullopt);
  // A made-up handle that belongs to no voice.
  Sound::Stop(engine::VoiceHandle{1, 1});
  EXPECT_EQ(Sound::StopAllNamed("blip"), 0);
  Sound::MuteAll(true);
  Sound::SetBusMute(Sound::SFX_BUS, true);
  Sound::SetBusVolume(Sound::MUSIC_BUS, 0.5f);
  EXPECT_FALSE(Sound::StartMusic("dreams"));
  Sound::StopMusic();
  Sound::PauseMusic(1.0f);
  Sound::UnpauseMusic();
  EXPECT_FALSE(Sound::IsMusicPlaying());
  EXPECT_FALSE(Sound::Exists("blip"));
  EXPECT_TRUE(Sound::IsSFXEnabled());  // no options: both switches read as on
  EXPECT_TRUE(Sound::IsMusicEnabled());
  Sound::Reset();
}

}  // namespace
