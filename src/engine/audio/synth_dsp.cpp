// Seeds, noise, the table sine, the state-variable filter and panning.
#include "engine/audio/synth_dsp.h"

#include <algorithm>
#include <cmath>

namespace engine {
// The extra last entry lets SynthSine read i + 1 when i is 4095, without a wrap test.
float g_synthSineTable[SYNTH_SINE_TABLE_SIZE + 1];

namespace {

const bool s_sineTableFilled = [] {
  for (int i = 0; i <= SYNTH_SINE_TABLE_SIZE; ++i)
    g_synthSineTable[i] = static_cast<float>(std::sin(2.0 * SYNTH_PI * i / SYNTH_SINE_TABLE_SIZE));
  return true;
}();

}  // namespace

uint32_t SynthHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

uint32_t SynthMixSeed(uint32_t seed, uint32_t value) {
  uint32_t h = seed ^ (value + 0x9e3779b9u + (seed << 6) + (seed >> 2));
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// Xorshift maps zero to zero for good, so a zero seed is swapped for a fixed nonzero state.
SynthRandom::SynthRandom(uint32_t seed) : m_state(seed != 0u ? seed : 0x6d2b79f5u) {}

// Density becomes a chance per sample: 30 clicks per second at 48000 Hz gives 0.000625.
SynthNoise::SynthNoise(SynthNoiseColour colour, uint32_t seed, double density)
    : m_colour(colour), m_random(seed), m_dustChance(static_cast<float>(std::max(0.0, density) / SYNTH_RATE)) {}

void SynthFilter::SetCutoff(double hz, double q) {
  // The upper limit, 21600 Hz, keeps the tangent below its pole at half the sample rate; the floor
  // on q keeps 1 / q finite.
  hz = std::clamp(hz, 10.0, 0.45 * SYNTH_RATE);
  q = std::max(q, 0.1);
  double g = std::tan(SYNTH_PI * hz / SYNTH_RATE);
  double k = 1.0 / q;
  double a1 = 1.0 / (1.0 + g * (g + k));
  m_a1 = static_cast<float>(a1);
  m_a2 = static_cast<float>(g * a1);
  m_a3 = static_cast<float>(g * g * a1);
  m_k = static_cast<float>(k);
}

SynthPanGains SynthPan(float pan) {
  double p = std::clamp(static_cast<double>(pan), -1.0, 1.0);
  // Maps -1..1 onto 0..π/2, where the squares of cosine and sine sum to 1, so power stays
  // constant.
  double angle = (p + 1.0) * 0.25 * SYNTH_PI;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

}  // namespace engine
