// The two buses and the master volume: mutes are silent, fades arrive where they were sent.
#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/mixer.h"

namespace {

using audio_test::ConstantClip;
using engine::AudioBus;

// These tests read gains straight from recorded samples: an offline Audio plays looping clips of
// one constant value, so once changes have settled a sample is the sum over the voices of clip
// value times bus volume times master volume. Time moves only by the frames a test pumps, so each
// request is made first, then pumped, then checked. The last recorded sample stands for the state
// at the end of the last pump.
engine::VoiceHandle PlayLoop(engine::Mixer& mixer, float value, AudioBus bus) {
  engine::VoiceParams p;
  p.clip = ConstantClip("hum", 4800, value);
  p.loop = true;
  p.bus = bus;
  return mixer.Play(p);
}

// The bus the case mutes; a struct of ours so that the case prints as the bus's name.
struct MuteCase {
  AudioBus bus;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MuteCase.
void PrintTo(const MuteCase& c, std::ostream* os) { *os << engine::AudioBusName(c.bus); }

class AudioMuteTest : public ::testing::TestWithParam<MuteCase> {};

TEST_P(AudioMuteTest, AMutedBusIsSilentAndTheOtherPlaysOn) {
  const AudioBus muted = GetParam().bus;
  const AudioBus other = muted == AudioBus::Sfx ? AudioBus::Music : AudioBus::Sfx;
  auto audio = audio_test::OfflineAudio();
  engine::Mixer& mixer = audio->GetMixer();
  ASSERT_TRUE(mixer.SetBusMuted(muted, true));
  // 512 frames last about 10.7 ms at 48 kHz, longer than the ramp; a voice started sooner could be
  // heard while the bus was still going down.
  audio->Recording()->PumpFrames(512);  // the mute's own 5 ms ramp
  audio->Recording()->ClearRecording();
  PlayLoop(mixer, 0.5f, muted);
  audio->Recording()->PumpFrames(2048);
  EXPECT_EQ(audio_test::FirstSoundingFrame(audio->Recording()->Recorded()), -1);
  PlayLoop(mixer, 0.25f, other);
  audio->Recording()->PumpFrames(512);
  // The muted loop is still running, so a leak from it would add its 0.5 and read 0.75 here.
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.25f, 1e-4f);
  EXPECT_TRUE(mixer.IsBusMuted(muted));
}

INSTANTIATE_TEST_SUITE_P(Buses, AudioMuteTest, ::testing::Values(MuteCase{AudioBus::Sfx}, MuteCase{AudioBus::Music}),
                         [](const auto& info) { return std::string(engine::AudioBusName(info.param.bus)); });

struct FadeCase {
  AudioBus bus;
  float to;
  double seconds;
};
void PrintTo(const FadeCase& c, std::ostream* os) {
  *os << engine::AudioBusName(c.bus) << " to " << c.to << " over " << c.seconds << " s";
}

class AudioBusFadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(AudioBusFadeTest, AFadedBusPassesHalfwayAndReachesItsTarget) {
  const FadeCase& c = GetParam();
  auto audio = audio_test::OfflineAudio();
  engine::Mixer& mixer = audio->GetMixer();
  PlayLoop(mixer, 0.5f, c.bus);
  audio->Recording()->PumpFrames(512);
  ASSERT_TRUE(mixer.FadeBus(c.bus, c.to, c.seconds));
  const int64_t fadeFrames = engine::Mixer::SecondsToFrames(c.seconds);
  audio->Recording()->PumpFrames(fadeFrames / 2);
  const float halfway = (1.0f + c.to) / 2.0f;
  EXPECT_NEAR(mixer.BusVolume(c.bus), halfway, 0.01f);
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.5f * halfway, 0.01f);
  // Half the fade is already done, so this runs half a fade past its end and also shows that the
  // volume stays at the target.
  audio->Recording()->PumpFrames(fadeFrames);
  EXPECT_FLOAT_EQ(mixer.BusVolume(c.bus), c.to);
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.5f * c.to, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Fades, AudioBusFadeTest,
                         ::testing::Values(FadeCase{AudioBus::Sfx, 0.25f, 0.1}, FadeCase{AudioBus::Music, 0.0f, 0.5},
                                           FadeCase{AudioBus::Music, 1.5f, 0.05}));

TEST(AudioBusTest, MasterVolumeScalesBothBuses) {
  auto audio = audio_test::OfflineAudio();
  PlayLoop(audio->GetMixer(), 0.25f, AudioBus::Sfx);
  PlayLoop(audio->GetMixer(), 0.5f, AudioBus::Music);
  audio->SetMasterVolume(0.5f);
  audio->Recording()->PumpFrames(1024);
  EXPECT_FLOAT_EQ(audio->MasterVolume(), 0.5f);
  // (0.25 + 0.5) × 0.5 = 0.375.
  EXPECT_NEAR(audio->Recording()->Recorded().back(), 0.375f, 1e-4f);
}

}  // namespace
