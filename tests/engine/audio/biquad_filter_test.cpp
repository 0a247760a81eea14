// Voice filters: what they let through and what they hold back, and cutoffs moved while a voice
// plays that glide rather than click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio_test_support.h"
#include "engine/audio/mixer.h"

namespace {

struct FilterCase {
  const char* what;
  double toneHz;
  float lowPassHz;
  float highPassHz;
  double minDb;  // attenuation bounds, dB
  double maxDb;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

double Decibels(double ratio) { return 20.0 * std::log10(ratio); }

// The tone's RMS over its second half second, with and without the filter.
double Attenuation(const FilterCase& c) {
  double rms[2];
  for (int filtered = 0; filtered < 2; ++filtered) {
    auto audio = audio_test::OfflineAudio();
    engine::VoiceParams p;
    p.clip = audio_test::ToneClip("tone", c.toneHz, 1.0);
    p.loop = true;
    if (filtered == 1) {
      p.lowPassHz = c.lowPassHz;
      p.highPassHz = c.highPassHz;
    }
    audio->GetMixer().Play(p);
    audio->Recording()->PumpFrames(48000);
    rms[filtered] = audio_test::Rms(audio->Recording()->Recorded(), 24000, 48000);
  }
  return Decibels(rms[0] / rms[1]);
}

class AudioFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(AudioFilterTest, AttenuatesOutsideThePassBandOnly) {
  const FilterCase& c = GetParam();
  const double db = Attenuation(c);
  EXPECT_GE(db, c.minDb);
  EXPECT_LE(db, c.maxDb);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, AudioFilterTest,
    ::testing::Values(FilterCase{"low_pass_200_holds_back_5k", 5000, 200, 0, 20, 200},
                      FilterCase{"high_pass_2k_holds_back_100", 100, 0, 2000, 20, 200},
                      FilterCase{"low_pass_8k_lets_200_through", 200, 8000, 0, -1, 1},
                      FilterCase{"high_pass_50_lets_2k_through", 2000, 0, 50, -1, 1}),
    [](const auto& info) { return std::string(info.param.what); });

// A cutoff thrown between far-apart values every 2.7 ms: the output may not jump between samples by
// more than the tone itself ever moves.
TEST(AudioFilterSweepTest, CutoffChangedLiveGlidesWithoutClicks) {
  auto audio = audio_test::OfflineAudio();
  engine::Mixer& mixer = audio->GetMixer();
  engine::VoiceParams p;
  p.clip = audio_test::ToneClip("tone", 300, 1.0);
  p.loop = true;
  const engine::VoiceHandle voice = mixer.Play(p);
  for (int i = 0; i < 100; ++i) {
    mixer.SetLowPass(voice, i % 2 == 0 ? 400.0f : 15000.0f);
    audio->Recording()->PumpFrames(128);
  }
  mixer.SetLowPass(voice, 0.0f);  // and glides out again
  audio->Recording()->PumpFrames(4800);
  const auto& mix = audio->Recording()->Recorded();
  const double toneStep = 0.5 * 2.0 * 3.14159265358979 * 300 / engine::AUDIO_SAMPLE_RATE;
  double largest = 0.0;
  for (size_t f = 1; f < mix.size() / 2; ++f) largest = std::max(largest, std::fabs(double(mix[2 * f]) - mix[2 * f - 2]));
  EXPECT_LT(largest, toneStep * 1.2);
}

}  // namespace
