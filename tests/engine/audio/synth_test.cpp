// The synthesiser: the same recipe gives the same samples, waves sound at their pitch without
// much aliasing, filters pass their band, envelopes shape the level, loops join without a step,
// held notes ring out, and recipes read with defaults and reject bad members by name, as well as
// counts and values past their limits; the table sine and the parallel loop survive any input.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "engine/audio/synth_dsp.h"
#include "engine/audio/synth_parallel.h"

#include "clip_analysis.h"

namespace {

using engine::AudioClip;
using engine::ParseSoundGroup;
using engine::ParseSoundRecipe;
using engine::SoundRecipe;
using engine::Synth;
using engine::SynthHash;
using nlohmann::json;

using clip_analysis::Magnitude;
using clip_analysis::RATE;
using clip_analysis::Mono;

// The noise seed is the hash of the name, so the name alone picks the noise and two calls with the
// same recipe and name start from the same state. The JSON goes through the real parser, so
// defaults and limits apply here too.
AudioClip Render(const json& recipe, const std::string& name = "test") {
  return Synth::RenderClip(ParseSoundRecipe(recipe), name, SynthHash(name));
}


// Mean power over `count` bins spread across [lowHz, highHz]: a band level for noise.
double BandPower(const std::vector<float>& x, double lowHz, double highHz, int count = 24) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    // The bins are spaced by equal ratios, not equal steps, each at the middle of its share. For
    // 100 to 300 Hz with 24 bins the first lies at 100·3^(0.5/24), about 102.3 Hz, and the last
    // near 293 Hz, so neither edge is probed. lowHz must be above zero, as it divides.
    double m = Magnitude(x, lowHz * std::pow(highHz / lowHz, (i + 0.5) / count));
    sum += m * m;
  }
  return sum / count;
}

// An empty vector gives 0 instead of a division by zero. Samples are widened to double before
// squaring so that long sums keep their precision.
double Rms(const std::vector<float>& x) {
  double sum = 0.0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return x.empty() ? 0.0 : std::sqrt(sum / x.size());
}

// The average jump between neighbouring samples, which the loop test uses as the measure of an
// ordinary step. Fewer than two samples have no step and give 0.
double MeanStep(const std::vector<float>& x) {
  double sum = 0.0;
  for (size_t i = 1; i < x.size(); ++i) sum += std::fabs(x[i] - x[i - 1]);
  return x.size() > 1 ? sum / (x.size() - 1) : 0.0;
}

// Half a second is 24000 frames at 48 kHz, which is what the analysis windows starting at frame
// 2400 count on.
json Layer(json layer) { return json{{"duration", 0.5}, {"layers", json::array({layer})}}; }

TEST(SynthTest, TheSameRecipeGivesTheSameSamplesEveryTime) {
  // The four recipes cover a moving filter over noise, detuned unison voices, random dust with
  // jittered repeats, and FM under a decaying envelope, so random draws and state carried between
  // samples both have to repeat.
  const std::vector<json> recipes = {
      Layer({{"type", "noise"}, {"noise", "pink"}, {"filter", {{"type", "bandpass"}, {"cutoff", 900}, {"lfoRate", 3}}}}),
      Layer({{"type", "osc"}, {"wave", "saw"}, {"unison", {{"voices", 5}, {"detune", 20}, {"spread", 0.8}}}}),
      Layer({{"type", "noise"}, {"noise", "dust"}, {"density", 200}, {"repeat", {{"count", 4}, {"jitter", 0.05}}}}),
      Layer({{"type", "osc"}, {"fm", {{"ratio", 3.5}, {"index", 2}, {"decay", 0.2}}}, {"envelope", {{"type", "exp"}, {"decay", 0.4}}}}),
  };
  for (const json& recipe : recipes) {
    SCOPED_TRACE(recipe.dump());
    // Both renders run in one process, so state left behind by the first would show up as a
    // difference in the second.
    AudioClip first = Render(recipe, "steady"), second = Render(recipe, "steady");
    EXPECT_EQ(first.samples, second.samples);
    // Two silent clips would also compare equal; the level check rules that out.
    EXPECT_GT(Rms(Mono(first)), 0.01);
  }
  // Noise is seeded from the name: another name gives other noise.
  EXPECT_NE(Render(recipes[0], "steady").samples, Render(recipes[0], "other").samples);
}

// The second harmonic tells the shapes apart: an ideal saw has it at half the fundamental, while
// an ideal square or triangle has none. The bounds are ratios to the fundamental, so they hold
// whatever level the clip is rendered at.
struct WaveCase {
  const char* wave;
  double hz;
  double secondHarmonicLow, secondHarmonicHigh;  // magnitude at 2·hz relative to hz
};

TEST(SynthTest, WavesSoundAtTheirFrequencyWithTheirHarmonics) {
  const WaveCase cases[] = {
      {"sine", 440, 0.0, 0.01},     {"triangle", 330, 0.0, 0.02}, {"saw", 220, 0.4, 0.6},
      {"square", 550, 0.0, 0.05},   {"softSaw", 440, 0.25, 0.6},  {"softSquare", 440, 0.0, 0.05},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.wave);
    AudioClip clip = Render(Layer({{"wave", c.wave}, {"freq", c.hz}}));
    // The window starts 50 ms in, past the onset, where the tone is steady.
    std::vector<float> x = Mono(clip, 2400, 21600);
    double fundamental = Magnitude(x, c.hz);
    // The probes sit one semitone to either side, for 440 Hz at about 466.2 and 415.3 Hz. A wave
    // that was a semitone off pitch would put its energy there and fail.
    EXPECT_GT(fundamental, 10.0 * Magnitude(x, c.hz * std::exp2(1.0 / 12)));
    EXPECT_GT(fundamental, 10.0 * Magnitude(x, c.hz * std::exp2(-1.0 / 12)));
    double second = Magnitude(x, 2.0 * c.hz) / fundamental;
    EXPECT_GE(second, c.secondHarmonicLow);
    EXPECT_LE(second, c.secondHarmonicHigh);
  }
}

TEST(SynthTest, BandLimitedEdgesKeepTheirAliasesLow) {
  // A 5 kHz saw: its 8th and 9th harmonics fold back to 8 kHz and 3 kHz. A naive saw has them at
  // 1/8 and 1/9 of the fundamental; the band-limited edges must keep them far below that.
  for (const char* wave : {"saw", "square"}) {
    SCOPED_TRACE(wave);
    // Neither 8 kHz nor 3 kHz is a multiple of 5 kHz, so whatever is found there has folded back
    // from above 24 kHz: 48 − 8·5 = 8 and 48 − 9·5 = 3. A square has almost no even harmonics, so
    // for it the 3 kHz probe is the telling one.
    std::vector<float> x = Mono(Render(Layer({{"wave", wave}, {"freq", 5000}})), 2400, 21600);
    double fundamental = Magnitude(x, 5000);
    // 0.03 is about a quarter of the naive saw's 0.125 and 0.111.
    EXPECT_LT(Magnitude(x, 8000) / fundamental, 0.03);
    EXPECT_LT(Magnitude(x, 3000) / fundamental, 0.03);
  }
}

// The band number indexes the `bands` array in the test below, so the order of the two must stay
// the same.
struct FilterCase {
  const char* type;
  double cutoff;
  int loudestBand;  // 0: 100–300 Hz, 1: 1.5–2.5 kHz, 2: 8–12 kHz
};

TEST(SynthTest, FiltersPassTheirBandAndCutTheRest) {
  const FilterCase cases[] = {{"lowpass", 300, 0}, {"bandpass", 2000, 1}, {"highpass", 8000, 2}};
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.type);
    json layer = {{"type", "noise"}, {"filter", {{"type", c.type}, {"cutoff", c.cutoff}, {"q", 1.5}, {"slope", 24}}}};
    std::vector<float> x = Mono(Render(Layer(layer)), 2400, 21600);
    // The three bands lie far apart, so with a 24 dB slope the two outside the pass band should be
    // well down. Averaging over many bins evens out the random level of single noise bins.
    double bands[3] = {BandPower(x, 100, 300), BandPower(x, 1500, 2500), BandPower(x, 8000, 12000)};
    for (int b = 0; b < 3; ++b) {
      if (b == c.loudestBand) continue;
      // BandPower is a squared magnitude, so a factor of 30 means about 15 dB.
      EXPECT_GT(bands[c.loudestBand], 30.0 * bands[b]) << "band " << b;
    }
  }
}

TEST(SynthTest, EnvelopesShapeTheLevel) {
  // ADSR: full after the attack, at the sustain level while held, 60 dB down `release` after the gate.
  json adsr = {{"duration", 2.0}, {"normalize", false}, {"gain", 1.0},
               {"layers", {{{"freq", 440}, {"gate", 1.0},
                            {"envelope", {{"attack", 0.1}, {"decay", 0.2}, {"sustain", 0.5}, {"release", 0.4}}}}}}};
  std::vector<float> x = Mono(Render(adsr));
  // A 10 ms window; RMS times √2 gives the amplitude of a sine. At 440 Hz the window holds 4.4
  // cycles, not a whole number, so the reading is slightly off, which the tolerances allow for.
  // `at` must leave 480 frames before the end of the clip.
  auto level = [&](double at) { return Rms(std::vector<float>(x.begin() + at * RATE, x.begin() + at * RATE + 480)) * std::sqrt(2.0); };
  const double centre = 0.70710678;  // a centred mono layer
  // These levels are absolute, which works because the recipe turns normalising off and sets the
  // gain to 1; a normalised clip would be scaled to its own peak.
  EXPECT_NEAR(level(0.1), centre, 0.05);
  EXPECT_NEAR(level(0.8), 0.5 * centre, 0.02);
  // The window at 0.99 s ends exactly at the gate, frame 48000, so it is the last reading of the
  // sustain level. The release of 0.4 s ends at 1.4 s, where the amplitude should be a thousandth
  // of that.
  EXPECT_NEAR(20.0 * std::log10(level(1.4) / level(0.99)), -60.0, 4.0);
  // Exponential: 60 dB down after `decay` seconds.
  json exp = {{"duration", 1.0}, {"normalize", false}, {"gain", 1.0},
              {"layers", {{{"freq", 440}, {"envelope", {{"type", "exp"}, {"attack", 0.0}, {"decay", 0.5}}}}}}};
  std::vector<float> y = Mono(Render(exp));
  // The windows are centred at 10 ms and 505 ms, 495 ms apart, so the expected fall is
  // 60·0.495/0.5 = 59.4 dB, well within the 4 dB tolerance.
  double start = Rms(std::vector<float>(y.begin() + 240, y.begin() + 720));
  double later = Rms(std::vector<float>(y.begin() + 24000, y.begin() + 24480));
  EXPECT_NEAR(20.0 * std::log10(later / start), -60.0, 4.0);
}

TEST(SynthTest, TheClipFollowsTheRecipesLengthChannelsAndLevel) {
  AudioClip mono = Render({{"duration", 0.25}, {"gain", 0.5}, {"layers", {{{"freq", 220}}}}});
  EXPECT_EQ(mono.Frames(), 12000);
  EXPECT_EQ(mono.channels, 1);
  EXPECT_EQ(mono.sampleRate, 48000);
  // A start frame of −1 marks a clip that does not loop.
  EXPECT_EQ(mono.loopStartFrame, -1);
  std::vector<float> x = Mono(mono);
  float peak = 0.0f;
  for (float v : x) peak = std::max(peak, std::fabs(v));
  // Normalising is left at its default here, and the gain then sets the peak of the finished clip.
  EXPECT_NEAR(peak, 0.5, 0.001);
  AudioClip stereo = Render({{"duration", 0.25}, {"layers", {{{"freq", 220}, {"pan", -0.5}}}}});
  // Panning the layer off centre is what makes the clip stereo. Frames counts a left and right
  // pair once, so the length stays 12000.
  EXPECT_EQ(stereo.channels, 2);
  EXPECT_EQ(stereo.Frames(), 12000);
}

TEST(SynthTest, MissingMembersKeepTheirDefaults) {
  // One empty layer is the smallest recipe that reads, since an empty list of layers is rejected.
  SoundRecipe recipe = ParseSoundRecipe(json{{"layers", {json::object()}}});
  EXPECT_DOUBLE_EQ(recipe.duration, 1.0);
  EXPECT_DOUBLE_EQ(recipe.rootHz, 440.0);
  EXPECT_FALSE(recipe.loop);
  AudioClip clip = Synth::RenderClip(recipe, "plain", 1);
  EXPECT_EQ(clip.Frames(), 48000);
  std::vector<float> x = Mono(clip, 4800, 24000);
  // 466.2 Hz is a semitone above 440, so this shows that a layer without a frequency sounds at 440
  // Hz and not merely close to it.
  EXPECT_GT(Magnitude(x, 440), 10.0 * Magnitude(x, 466.2));
}

struct LoopCase {
  const char* name;
  json recipe;
};

TEST(SynthTest, LoopsJoinWithoutAStep) {
  // The cases differ in what could break the join: noise that never repeats, detuned voices whose
  // loop starts after the attack, and a decay still sounding at the clip's end that has to wrap
  // round to the start.
  const LoopCase cases[] = {
      {"noise from the start", {{"duration", 1.0}, {"loop", true}, {"loopCrossfade", 0.2},
                                {"layers", {{{"type", "noise"}, {"noise", "pink"}, {"envelope", {{"attack", 0}}}}}}}},
      {"drone after its attack", {{"duration", 2.0}, {"loop", true}, {"loopStart", 0.6}, {"loopCrossfade", 0.3},
                                  {"layers", {{{"wave", "saw"}, {"freq", 110}, {"unison", {{"voices", 3}, {"detune", 12}}},
                                               {"envelope", {{"attack", 0.4}}}}}}}},
      {"pulses wrapped round", {{"duration", 0.5}, {"loop", true}, {"loopMode", "wrap"},
                                {"layers", {{{"freq", 80}, {"delay", 0.3}, {"envelope", {{"type", "exp"}, {"decay", 0.5}}}}}}}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioClip clip = Render(c.recipe);
    // Parsed a second time to learn the loop start, including its default where the case leaves it
    // out.
    SoundRecipe recipe = ParseSoundRecipe(c.recipe);
    // This has to stop the case on failure: the seam below takes the last sample as the one played
    // just before the jump, which holds only if the loop ends with the clip.
    ASSERT_EQ(clip.loopEndFrame, clip.Frames());
    EXPECT_EQ(clip.loopStartFrame, std::llround(recipe.loopStart * RATE));
    std::vector<float> x = Mono(clip);
    float seam = std::fabs(x[clip.loopStartFrame] - x.back());
    // The jump may be up to three times an ordinary step of the same clip, so a bright noise is
    // allowed more than a smooth drone. The added 0.002 keeps very smooth clips from failing on
    // tiny differences.
    EXPECT_LE(seam, 3.0 * MeanStep(x) + 0.002) << "the jump back to the loop start";
  }
}

TEST(SynthTest, AHeldNoteRingsOutAfterItsGate) {
  SoundRecipe recipe = ParseSoundRecipe({{"normalize", false},
                                         {"layers", {{{"envelope", {{"attack", 0.01}, {"sustain", 1}, {"release", 0.3}}}}}}});
  // The release falls 60 dB in 0.3 s, and the note is kept until it is 80 dB down, which takes
  // 0.3·80/60 = 0.4 s. A gate of 1 s therefore gives a note of 1.4 s, or 67200 frames.
  EXPECT_NEAR(Synth::NoteLength(recipe, 1.0), 1.0 + 0.3 * 80.0 / 60.0, 0.01);
  engine::SynthNote note;
  note.gate = 1.0;
  note.pitch = 0.5;
  engine::SynthBuffer buffer = Synth::Render(recipe, note);
  EXPECT_EQ(static_cast<int64_t>(buffer.Frames()), std::llround(Synth::NoteLength(recipe, 1.0) * RATE));
  // Frames 24000 to 33600 are 0.5 to 0.7 s, after the attack and before the gate ends.
  std::vector<float> held(buffer.left.begin() + 24000, buffer.left.begin() + 33600);
  EXPECT_GT(Magnitude(held, 220), 10.0 * Magnitude(held, 440));  // transposed an octave down
  float tail = 0.0f;
  // The last 10 ms, where the release is close to 80 dB down, an amplitude near 0.0001; a note cut
  // short would still be louder than the limit.
  for (size_t i = buffer.Frames() - 480; i < buffer.Frames(); ++i) tail = std::max(tail, std::fabs(buffer.left[i]));
  EXPECT_LT(tail, 1e-3f);
}

struct BadRecipe {
  json recipe;
  const char* member;  // named in the error
};

TEST(SynthTest, BadMembersAreRejectedByName) {
  const BadRecipe cases[] = {
      {{{"layers", "one"}}, "layers"},
      {{{"layers", json::array()}}, "layers"},
      {{{"duration", "long"}, {"layers", {json::object()}}}, "duration"},
      {{{"duration", 600}, {"layers", {json::object()}}}, "duration"},
      {{{"layers", {{{"type", "bell"}}}}}, "type"},
      {{{"layers", {{{"wave", "sinus"}}}}}, "wave"},
      {{{"layers", {{{"filter", {{"slope", 6}}}}}}}, "slope"},
      {{{"layers", {{{"envelope", {{"attack", "slow"}}}}}}}, "attack"},
      {{{"layers", {{{"partials", {{{"ratio", "one"}}}}}}}}, "ratio"},
  };
  for (const BadRecipe& c : cases) {
    SCOPED_TRACE(c.recipe.dump());
    try {
      ParseSoundRecipe(c.recipe);
      // Without this a parser that accepted the bad recipe would pass unnoticed. It records the
      // failure and lets the remaining cases run.
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.member), std::string::npos) << e.what();
    }
  }
}

// Every count and number a synthesis multiplies out has a limit far above the shipped recipes; past
// it the recipe is refused naming the member and the value (1e30 in an int member is undefined).
TEST(SynthTest, CountsAndValuesPastTheirLimitsAreRejectedByNameAndValue) {
  auto layers = [](size_t n, json layer = json::object()) { return json(std::vector<json>(n, layer)); };
  // The texts hold the value as well as the member, in the short form with six digits: 100000
  // stays as it is, while a million reads 1e+06. In the 288 voices case no single count is
  // refused, but 8 layers × 9 unison voices × 4 repeats is too many.
  const BadRecipe cases[] = {
      {{{"layers", layers(65)}}, "\"layers\": 65 entries"},
      {{{"layers", {{{"type", "partials"}, {"partials", layers(65)}}}}}, "\"partials\": 65 entries"},
      {{{"layers", layers(8, {{"unison", {{"voices", 9}}}, {"repeat", {{"count", 4}}}})}}, "288 voices"},
      {{{"layers", {{{"delay", 1e30}}}}}, "\"delay\" is 1e+30"},
      {{{"layers", {{{"length", 601}}}}}, "\"length\" is 601"},
      {{{"layers", {{{"envelope", {{"hold", 1e9}}}}}}}, "\"hold\" is 1e+09"},
      {{{"layers", {{{"repeat", {{"interval", 1e300}}}}}}}, "\"interval\" is 1e+300"},
      {{{"layers", {{{"repeat", {{"count", 1e30}}}}}}}, "\"count\": 1e+30 is out of range"},
      {{{"layers", {{{"unison", {{"voices", 2147483648LL}}}}}}}, "\"voices\": 2147483648 is out of range"},
      {{{"layers", {{{"filter", {{"slope", 1e30}}}}}}}, "\"slope\": 1e+30 is out of range"},
      {{{"seed", 1e30}, {"layers", {json::object()}}}, "\"seed\": 1e+30 is out of range"},
      {{{"layers", {{{"freq", 1e9}}}}}, "\"freq\" is 1e+09"},
      {{{"layers", {{{"filter", {{"lfoRate", 1e6}}}}}}}, "\"lfoRate\" is 1e+06"},
      {{{"layers", {{{"fm", {{"index", 1e20}}}}}}}, "\"index\" is 1e+20"},
      {{{"layers", {{{"repeat", {{"pitchStep", 1e5}}}}}}}, "\"pitchStep\" is 100000"},
      {{{"pitch", 1e300}, {"layers", {json::object()}}}, "\"pitch\" is 1e+300"},
      {{{"echo", {{"time", 1e12}}}, {"layers", {json::object()}}}, "\"time\" is 1e+12"},
      {{{"layers", {json::object()}}, {"variations", layers(65)}}, "\"variations\": 65 entries"},
  };
  for (const BadRecipe& c : cases) {
    SCOPED_TRACE(c.recipe.dump().substr(0, 120));
    try {
      // The group parser is used because `variations` belongs to a group; the other members have
      // to be refused through it as well.
      ParseSoundGroup(c.recipe);
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.member), std::string::npos) << e.what();
    }
  }
  // At the limits a recipe still reads: 64 layers, and 256 voices in all.
  EXPECT_NO_THROW(ParseSoundRecipe({{"layers", layers(64)}}));
  // 8 layers × 8 unison voices × 4 repeats is exactly 256, so the limit itself is allowed.
  const json full = {{"layers", layers(8, {{"unison", {{"voices", 8}}}, {"repeat", {{"count", 4}}}})}};
  EXPECT_EQ(ParseSoundRecipe(full).Voices(), 256);
}

TEST(SynthTest, TheTableSineIsQuietForPhasesWithoutACycle) {
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and the infinities have no fraction to look up, and 9.3e18 lies just past 2^63, about
  // 9.22e18, where converting to a 64-bit integer is undefined. All of them must give silence, not
  // an index outside the table.
  for (double phase : {std::nan(""), inf, -inf, 1e300, -1e300, 9.3e18})
    EXPECT_EQ(engine::SynthSine(phase), 0.0f) << phase;
  // Phases count cycles, not radians, so a quarter cycle is the crest. −0.75 wraps up to the same
  // 0.25.
  EXPECT_NEAR(engine::SynthSine(0.25), 1.0f, 1e-5f);
  EXPECT_NEAR(engine::SynthSine(-0.75), 1.0f, 1e-5f);
  // Doubles near 1e12 are about 0.0001 apart, so the quarter survives the addition; a float would
  // lose it.
  EXPECT_NEAR(engine::SynthSine(1e12 + 0.25), 1.0f, 1e-3f);
}

TEST(SynthTest, AParallelLoopThatThrowsStopsItsHelpersAndThrowsOnTheCallingThread) {
  // One thread and several are both tried, since the promise to throw on the caller must hold with
  // and without helpers.
  for (int threads : {1, 4}) {
    std::atomic<int> calls{0};
    std::atomic<bool> failing{false};
    EXPECT_THROW(engine::SynthParallelFor(1000, threads,
                                          [&](size_t i) {
                                            ++calls;
                                            if (i == 3) {
                                              // Set before the throw, because items past 3 spin
                                              // until they see it and would otherwise wait
                                              // forever.
                                              failing = true;
                                              throw std::runtime_error("no memory");
                                            }
                                            // The other threads keep going only once the failure
                                            // is under way, however the threads are scheduled.
                                            if (i > 3) {
                                              while (!failing) std::this_thread::yield();
                                              // The pause slows the other threads, so they cannot
                                              // run through the remaining items before the failure
                                              // has been noted.
                                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                            }
                                          }),
                 std::runtime_error)
        << threads;
    if (threads == 1) {
      // Items 0 to 3 ran, and the failing one is counted because the counter goes up before the
      // throw. With four threads the number depends on scheduling, so there it is just bounded.
      EXPECT_EQ(calls.load(), 4) << "one thread stops at the failing item";
    } else {
      EXPECT_LT(calls.load(), 1000) << "items after the failure are skipped";
    }
  }
}

TEST(SynthTest, VariationsPatchTheRestOfTheirRecipe) {
  json group = {{"duration", 0.3},
                {"layers", {{{"freq", 330}}}},
                {"variations", {json::object(), {{"pitch", 1.5}}, {{"duration", 0.6}, {"seed", 4}}}}};
  std::vector<SoundRecipe> recipes = ParseSoundGroup(group);
  // The checks below index into the list, so a wrong size has to end the test here.
  ASSERT_EQ(recipes.size(), 3u);
  EXPECT_DOUBLE_EQ(recipes[0].pitch, 1.0);
  EXPECT_DOUBLE_EQ(recipes[1].pitch, 1.5);
  EXPECT_DOUBLE_EQ(recipes[1].duration, 0.3);
  EXPECT_DOUBLE_EQ(recipes[2].duration, 0.6);
  EXPECT_EQ(recipes[2].seed, 4);
  ASSERT_EQ(recipes[2].layers.size(), 1u);
  // The variation sets just a duration and a seed, so its layer must have come from the group.
  EXPECT_DOUBLE_EQ(recipes[2].layers[0].freq, 330.0);
  std::vector<float> x = Mono(Synth::RenderClip(recipes[1], "v", 1), 1200, 13200);
  // 330 Hz at a pitch of 1.5 is 495 Hz, which shows that the patched value reaches the sound.
  EXPECT_GT(Magnitude(x, 495), 10.0 * Magnitude(x, 330));
  // A group without variations is a single recipe.
  EXPECT_EQ(ParseSoundGroup(json{{"layers", {json::object()}}}).size(), 1u);
}

}  // namespace
