// Sample-accurate timing: scheduled starts land on their exact frame whatever the buffer sizes,
// and pitch changes the length a clip plays for.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/mixer.h"

namespace {

using audio_test::ConstantClip;
using audio_test::FirstSoundingFrame;

// Short constant clips are played into an offline device's recording, and timing is judged by the
// frame where sound begins or by how many frames sound. The DSP clock and the recording both start
// at zero and advance with the pumped frames, so a DSP time in seconds times 48000 is an index
// into the recording. The recording is interleaved stereo, which puts the left sample of frame k
// at 2 * k. Starts are tried against many pump sizes, and pitch against length, sample values and
// reported position.
struct ScheduleCase {
  const char* what;
  double startSeconds;   // DSP time to start at
  int64_t pumpedBefore;  // frames rendered before the request
  int64_t expectedFrame;
};
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.what; }

class AudioScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(AudioScheduleTest, FirstSoundingSampleIsTheRoundedStartFrame) {
  const ScheduleCase& c = GetParam();
  auto audio = audio_test::OfflineAudio();
  engine::OfflineAudioDevice& device = *audio->Recording();
  device.PumpFrames(c.pumpedBefore);
  engine::VoiceParams params;
  params.clip = ConstantClip("tick", 1000);
  // An absolute frame on the DSP clock, not a delay: with 4096 frames already pumped, 48100 still
  // means frame 48100 of the recording.
  params.startFrame = engine::Mixer::SecondsToFrames(c.startSeconds);
  ASSERT_TRUE(audio->GetMixer().Play(params).Valid());
  while (device.RecordedFrames() < c.expectedFrame + 2000) device.PumpFrames(512);
  EXPECT_EQ(FirstSoundingFrame(device.Recorded()), c.expectedFrame);
  // The loop above rendered at least 2000 frames past the start, so at least 1000 frames after the
  // clip's end are there to be searched.
  EXPECT_EQ(FirstSoundingFrame(device.Recorded(), c.expectedFrame + 1000), -1);  // and for 1000 frames only
}

// 0.256 s is 12288 frames, exactly 24 buffers of 512. Pumping 777 frames first puts the later
// buffer edges off the multiples of 512.
INSTANTIATE_TEST_SUITE_P(
    Starts, AudioScheduleTest,
    ::testing::Values(ScheduleCase{"at a buffer edge", 0.256, 0, 12288},
                      ScheduleCase{"mid buffer", 0.0052, 0, 250},  // 249.6 frames rounds up
                      ScheduleCase{"rounding down", 0.5 + 0.3 / 48000.0, 512, 24000},
                      ScheduleCase{"rounding up", 0.5 + 0.7 / 48000.0, 512, 24001},
                      ScheduleCase{"buffers ahead, mid buffer", 1.0 + 100.0 / 48000.0, 4096, 48100},
                      ScheduleCase{"many buffers ahead", 3.0, 777, 144000}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "mid buffer" becomes
      // "mid_buffer".
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

class AudioBeatTest : public ::testing::TestWithParam<std::vector<int>> {};

// The song manager's pattern: read the DSP clock at some odd moment, schedule the next beat from it.
TEST_P(AudioBeatTest, NotesOneBeatApartAt120BpmStart24000SamplesApart) {
  const std::vector<int>& chunks = GetParam();
  auto audio = audio_test::OfflineAudio();
  engine::OfflineAudioDevice& device = *audio->Recording();
  auto note = ConstantClip("appearA", 1000);
  // Carries on across the pumpUntil calls, so the sizes keep cycling. The clock can pass the time
  // asked for by up to a chunk, which is why later times are worked out from DspTime and not from
  // the number passed in.
  size_t next = 0;
  auto pumpUntil = [&](double seconds) {
    while (audio->DspTime() < seconds) device.PumpFrames(chunks[next++ % chunks.size()]);
  };
  pumpUntil(0.1);
  const double firstBeat = audio->DspTime() + 0.3;
  ASSERT_TRUE(audio->PlayOneShot(note, 1.0f, 1.0f, 0.3).Valid());
  pumpUntil(firstBeat + 0.2);
  const double beat = 60.0 / 120.0;
  // The delay counts from the clock as it stands now. With chunks of 512 the first beat is at 5120
  // + 14400 = 19520, the clock now reads 29184, and the remaining 14336 frames lead to 43520,
  // 24000 after the first.
  ASSERT_TRUE(audio->PlayOneShot(note, 1.0f, 1.0f, firstBeat + beat - audio->DspTime()).Valid());
  pumpUntil(firstBeat + beat + 0.1);

  const int64_t first = FirstSoundingFrame(device.Recorded());
  // Skips the first note's 1000 frames; a search from any earlier would find that same note again.
  const int64_t second = FirstSoundingFrame(device.Recorded(), first + 1000);
  ASSERT_GE(first, 0);
  EXPECT_EQ(second - first, 24000);
}

INSTANTIATE_TEST_SUITE_P(PumpSizes, AudioBeatTest,
                         ::testing::Values(std::vector<int>{512}, std::vector<int>{800},
                                           std::vector<int>{1, 7, 333, 1024, 4099, 2},
                                           std::vector<int>{47, 2048, 13}));

struct PitchCase {
  float pitch;
  int64_t expectedFrames;
};
void PrintTo(const PitchCase& c, std::ostream* os) {
  *os << "pitch " << c.pitch << " -> " << c.expectedFrames << " frames";
}

class AudioPitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(AudioPitchTest, PitchScalesTheLength) {
  auto audio = audio_test::OfflineAudio();
  audio->PlayOneShot(ConstantClip("tone", 1000), 1.0f, GetParam().pitch);
  // Longer than the slowest case, which needs 2000 frames, so the count covers the whole clip.
  audio->Recording()->PumpFrames(5000);
  EXPECT_EQ(audio_test::SoundingFrames(audio->Recording()->Recorded()), GetParam().expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(Pitches, AudioPitchTest,
                         ::testing::Values(PitchCase{1.0f, 1000}, PitchCase{2.0f, 500}, PitchCase{0.5f, 2000},
                                           PitchCase{4.0f, 250}));

// A clip whose sample i is i/1000: pitch 2 reads every other sample, pitch 0.5 also the halfway points.
TEST(AudioPitchTest, ResamplesByLinearInterpolation) {
  auto ramp = std::make_shared<engine::AudioClip>();
  ramp->name = "ramp";
  // Sample i holds (i + 1) / 1000, so the value at position p is (p + 1) / 1000 and even the first
  // sample is not silent.
  for (int i = 0; i < 100; ++i) ramp->samples.push_back(engine::AudioClip::ToSample((i + 1) / 1000.0f));
  for (float pitch : {2.0f, 0.5f}) {
    auto audio = audio_test::OfflineAudio();
    audio->PlayOneShot(ramp, 1.0f, pitch);
    audio->Recording()->PumpFrames(64);
    const auto& mix = audio->Recording()->Recorded();
    // 40 frames at pitch 2 reach position 78, still inside the 100 samples.
    for (int k = 0; k < 40; ++k) {
      const double position = k * pitch;
      // At pitch 0.5, frame 3 is position 1.5, midway between 0.002 and 0.003, so 0.0025 is
      // expected.
      EXPECT_NEAR(mix[2 * k], (position + 1.0) / 1000.0, 1e-4) << "pitch " << pitch << " frame " << k;
    }
  }
}

TEST(AudioPitchTest, PositionAdvancesAtThePitch) {
  auto audio = audio_test::OfflineAudio();
  const engine::VoiceHandle voice = audio->PlayOneShot(ConstantClip("tone", 48000), 1.0f, 0.5f);
  audio->Recording()->PumpFrames(3000);
  // The position counts frames of the clip, not of the output: 3000 × 0.5 = 1500.
  EXPECT_EQ(audio->GetMixer().PositionFrames(voice), 1500);
}

}  // namespace
