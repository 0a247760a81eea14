// Output devices: the null device keeps time with the game, the offline device writes a WAV that
// holds the mix, and a sound card that is missing or dies hands over to the null device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/mixer.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace {

// Checks that audio time keeps running whatever device is behind it. Audio opens its device on
// construction; PumpHeadless then moves the null and offline devices by game time, and the frames
// rendered are read back as DspFrames. The fallback tests make a device fail, either at opening or
// later, and expect the null device to take over the same clock. The offline tests read the
// recorded file back byte by byte. The SDL tests steer the driver through an environment variable,
// which is shared by the whole process.
struct PumpCase {
  double frameSeconds;
  int frames;
  int64_t expectedDspFrames;
};
void PrintTo(const PumpCase& c, std::ostream* os) {
  *os << c.frames << " frames of " << c.frameSeconds << " s -> " << c.expectedDspFrames << " DSP frames";
}

class AudioNullPumpTest : public ::testing::TestWithParam<PumpCase> {};

TEST_P(AudioNullPumpTest, DspTimeAdvancesExactlyWithGameTime) {
  const PumpCase& c = GetParam();
  engine::AudioSettings settings;
  settings.device = engine::AudioSettings::Device::Null;
  engine::Audio audio(settings);
  // Many small pumps are added up before checking, because a rounding error too small to see in
  // one pump would grow with their number.
  for (int i = 0; i < c.frames; ++i) audio.PumpHeadless(c.frameSeconds);
  EXPECT_EQ(audio.DspFrames(), c.expectedDspFrames);
  EXPECT_DOUBLE_EQ(audio.DspTime(), c.expectedDspFrames / 48000.0);
}

// Fractions of a frame must carry over between pumps. For 0.0001 s a pump is 4.8 frames: ten pumps
// make 48, where cutting each one down would give 40 and rounding each would give 50. At 144 pumps
// a second each is 333.33 frames, and cutting down would lose 48 frames a second.
INSTANTIATE_TEST_SUITE_P(FrameTimes, AudioNullPumpTest,
                         ::testing::Values(PumpCase{1.0 / 60.0, 60, 48000}, PumpCase{1.0 / 60.0, 3600, 2880000},
                                           PumpCase{1.0 / 144.0, 144, 48000}, PumpCase{0.001, 1000, 48000},
                                           PumpCase{0.0001, 10, 48}));  // 4.8 frames a pump

TEST(AudioNullDeviceTest, EverySixtiethOfASecondIs800Frames) {
  engine::NullAudioDevice device;
  engine::Mixer mixer;
  device.Open(mixer);
  for (int i = 0; i < 600; ++i) {
    // The total alone would not reveal a pump of 799 frames followed by one of 801, so each step
    // is checked by itself.
    const int64_t before = mixer.DspFrames();
    device.Pump(1.0 / 60.0);
    ASSERT_EQ(mixer.DspFrames() - before, 800) << "frame " << i;
  }
}

// WAV numbers are little-endian. Each byte goes through uint8_t first, since a plain char may be
// signed and a byte of 0x80 or more would otherwise spread ones over the higher bits.
uint32_t Read32(const std::vector<char>& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
// Returns a signed value because the samples are signed 16-bit; the header fields read with it are
// small enough not to be affected.
int16_t Read16(const std::vector<char>& b, size_t at) {
  return static_cast<int16_t>(uint16_t(uint8_t(b[at])) | uint16_t(uint8_t(b[at + 1])) << 8);
}

// A file that cannot be opened gives an empty vector, so callers assert the size before reading at
// fixed offsets.
std::vector<char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AudioOfflineDeviceTest, WritesTheMixAsA16BitStereo48kWav) {
  const test_support::TempFolder temp("offline_device");
  const auto path = temp / "recording.wav";
  {
    engine::AudioSettings settings;
    settings.device = engine::AudioSettings::Device::Offline;
    settings.recordPath = path.string();
    // Declared inside the inner block so that the device is destroyed, and the recording finished,
    // before the file is read for the last time.
    engine::Audio audio(settings);
    engine::VoiceParams p;
    p.clip = audio_test::ConstantClip("tick", 1000, 0.5f);
    // With 1000 frames of clip from frame 100, sound fills frames 100 to 1099; the checks at the
    // end look at both sides of each edge.
    p.startFrame = 100;
    audio.GetMixer().Play(p);
    audio.PumpHeadless(0.1);
    // Readable while still recording: the header follows every write.
    const std::vector<char> partial = ReadFile(path);
    // 0.1 s is 4800 frames of 4 bytes (two 16-bit channels), after a 44-byte header.
    ASSERT_EQ(partial.size(), 44u + 4800u * 4u);
    EXPECT_EQ(Read32(partial, 40), 4800u * 4u);
    audio.PumpHeadless(0.1);
  }
  const std::vector<char> wav = ReadFile(path);
  ASSERT_EQ(wav.size(), 44u + 9600u * 4u);
  EXPECT_EQ(std::string(wav.data(), 4), "RIFF");
  // The RIFF size leaves out its own 8 leading bytes: 44 + 38400 - 8 = 38436.
  EXPECT_EQ(Read32(wav, 4), 36u + 9600u * 4u);
  EXPECT_EQ(std::string(wav.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(Read16(wav, 20), 1);      // PCM
  EXPECT_EQ(Read16(wav, 22), 2);      // stereo
  EXPECT_EQ(Read32(wav, 24), 48000u);
  EXPECT_EQ(Read16(wav, 34), 16);
  EXPECT_EQ(Read32(wav, 40), 9600u * 4u);
  // Left is the first 16-bit sample of each 4-byte frame; adding 2 to the offset would give the
  // right.
  auto left = [&](int frame) { return Read16(wav, 44 + 4 * frame); };
  EXPECT_EQ(left(99), 0);
  EXPECT_EQ(left(100), engine::AudioClip::ToSample(0.5f));
  EXPECT_EQ(left(1099), engine::AudioClip::ToSample(0.5f));
  EXPECT_EQ(left(1100), 0);
}

TEST(AudioOfflineDeviceTest, AnUnwritableRecordingIsAnErrorAndTheGameGoesOnSilent) {
  engine::LogCapture capture;
  engine::AudioSettings settings;
  settings.device = engine::AudioSettings::Device::Offline;
  settings.recordPath = "/nonexistent-folder/out.wav";
  engine::Audio audio(settings);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Audio: cannot record to /nonexistent-folder/out.wav"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "falling back to the null device"));
  EXPECT_STREQ(audio.Device().Name(), "null");
  // Half a second gives 24000 frames, so the game's clock runs on even though nothing is recorded.
  audio.PumpHeadless(0.5);
  EXPECT_EQ(audio.DspFrames(), 24000);
}

TEST(AudioSdlDeviceTest, NoSoundCardFallsBackToTheNullDeviceWithOneWarning) {
  // The dummy driver starts without hardware, so it is the unknown device name that makes opening
  // fail, on any machine.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::LogCapture capture;
  engine::AudioSettings settings;
  settings.device = engine::AudioSettings::Device::Sdl;
  settings.sdlDeviceName = "orbdream: no such device";
  engine::Audio audio(settings);
  EXPECT_STREQ(audio.Device().Name(), "null");
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "falling back to the null device"));
  EXPECT_EQ(audio.OutputLatencySeconds(), 0.0);
  audio.PumpHeadless(1.0 / 60.0);
  EXPECT_EQ(audio.DspFrames(), 800);
  audio.Update();
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);  // quiet from then on
}

// A machine with no sound at all (here: no audio driver SDL can start) is nothing a player can act
// on: one plain line on the console, the reason in the debug log only, and no warning.
TEST(AudioSdlDeviceTest, NoDefaultDeviceIsOneQuietLineWithTheReasonInTheDebugLog) {
  // An unknown driver name makes SDL's audio fail to start at all. No device name is set here,
  // which is what separates this quiet case from the warning above.
  setenv("SDL_AUDIODRIVER", "orbdream-no-such-driver", 1);
  engine::LogCapture capture;
  engine::AudioSettings settings;
  settings.device = engine::AudioSettings::Device::Sdl;
  engine::Audio audio(settings);
  // Put back to a driver that starts, so tests that run later in this process do not inherit the
  // broken name.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_STREQ(audio.Device().Name(), "null");
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "Audio: no sound device; the game plays silently"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Debug, "SDL audio did not start"));
}

TEST(AudioDeviceFallbackTest, ADeviceThatDiesIsReplacedByTheNullDeviceAndTimeGoesOn) {
  bool closed = false;
  auto owned = std::make_unique<audio_test::FakeCardDevice>(&closed);
  // Audio takes ownership on the next line, so this raw pointer is good only until the device is
  // replaced.
  audio_test::FakeCardDevice* card = owned.get();
  engine::Audio audio(std::move(owned));
  // Latency is counted as two of the fake card's 512-frame buffers.
  EXPECT_DOUBLE_EQ(audio.OutputLatencySeconds(), 1024.0 / 48000.0);
  audio.Playlists().Add("main", {"song"}, [](const std::string&) { return audio_test::ConstantClip("song", 4800); });
  std::vector<std::string> ended;
  audio.Playlist(0).SongEnded.Add([&](const std::string& s) { ended.push_back(s); });
  // The song has to end for SongEnded to be seen, so it must not loop.
  audio.Playlist(0).SetLooping(false);
  audio.Playlist(0).StartPlaylist("main", "song");
  card->Pull(1024);
  // If the pump reached the card's mixer, the count below would be 49024 instead of 1024.
  audio.PumpHeadless(1.0);  // a sound card is not pumped
  audio.Update();
  EXPECT_EQ(audio.DspFrames(), 1024);

  engine::LogCapture capture;
  card->failed = true;
  // The failure is noticed by polling in Update, so the swap happens here and not at the moment
  // the card fails.
  audio.Update();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "Audio: the fake device failed (unplugged); falling back to the null device"));
  EXPECT_STREQ(audio.Device().Name(), "null");
  EXPECT_EQ(audio.OutputLatencySeconds(), 0.0);
  audio.PumpHeadless(0.1);
  audio.Update();
  // The clock continues from the card's 1024 frames instead of restarting. At 5824 frames the
  // 4800-frame song is over, so it was carried across the swap and ended once.
  EXPECT_EQ(audio.DspFrames(), 1024 + 4800);
  EXPECT_EQ(ended, std::vector<std::string>{"song"});
}

}  // namespace
