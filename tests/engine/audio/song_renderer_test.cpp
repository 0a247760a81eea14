// The song renderer: charts unroll one chord per beat, beats land on their exact frames (beat 0
// after the lead-in, the loop point, the end), the loop joins seamlessly, every part plays the
// chord of its beat, unknown chords and missing instruments are logged and silent, and the same
// song renders to the same samples whatever the threads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/song_renderer.h"
#include "engine/audio/song_renderer_score.h"
#include "engine/core/log.h"

#include "clip_analysis.h"

namespace {

using engine::AudioClip;
using engine::LogCapture;
using engine::LogLevel;
using engine::ParseSongDefinition;
using engine::ParseSoundRecipe;
using engine::SongChordTable;
using engine::SongDefinition;
using engine::SongRenderer;
using engine::SongTiming;
using nlohmann::json;

using clip_analysis::Magnitude;
using clip_analysis::RATE;

// A short sine blip that has died away long before the next bar, and a plain held sine.
SongRenderer::InstrumentTable TestInstruments() {
  // Normalizing is off and the gain is 1 for both, so their levels come straight from the recipes.
  SongRenderer::InstrumentTable table;
  // With no attack the click is heard within two frames of its beat, which the onset tests rely
  // on. Its 0.2 s also ends well inside a bar, which lasts about 2.5 s at 97 bpm.
  table["click"] = ParseSoundRecipe({{"normalize", false}, {"gain", 1.0}, {"duration", 0.2},
                                     {"layers", {{{"freq", 1000}, {"envelope", {{"type", "exp"}, {"attack", 0}, {"decay", 0.05}}}}}}});
  // The root of 220 Hz is an A, so chord tones counted in semitones from A land on frequencies the
  // tests can work out.
  table["tone"] = ParseSoundRecipe({{"normalize", false}, {"gain", 1.0}, {"rootHz", 220}, {"duration", 1.0},
                                    {"layers", {{{"envelope", {{"attack", 0.02}, {"sustain", 1}, {"release", 0.15}}}}}}});
  return table;
}

// Tones are semitones above A, folded into one octave, with the chord's root first even when it
// isn't the lowest: F is {8, 0, 3}, that is F, A, C. The bass check in
// EveryPartPlaysTheChordOfItsBeat relies on that order.
SongChordTable TestChords() {
  return {{"A", {0, 4, 7}}, {"C", {3, 7, 10}}, {"F", {8, 0, 3}}, {"G", {10, 2, 5}}, {"Am", {0, 3, 7}}};
}

// Builds a chart with a single section, so its length is repeats times the sum of the chord beats.
// The offset is the lead-in in beats, and numLoopBeats is how many beats play before the loop
// point.
json Chart(double bpm, double offset, int numLoopBeats, const std::vector<std::pair<std::string, int>>& chords, int repeats = 1) {
  // Starting from an explicit array keeps an empty chord list an empty array; a default json would
  // be null.
  json sections = json::array();
  for (const auto& [chord, beats] : chords) sections.push_back({{"chord", chord}, {"numBeats", beats}});
  return {{"id", "test"}, {"bpm", bpm}, {"offset", offset}, {"numLoopBeats", numLoopBeats},
          {"sections", {{{"repeats", repeats}, {"chords", sections}}}}};
}

// The chart is taken by value, so adding the music block leaves the caller's chart as it was.
SongDefinition Song(json chart, json parts) {
  chart["music"] = {{"gain", 0.7}, {"parts", parts}, {"tailSeconds", 2.0}};
  return ParseSongDefinition(chart);
}

// One click on the first beat of each four-beat bar. The reverb send is zero so that the gaps
// between clicks are exact silence.
json ClickEveryBar() { return {{{"role", "perc"}, {"instrument", "click"}, {"pattern", {0}}, {"reverbSend", 0}}}; }

// Takes the even samples, the left half of each stereo frame, for frames begin up to but not
// including end. The range must lie within the clip.
std::vector<float> Left(const AudioClip& clip, int64_t begin, int64_t end) {
  std::vector<float> out;
  for (int64_t i = begin; i < end; ++i) out.push_back(AudioClip::FromSample(clip.samples[2 * i]));
  return out;
}


// Level of a frequency averaged over Hann-windowed chunks, so that repeated notes starting in
// phase neither add up nor cancel as they would over one long window.
double Level(const std::vector<float>& x, double hz, size_t chunk) {
  double power = 0.0;
  int chunks = 0;
  // Chunks overlap by half: with 9600 samples they start at 0, 4800, 9600 and so on. A tail too
  // short for a full chunk is left out, and an input shorter than one chunk gives a level of 0.
  for (size_t begin = 0; begin + chunk <= x.size(); begin += chunk / 2, ++chunks) {
    std::vector<float> windowed(x.begin() + begin, x.begin() + begin + chunk);
    for (size_t i = 0; i < chunk; ++i) windowed[i] *= static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * i / chunk));
    double m = Magnitude(windowed, hz);
    // Squaring the magnitude drops the phase before averaging, so chunks can't cancel each other.
    power += m * m;
  }
  return chunks > 0 ? std::sqrt(power / chunks) : 0.0;
}

// Sums the squares of both channels. The samples are integers, so a result of exactly 0.0 means
// that every sample in the range is zero, and the silence checks can compare without a tolerance.
double Energy(const AudioClip& clip, int64_t begin, int64_t end) {
  double sum = 0.0;
  for (int64_t i = begin * 2; i < end * 2; ++i) sum += static_cast<double>(clip.samples[i]) * clip.samples[i];
  return sum;
}

// Returns the first frame at or after from where either channel is non-zero, or -1 when there is
// none. The callers' lower bounds therefore also fail on a silent clip.
int64_t FirstSound(const AudioClip& clip, int64_t from) {
  for (int64_t i = from; i < clip.Frames(); ++i)
    if (clip.samples[2 * i] != 0 || clip.samples[2 * i + 1] != 0) return i;
  return -1;
}

// Beats are counted from the start of the clip, so callers add the lead-in. Rounding happens once,
// on the whole distance, so no error builds up from beat to beat: 1.5 beats at 97 bpm is 44536.08,
// giving frame 44536.
int64_t ExpectedFrame(double bpm, double beats) { return std::llround(beats * 60.0 / bpm * RATE); }

TEST(SongRendererTest, AChartUnrollsToOneChordPerBeat) {
  // Eight beats of chords repeated twice make 16. With numLoopBeats at 0 the loop is still the
  // whole chart, 16 beats.
  SongDefinition song = Song(Chart(120, 0, 0, {{"C", 4}, {"G", 4}}, 2), json::array());
  std::vector<std::string> expected = {"C", "C", "C", "C", "G", "G", "G", "G", "C", "C", "C", "C", "G", "G", "G", "G"};
  EXPECT_EQ(song.chart.UnrolledChords(), expected);
  EXPECT_EQ(song.chart.ChartBeats(), 16);
  EXPECT_EQ(song.LoopBeats(), 16);
}

// One tempo and lead-in to check, with the number of beats played before the loop point. The cases
// include no lead-in, a fractional one, a first pass twice the chart's length and no first pass at
// all.
struct TimingCase {
  double bpm, offset;
  int numLoopBeats;
};

TEST(SongRendererTest, BeatsFallOnTheirExactFramesAndTheClipEndsAtTheLoopsEnd) {
  const TimingCase cases[] = {{120, 0, 8}, {97, 1.5, 8}, {88, 1, 16}, {103.7f, 0.25f, 4}, {80, 2, 0}};
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bpm) + " bpm, offset " + std::to_string(c.offset));
    SongDefinition song = Song(Chart(c.bpm, c.offset, c.numLoopBeats, {{"A", 4}, {"C", 4}}), ClickEveryBar());
    SongTiming timing = SongRenderer::Timing(song);
    double bpm = song.chart.bpm, offset = song.chart.offset;  // as the chart holds them
    // BeatFrame counts from beat 0, after the lead-in, while ExpectedFrame counts from the start
    // of the clip; hence offset + beat.
    for (int beat = 0; beat <= 16; ++beat) EXPECT_EQ(timing.BeatFrame(beat), ExpectedFrame(bpm, offset + beat));
    AudioClip clip = SongRenderer::Render(song, TestChords(), TestInstruments());
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.sampleRate, 48000);
    EXPECT_EQ(clip.loopStartFrame, ExpectedFrame(bpm, offset + c.numLoopBeats));
    // The loop is one pass of the eight-beat chart. For 120 bpm with no lead-in and 8 loop beats
    // it runs from frame 192000 to 384000, which is also where the clip ends.
    EXPECT_EQ(clip.loopEndFrame, ExpectedFrame(bpm, offset + c.numLoopBeats + 8));
    EXPECT_EQ(clip.Frames(), clip.loopEndFrame);
  }
}

TEST(SongRendererTest, TheFirstChordStartsExactlyOnBeatZeroAfterASilentLeadIn) {
  for (double offset : {0.5, 1.0, 2.0, 1.25}) {
    SCOPED_TRACE(offset);
    SongDefinition song = Song(Chart(97, offset, 8, {{"A", 4}, {"C", 4}}), ClickEveryBar());
    AudioClip clip = SongRenderer::Render(song, TestChords(), TestInstruments());
    int64_t beat0 = ExpectedFrame(97, offset);
    int64_t first = FirstSound(clip, 0);
    EXPECT_GE(first, beat0);
    // A sine begins at zero, so the first non-zero sample may come a frame or so after the beat
    // itself.
    EXPECT_LE(first, beat0 + 2);
  }
}

TEST(SongRendererTest, EveryBarOfTheFirstPassAndTheLoopStartsOnItsFrame) {
  // A click on each bar's first beat, rung out well before the next: each onset must come out of
  // exact silence on its frame, the loop point included.
  SongDefinition song = Song(Chart(97, 1.5, 8, {{"A", 4}, {"C", 4}}), ClickEveryBar());
  AudioClip clip = SongRenderer::Render(song, TestChords(), TestInstruments());
  SongTiming timing = SongRenderer::Timing(song);
  ASSERT_EQ(timing.BeatFrame(8), clip.loopStartFrame);
  // Beats 0 and 4 are the bars of the first pass, and 8 and 12 those of the loop.
  for (int beat : {0, 4, 8, 12}) {
    SCOPED_TRACE(beat);
    int64_t frame = timing.BeatFrame(beat);
    // The 2400 frames are the 50 ms before the bar. At beat 0 they still lie inside the clip,
    // because the lead-in of 1.5 beats is 44536 frames long.
    EXPECT_EQ(Energy(clip, frame - 2400, frame), 0.0);
    int64_t first = FirstSound(clip, frame - 2400);
    EXPECT_GE(first, frame);
    EXPECT_LE(first, frame + 2);
    EXPECT_GT(Energy(clip, frame, frame + 480), 0.0);
  }
}

TEST(SongRendererTest, TheLoopJoinsSeamlesslyAndTheFirstPassArrivesAtItSmoothly) {
  // Held chords sound across both joins: the jump back from the end and the first arrival.
  json parts = {{{"role", "pad"}, {"instrument", "tone"}, {"reverbSend", 0.5}, {"overlapBeats", 0.5}},
                {{"role", "arp"}, {"instrument", "click"}, {"step", 0.5}, {"echoSend", 0.5}}};
  SongDefinition song = Song(Chart(90, 1, 8, {{"A", 4}, {"F", 4}}), parts);
  AudioClip clip = SongRenderer::Render(song, TestChords(), TestInstruments());
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    auto at = [&](int64_t frame) { return AudioClip::FromSample(clip.samples[2 * frame + c]); };
    double steps = 0.0;
    for (int64_t i = 1; i < clip.Frames(); ++i) steps += std::fabs(at(i) - at(i - 1));
    double typical = steps / (clip.Frames() - 1);
    EXPECT_LE(std::fabs(at(clip.loopStartFrame) - at(clip.loopEndFrame - 1)), 4.0 * typical + 0.002);
    // On the first arrival the frame before the loop point belongs to the first pass, so this join
    // is separate from the jump back and needs its own check.
    EXPECT_LE(std::fabs(at(clip.loopStartFrame) - at(clip.loopStartFrame - 1)), 4.0 * typical + 0.002);
  }
  // The reverb and the echo ring on past the loop point: the loop starts with them, not from silence.
  EXPECT_GT(Energy(clip, clip.loopStartFrame - 480, clip.loopStartFrame), 0.0);
}

struct RoleCase {
  const char* role;
  const char* instrument;
  double baseHz;  // the A its notes count up from
};

TEST(SongRendererTest, EveryPartPlaysTheChordOfItsBeat) {
  const RoleCase roles[] = {{"pad", "tone", 220}, {"arp", "tone", 440}, {"bass", "tone", 110}};
  const std::pair<const char*, std::vector<int>> chords[] = {{"C", {3, 7, 10}}, {"F", {8, 0, 3}}, {"A", {0, 4, 7}}};
  for (const RoleCase& role : roles) {
    // One part description serves all three roles. The pattern holds the chord's first tone for
    // four beats, which is what the bass is checked for.
    json part = {{"role", role.role}, {"instrument", role.instrument}, {"reverbSend", 0}, {"octaves", 1}, {"step", 0.25},
                 {"gateBeats", 0.25}, {"pattern", {{{"at", 0}, {"beats", 4}, {"tone", 0}}}}, {"patternBeats", 4}};
    // The chart is 12 beats long and loops from beat 4, so beats 0 to 3 are C, 4 to 7 are F and 8
    // to 11 are A, in the order of chords.
    SongDefinition song = Song(Chart(100, 0, 4, {{"C", 4}, {"F", 4}, {"A", 4}}), json::array({part}));
    AudioClip clip = SongRenderer::Render(song, TestChords(), TestInstruments());
    SongTiming timing = SongRenderer::Timing(song);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(role.role) + " over " + chords[i].first);
      // Half a beat is cut from each end of the chord to keep out the attack and the ring of the
      // chord before. Three beats at 100 bpm leave 86400 frames.
      std::vector<float> x = Left(clip, timing.BeatFrame(4 * i + 0.5), timing.BeatFrame(4 * i + 3.5));
      // Each chunk holds 88 cycles of the base note, so the next semitone is about five cycles per
      // chunk away, clear of the main lobe of the Hann window. The bass gets 38400 samples, of
      // which three overlapping chunks fit.
      size_t chunk = static_cast<size_t>(RATE * 88.0 / role.baseHz);  // 0.2 s at 440 Hz, finer for lower notes
      std::vector<int> heard = std::string(role.role) == "bass" ? std::vector<int>{chords[i].second[0]} : chords[i].second;
      // The weakest chord tone is the one compared, so a single missing tone fails the test even
      // when the others are loud.
      double quietest = 1e9;
      for (int n : heard) quietest = std::min(quietest, Level(x, role.baseHz * std::exp2(n / 12.0), chunk));
      for (int n = 0; n < 12; ++n) {
        if (std::find(heard.begin(), heard.end(), n) != heard.end()) continue;
        // Each semitone outside the chord must be at least five times weaker, about 14 dB, which
        // shows that neither a neighbouring chord nor a wrong tone is sounding.
        EXPECT_GT(quietest, 5.0 * Level(x, role.baseHz * std::exp2(n / 12.0), chunk)) << "semitone " << n;
      }
    }
  }
}

TEST(SongRendererTest, UnknownChordsAreLoggedAndTheirBeatsAreSilent) {
  json parts = {{{"role", "arp"}, {"instrument", "click"}, {"step", 0.5}, {"reverbSend", 0}},
                {{"role", "perc"}, {"instrument", "click"}, {"pattern", {0, 1, 2, 3}}, {"reverbSend", 0}}};
  {
    LogCapture capture;
    SongDefinition song = Song(Chart(100, 1, 4, {{"A", 4}, {"Zorp", 4}}), parts);
    AudioClip clip = SongRenderer::Render(song, TestChords(), TestInstruments());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Couldn't find chord: Zorp"));
    // Two parts meet the unknown chord over four beats, yet it is reported just once.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    SongTiming timing = SongRenderer::Timing(song);
    // The first pass is A (beats 0–3); the loop runs Zorp (beats 4–7), then A again (8–11). Only
    // the click's 70 ms ring may reach into the unknown beats.
    EXPECT_GT(Energy(clip, timing.BeatFrame(0), timing.BeatFrame(4)), 0.0);
    // The first 4800 frames, 100 ms, are skipped to let the last click ring out. The percussion
    // has to be silent here as well, although its pattern names no chord tones.
    EXPECT_EQ(Energy(clip, timing.BeatFrame(4) + 4800, timing.BeatFrame(8)), 0.0);
    EXPECT_GT(Energy(clip, timing.BeatFrame(8), timing.BeatFrame(12)), 0.0);
  }
  {
    LogCapture capture;
    AudioClip clip = SongRenderer::Render(Song(Chart(100, 1, 4, {{"Nope", 8}}), parts), TestChords(), TestInstruments());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Couldn't find chord: Nope"));
    // When no chord is known the clip is still rendered, as silence from end to end.
    EXPECT_EQ(Energy(clip, 0, clip.Frames()), 0.0);
  }
}

TEST(SongRendererTest, AMissingInstrumentIsLoggedAndItsPartIsSilent) {
  LogCapture capture;
  json parts = {{{"role", "pad"}, {"instrument", "kazoo"}}};
  AudioClip clip = SongRenderer::Render(Song(Chart(100, 0, 4, {{"A", 8}}), parts), TestChords(), TestInstruments());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"kazoo\""));
  EXPECT_EQ(Energy(clip, 0, clip.Frames()), 0.0);
  // The length comes from the chart and not from the parts: 4 beats of first pass and 8 of loop at
  // 100 bpm are 345600 frames, even with nothing to play.
  EXPECT_EQ(clip.Frames(), ExpectedFrame(100, 12));
}

TEST(SongRendererTest, AChartWithoutBeatsIsLoggedAndGivesOneSilentBeat) {
  LogCapture capture;
  SongDefinition song = Song(Chart(120, 1, 0, {}), ClickEveryBar());
  AudioClip clip = SongRenderer::Render(song, TestChords(), TestInstruments());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "no beats"));
  // One beat at 120 bpm lasts half a second, which is 24000 frames at 48 kHz.
  EXPECT_EQ(clip.Frames(), 24000);
  EXPECT_EQ(Energy(clip, 0, clip.Frames()), 0.0);
}

TEST(SongRendererTest, TheSameSongRendersToTheSameSamplesWhateverTheThreads) {
  json parts = {{{"role", "pad"}, {"instrument", "tone"}, {"reverbSend", 0.4}},
                {{"role", "arp"}, {"instrument", "click"}, {"order", "random"}, {"restChance", 0.3}, {"echoSend", 0.3}},
                {{"role", "perc"}, {"instrument", "click"}, {"pattern", {0, 1.5, 2.5}}}};
  SongDefinition song = Song(Chart(104, 1, 8, {{"Am", 4}, {"F", 4}, {"C", 4}, {"G", 4}}), parts);
  // The last argument is the number of threads, here 1 and then 4.
  AudioClip one = SongRenderer::Render(song, TestChords(), TestInstruments(), 1);
  AudioClip many = SongRenderer::Render(song, TestChords(), TestInstruments(), 4);
  EXPECT_EQ(one.samples, many.samples);
  EXPECT_EQ(one.loopStartFrame, many.loopStartFrame);
}

TEST(SongRendererTest, APartEntersOnItsBeatInTheFirstPassAndPlaysThroughoutTheLoop) {
  // A pattern one beat long clicks on each beat, and enterBeat holds the part back until beat 4.
  json parts = {{{"role", "perc"}, {"instrument", "click"}, {"pattern", {0}}, {"patternBeats", 1}, {"enterBeat", 4}, {"reverbSend", 0}}};
  SongDefinition song = Song(Chart(100, 0, 8, {{"A", 8}}), parts);
  AudioClip clip = SongRenderer::Render(song, TestChords(), TestInstruments());
  SongTiming timing = SongRenderer::Timing(song);
  EXPECT_EQ(Energy(clip, 0, timing.BeatFrame(4)), 0.0);
  // Exactly one frame after the beat, since the sine's first sample is zero.
  EXPECT_EQ(FirstSound(clip, 0), timing.BeatFrame(4) + 1);
  // The loop starts at beat 8, which is the chart's beat 0 again. Beats 8 to 11 would be silent if
  // the entry beat were applied to the loop as well.
  for (int beat = 8; beat < 16; ++beat) EXPECT_GT(Energy(clip, timing.BeatFrame(beat), timing.BeatFrame(beat) + 480), 0.0) << beat;
}

}  // namespace
