// Voices by handle: stopping, stopping by name, stealing when the table is full, a full command
// queue, and clips held alive exactly until the audio thread is done with them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace {

using audio_test::ConstantClip;
using engine::Mixer;
using engine::VoiceHandle;
using engine::VoiceParams;

// One thread plays both sides of the mixer here: calls on it queue commands, pumping the device
// runs the audio side that carries them out, and Update collects what that side reports back.
// Tests therefore pump and then update before asking whether a voice has ended or its clip has
// been let go. Looping constant clips keep voices alive until something ends them, and the level
// of the mix tells which ones are left. Weak pointers watch a clip's lifetime without prolonging
// it.
VoiceHandle PlayLoop(Mixer& mixer, const engine::AudioClipPtr& clip, float volume,
                     engine::AudioBus bus = engine::AudioBus::Sfx, bool isSong = false) {
  VoiceParams p;
  p.clip = clip;
  p.volume = volume;
  p.loop = true;
  p.bus = bus;
  p.isSong = isSong;
  return mixer.Play(p);
}

TEST(AudioVoiceTest, StopByHandleEndsTheVoiceAfterItsRelease) {
  auto audio = audio_test::OfflineAudio();
  engine::OfflineAudioDevice& device = *audio->Recording();
  const VoiceHandle voice = PlayLoop(audio->GetMixer(), ConstantClip("hum", 4800), 1.0f);
  device.PumpFrames(1000);
  ASSERT_TRUE(audio->GetMixer().Stop(voice));
  audio->GetMixer().SetVolume(voice, 1.0f);  // too late: the stop's fade-out goes on
  device.PumpFrames(1000);
  audio->Update();
  EXPECT_FALSE(audio->GetMixer().IsPlaying(voice));
  const auto& mix = device.Recorded();
  // The stop is queued after 1000 frames have been rendered, so the release begins at frame 1000.
  const int64_t releaseEnd = 1000 + engine::Voice::RELEASE_FRAMES;
  // Compares each left sample with the left sample one frame earlier. ASSERT ends the test at the
  // first rise instead of reporting every later frame as well.
  for (int64_t f = 1001; f < releaseEnd; ++f) ASSERT_LE(mix[2 * f], mix[2 * f - 2]) << "frame " << f;
  EXPECT_TRUE(audio_test::Sounding(mix, 1000));  // the release fades, it does not cut
  EXPECT_LT(mix[2 * (releaseEnd - 1)], 0.01f);
  EXPECT_EQ(audio_test::FirstSoundingFrame(mix, releaseEnd), -1);
  EXPECT_FALSE(audio->GetMixer().Stop(voice));  // a handle that has ended reaches nothing
}

TEST(AudioVoiceTest, StopAllNamedStopsEveryVoiceOfThatNameOnly) {
  auto audio = audio_test::OfflineAudio();
  Mixer& mixer = audio->GetMixer();
  auto drone = ConstantClip("droneA", 4800);
  auto beat = ConstantClip("heartbeat", 4800);
  const VoiceHandle a = PlayLoop(mixer, drone, 0.25f);
  const VoiceHandle b = PlayLoop(mixer, drone, 0.5f);
  const VoiceHandle c = PlayLoop(mixer, beat, 1.0f);
  audio->Recording()->PumpFrames(512);
  // The count is available at once, before the audio side has carried out the stops.
  EXPECT_EQ(audio->StopAllNamed("droneA"), 2);
  EXPECT_EQ(audio->StopAllNamed("nothing"), 0);
  audio->Recording()->PumpFrames(1024);
  audio->Update();
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_FALSE(mixer.IsPlaying(b));
  EXPECT_TRUE(mixer.IsPlaying(c));
  // The heartbeat gives 0.5 × 1.0; a drone still running would add 0.125 or 0.25.
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.5f, 1e-4f);  // only the heartbeat is left
}

TEST(AudioVoiceTest, StoppingAScheduledVoiceMeansItNeverSounds) {
  auto audio = audio_test::OfflineAudio();
  const VoiceHandle voice = audio->PlayOneShot(ConstantClip("late", 100), 1.0f, 1.0f, 0.5);
  audio->Recording()->PumpFrames(512);
  audio->GetMixer().Stop(voice);
  // The start was due at 0.5 s, frame 24000, so a whole second runs well past it.
  audio->PumpHeadless(1.0);
  audio->Update();
  EXPECT_FALSE(audio->GetMixer().IsPlaying(voice));
  EXPECT_EQ(audio_test::FirstSoundingFrame(audio->Recording()->Recorded()), -1);
}

struct StealCase {
  const char* what;
  int quietSlot;      // the one voice of the 64 started at 0.1 (-1: none)
  bool quietIsSong;   // and it is a song
  int alsoQuietSlot;  // one more started at 0.3 (-1: none)
  int expectedVictim;
};
void PrintTo(const StealCase& c, std::ostream* os) { *os << c.what; }

class AudioStealTest : public ::testing::TestWithParam<StealCase> {};

TEST_P(AudioStealTest, AFullTableGivesUpOneVoiceForTheNewOne) {
  const StealCase& c = GetParam();
  auto audio = audio_test::OfflineAudio();
  Mixer& mixer = audio->GetMixer();
  std::vector<VoiceHandle> voices;
  std::vector<std::weak_ptr<const engine::AudioClip>> clips;
  for (int i = 0; i < Mixer::MAX_VOICES; ++i) {
    // Each voice gets a clip of its own, and this pointer goes at the end of the pass. After that
    // only the mixer keeps the clip alive, so its expiry shows that this very voice was let go.
    auto clip = ConstantClip("v" + std::to_string(i), 4800);
    clips.push_back(clip);
    const bool quiet = i == c.quietSlot;
    voices.push_back(PlayLoop(mixer, clip, quiet ? 0.1f : (i == c.alsoQuietSlot ? 0.3f : 0.5f),
                              quiet && c.quietIsSong ? engine::AudioBus::Music : engine::AudioBus::Sfx,
                              quiet && c.quietIsSong));
  }
  // Lets the audio side take in all 64 starts, so that the newcomer meets a full table.
  audio->Recording()->PumpFrames(512);
  engine::LogCapture capture;
  const VoiceHandle newcomer = PlayLoop(mixer, ConstantClip("new", 4800), 1.0f);
  ASSERT_TRUE(newcomer.Valid());
  audio->Recording()->PumpFrames(512);
  audio->Update();
  EXPECT_TRUE(mixer.IsPlaying(newcomer));
  for (int i = 0; i < Mixer::MAX_VOICES; ++i) {
    // Every voice but the victim must still be playing, so stealing a second one fails the test
    // just as stealing the wrong one does.
    EXPECT_EQ(mixer.IsPlaying(voices[i]), i != c.expectedVictim) << "voice " << i;
    EXPECT_EQ(clips[i].expired(), i == c.expectedVictim) << "clip " << i;
  }
  EXPECT_EQ(mixer.Stats().stolenVoices, 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "Audio: all 64 voices were busy; 1 gave way to newer sounds"));
}

// With all volumes at 0.5 the choice falls on voice 0, the first started. In the last case voice
// 40 is quietest at 0.1 but is a song, so voice 7 at 0.3 goes instead.
INSTANTIATE_TEST_SUITE_P(Victims, AudioStealTest,
                         ::testing::Values(StealCase{"the quietest", 40, false, -1, 40},
                                           StealCase{"the oldest when all are alike", -1, false, -1, 0},
                                           StealCase{"a quiet song is spared", 40, true, 7, 7}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(AudioVoiceTest, AFullCommandQueueDropsWithoutBlocking) {
  auto audio = audio_test::OfflineAudio();  // never pumped: nothing empties the queue
  Mixer& mixer = audio->GetMixer();
  int accepted = 0;
  for (int i = 0; i < 1500; ++i) accepted += mixer.SetMasterVolume(0.5f) ? 1 : 0;
  EXPECT_EQ(accepted, static_cast<int>(Mixer::COMMAND_CAPACITY));
  // Starting a voice needs room in the queue too, so this comes back as an invalid handle.
  const VoiceHandle voice = audio->PlayOneShot(ConstantClip("dropped", 100));
  EXPECT_FALSE(voice.Valid());
  EXPECT_FALSE(mixer.IsPlaying(voice));
  // The expected log text below fixes the sum: 1500 - 1024 = 476 refused volume changes, plus the
  // refused start, make 477.
  EXPECT_EQ(mixer.Stats().droppedCommands, 1500 - static_cast<int>(Mixer::COMMAND_CAPACITY) + 1);

  // Opened only after the drops, so the warning it finds comes from Update and carries the total.
  engine::LogCapture capture;
  audio->Update();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Audio: the command queue was full; dropped 477 commands"));
  audio->Recording()->PumpFrames(512);  // the audio side catches up and there is room again
  EXPECT_TRUE(audio->PlayOneShot(ConstantClip("heard", 100)).Valid());
}

TEST(AudioVoiceTest, AClipIsHeldUntilTheAudioThreadReportsItsVoiceEnded) {
  auto audio = audio_test::OfflineAudio();
  std::weak_ptr<const engine::AudioClip> watch;
  {
    // The block ends the test's own hold on the clip, leaving only what the mixer keeps.
    auto clip = ConstantClip("blip", 300);
    watch = clip;
    audio->PlayOneShot(clip);
  }
  EXPECT_FALSE(watch.expired());
  audio->Recording()->PumpFrames(1024);  // ended on the audio side...
  EXPECT_FALSE(watch.expired());         // ...but not yet collected
  audio->Update();
  EXPECT_TRUE(watch.expired());
}

TEST(AudioVoiceTest, ClipsTheMixerCannotPlayAreRefused) {
  auto audio = audio_test::OfflineAudio();
  auto surround = std::make_shared<engine::AudioClip>();
  surround->name = "surround";
  surround->channels = 6;
  // 600 samples are 100 whole frames of 6 channels, so the clip is well formed and is refused for
  // its channel count alone.
  surround->samples.assign(600, 100);
  engine::LogCapture capture;
  EXPECT_FALSE(audio->PlayOneShot(surround).Valid());
  // A null clip gives an invalid handle and a warning, just as an unplayable one does.
  EXPECT_FALSE(audio->PlayOneShot(engine::AudioClipPtr{}).Valid());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "clip 'surround' has 6 channels"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Audio: asked to play a missing clip"));
}

TEST(AudioVoiceTest, StereoClipsKeepTheirSidesAndPanMovesMono) {
  auto audio = audio_test::OfflineAudio();
  auto stereo = std::make_shared<engine::AudioClip>();
  stereo->name = "stereo";
  stereo->channels = 2;
  // Samples are interleaved, left then right; the opposite signs and different sizes would show up
  // swapped or averaged sides.
  for (int i = 0; i < 100; ++i) {
    stereo->samples.push_back(engine::AudioClip::ToSample(0.25f));
    stereo->samples.push_back(engine::AudioClip::ToSample(-0.5f));
  }
  audio->PlayOneShot(stereo);
  VoiceParams left;
  left.clip = ConstantClip("mono", 100);
  left.pan = -1.0f;
  // The stereo clip covers frames 0 to 99, so the two never overlap and each can be read alone.
  left.startFrame = 200;
  audio->GetMixer().Play(left);
  audio->Recording()->PumpFrames(512);
  const auto& mix = audio->Recording()->Recorded();
  EXPECT_NEAR(mix[0], 0.25f, 1e-4f);
  EXPECT_NEAR(mix[1], -0.5f, 1e-4f);
  EXPECT_NEAR(mix[2 * 200], 0.5f, 1e-4f);
  // Panned fully left, the mono clip keeps its whole 0.5 on the left and adds exactly nothing on
  // the right, hence no tolerance.
  EXPECT_EQ(mix[2 * 200 + 1], 0.0f);
}

}  // namespace
