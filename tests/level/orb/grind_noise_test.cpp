// The grind noise on its own: the landing burst by outline length, how it fades on an edge and in
// flight, and the looping voice it keeps on the mixer, from an injected source or the sound facade.
#include "level/orb/grind_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/log.h"
#include "util/sound/sound.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// One frame at 60 per second; the fade figures below are per step of this length.
constexpr float DT = 1.0f / 60.0f;
constexpr int RATE = engine::AUDIO_SAMPLE_RATE;

// The values are positional. The tests below show 0.5 as the volume of a fresh landing, 400 Hz as
// the cutoff at rest and 3000 Hz as the burst cutoff of a short outline.
GrindNoise Tuned() {
  GrindNoise noise;
  noise.SetTuning({0.5f, 0.97f, 400.0f, 3000.0f, 200.0f});
  return noise;
}

struct FlareCase {
  float outlineLength;  // world units
  bool freshBlob;
  float cutoff;  // Hz
  float volume;
};
void PrintTo(const FlareCase& c, std::ostream* os) {
  *os << std::boolalpha << "outline " << c.outlineLength << ", fresh " << c.freshBlob << " -> cutoff " << c.cutoff
      << " Hz, volume " << c.volume;
}

class GrindNoiseFlareTest : public ::testing::TestWithParam<FlareCase> {};

// Flare sets the targets at once, without a started voice or an update.
TEST_P(GrindNoiseFlareTest, ALandingSetsTheBurstByOutlineLengthAndBlob) {
  const FlareCase c = GetParam();
  GrindNoise noise = Tuned();
  noise.Flare(c.outlineLength, c.freshBlob);
  EXPECT_FLOAT_EQ(noise.TargetCutoff(), c.cutoff);
  EXPECT_FLOAT_EQ(noise.TargetVolume(), c.volume);
}

// The cutoff rises evenly from 3000 Hz at 10 units to 6000 Hz at 50, so 30 units lie halfway: 3000
// + 20/40 x 3000 = 4500 Hz.
INSTANTIATE_TEST_SUITE_P(Lengths, GrindNoiseFlareTest,
                         ::testing::Values(FlareCase{4.0f, true, 3000.0f, 0.5f},    // below the range: clamped
                                           FlareCase{10.0f, true, 3000.0f, 0.5f},
                                           FlareCase{30.0f, false, 4500.0f, 0.25f},  // a lit blob: half as loud
                                           FlareCase{50.0f, true, 6000.0f, 0.5f},
                                           FlareCase{90.0f, false, 6000.0f, 0.25f}));  // above: clamped

struct FadeCase {
  bool flying;
  float volumeKeptPerFrame;
};
void PrintTo(const FadeCase& c, std::ostream* os) {
  *os << (c.flying ? "flying" : "on an edge") << ": keeps " << c.volumeKeptPerFrame << " a frame";
}

class GrindNoiseFadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(GrindNoiseFadeTest, TheBurstFadesSlowlyOnAnEdgeAndFastInFlightThenSettles) {
  const FadeCase c = GetParam();
  GrindNoise noise = Tuned();
  // Start has to come before Flare, because it puts the targets back to rest and would wipe out
  // the burst.
  noise.Start();  // silent: no audio anywhere
  noise.Flare(50.0f, true);
  noise.Update(c.flying, DT);
  // After one frame the target is 0.5 x 0.99 = 0.495 on an edge and 0.5 x 0.8 = 0.4 in flight; the
  // voice itself has reached only 0.0495 or 0.04.
  EXPECT_NEAR(noise.TargetVolume(), 0.5f * c.volumeKeptPerFrame, 1e-6f);
  EXPECT_NEAR(noise.Volume(), 0.1f * noise.TargetVolume(), 1e-6f);  // the voice follows a tenth of the way
  EXPECT_GT(noise.Cutoff(), 400.0f);
  EXPECT_LT(noise.TargetCutoff(), 6000.0f);
  // Thirty seconds of frames, ample even for the slow fade on an edge.
  for (int i = 0; i < 60 * 30; ++i) noise.Update(c.flying, DT);
  EXPECT_NEAR(noise.Cutoff(), 400.0f, 1.0f);
  EXPECT_NEAR(noise.Volume(), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(States, GrindNoiseFadeTest,
                         ::testing::Values(FadeCase{false, 0.99f}, FadeCase{true, 0.8f}),
                         [](const ::testing::TestParamInfo<FadeCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the wording of PrintTo cannot be reused.
                           return info.param.flying ? std::string("Flying") : std::string("OnAnEdge");
                         });

// Both noises get the same burst and the same number of frames, so the flight flag alone makes the
// difference. Ten frames are few enough that neither has settled.
TEST(GrindNoiseTest, InFlightTheTargetCutoffFallsFasterThanOnAnEdge) {
  GrindNoise edge = Tuned(), flight = Tuned();
  edge.Flare(50.0f, true);
  flight.Flare(50.0f, true);
  for (int i = 0; i < 10; ++i) {
    edge.Update(false, DT);
    flight.Update(true, DT);
  }
  EXPECT_LT(flight.TargetCutoff(), edge.TargetCutoff());
  EXPECT_GT(flight.TargetCutoff(), 400.0f);
}

class GrindNoiseVoiceTest : public ::testing::Test {
 protected:
  // The injected source and the sound facade are static and would outlive the test, so both are
  // cleared while `audio` still exists.
  void TearDown() override {
    GrindNoise::SetSource(nullptr, nullptr);
    Qel::Sound::Reset();
  }
  void Pump(int frames) {
    for (int i = 0; i < frames; ++i) {
      audio->PumpHeadless(DT);
      audio->Update();
    }
  }
  engine::Mixer& Mixer() { return audio->GetMixer(); }

  std::unique_ptr<engine::Audio> audio = audio_test::OfflineAudio();
};

TEST_F(GrindNoiseVoiceTest, StartLoopsTheInjectedClipSilentlyAndStopEndsIt) {
  // Only a tenth of a second long, so a voice that is still playing after half a second must be
  // looping.
  const engine::AudioClipPtr clip = audio_test::ConstantClip(GrindNoise::SOUND_NAME, RATE / 10, 0.2f);
  GrindNoise::SetSource(audio.get(), clip);
  GrindNoise noise = Tuned();
  // Flared before Start on purpose: the checks below show that Start discards the burst and begins
  // silent at the resting cutoff.
  noise.Flare(50.0f, true);
  noise.Start();
  // Asserted because the optional is dereferenced below.
  ASSERT_TRUE(noise.Voice());
  EXPECT_FLOAT_EQ(noise.Cutoff(), 400.0f);
  EXPECT_FLOAT_EQ(noise.TargetCutoff(), 400.0f);
  EXPECT_FLOAT_EQ(noise.TargetVolume(), 0.0f);
  const engine::VoiceHandle voice = *noise.Voice();
  Pump(30);  // half a second, five times the clip
  EXPECT_TRUE(Mixer().IsPlaying(voice));
  EXPECT_EQ(Mixer().Clip(voice), clip);

  noise.Start();  // again: a fresh voice replaces the old one
  ASSERT_TRUE(noise.Voice());
  EXPECT_NE(*noise.Voice(), voice);
  const engine::VoiceHandle second = *noise.Voice();
  noise.Stop();
  EXPECT_FALSE(noise.Voice());
  // Lets the mixer run before both handles are checked: the replaced voice must have ended as well
  // as the stopped one.
  Pump(2);
  EXPECT_FALSE(Mixer().IsPlaying(voice));
  EXPECT_FALSE(Mixer().IsPlaying(second));
}

TEST_F(GrindNoiseVoiceTest, WithoutAnInjectedSourceItPlaysTheFacadesWhiteNoise) {
  engine::SoundBank bank;
  // Registered under the name the noise looks up, so the voice's clip can be compared with the
  // bank's own by pointer.
  ASSERT_TRUE(bank.AddRecipeAsset(GrindNoise::SOUND_NAME, "whiteNoise"));
  Qel::Sound::Init(audio.get(), &bank);
  GrindNoise noise = Tuned();
  noise.Start();
  ASSERT_TRUE(noise.Voice());
  EXPECT_EQ(Mixer().Clip(*noise.Voice()), bank.Get(GrindNoise::SOUND_NAME));
  noise.Stop();
}

TEST_F(GrindNoiseVoiceTest, AFacadeWithoutABankWarnsAndNoAudioAtAllStaysQuiet) {
  LogCapture log;
  GrindNoise noise = Tuned();
  // Neither a source nor a facade is set here, which counts as running without sound and gives no
  // warning.
  noise.Start();
  EXPECT_FALSE(noise.Voice());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  // Audio without a bank is a different case: a sound was expected but cannot be found, so the
  // warning names it. This has to follow the zero count above.
  Qel::Sound::Init(audio.get(), nullptr);
  noise.Start();
  EXPECT_FALSE(noise.Voice());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, GrindNoise::SOUND_NAME));
  noise.Update(false, DT);  // nothing to drive, nothing breaks
}

}  // namespace
