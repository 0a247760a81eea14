// The synthesiser's small deterministic building blocks: seeds hashed from names, a seeded
// generator, a table sine, noise colours, a state-variable filter and constant-power panning.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr double SYNTH_RATE = 48000.0;        // samples per second; the mixer's rate
inline constexpr double SYNTH_PI = 3.14159265358979323846;
inline constexpr double SYNTH_T60 = 6.907755278982137;  // ln(1000): e^-T60 is 60 dB down

enum class SynthNoiseColour { White, Pink, Brown, Dust };
enum class SynthFilterKind { None, LowPass, HighPass, BandPass };

// FNV-1a of a name: every recipe seeds its noise from its own name, so runs repeat exactly.
uint32_t SynthHash(std::string_view text);
// A well-mixed combination of a seed with an index (layer, voice, variation, step).
uint32_t SynthMixSeed(uint32_t seed, uint32_t value);

// xorshift32; never zero, the same sequence for the same seed.
class SynthRandom {
 public:
  explicit SynthRandom(uint32_t seed);
  uint32_t Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }
  float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f); }  // 0..1
  float Bipolar() { return Uniform() * 2.0f - 1.0f; }                                 // -1..1

 private:
  uint32_t m_state;
};

inline constexpr int SYNTH_SINE_TABLE_SIZE = 4096;
// sin(2πi/4096) for i = 0..4096, filled before main.
extern float g_synthSineTable[SYNTH_SINE_TABLE_SIZE + 1];

// sin(2π·phase) from the table with linear interpolation (error below 2e-6); phase in cycles, any
// value (0 for a phase that is not finite or past ±4e18 cycles). Inline: the oscillators call it
// for every sample of every partial.
inline float SynthSine(double phase) {
  if (!(phase > -4.0e18 && phase < 4.0e18)) return 0.0f;  // NaN, infinite or past int64: no defined cycle
  int64_t whole = static_cast<int64_t>(phase);
  if (phase < static_cast<double>(whole)) --whole;
  double x = (phase - static_cast<double>(whole)) * SYNTH_SINE_TABLE_SIZE;
  int i = static_cast<int>(x);
  if (i >= SYNTH_SINE_TABLE_SIZE) i = SYNTH_SINE_TABLE_SIZE - 1;
  float frac = static_cast<float>(x - i);
  return g_synthSineTable[i] + (g_synthSineTable[i + 1] - g_synthSineTable[i]) * frac;
}

// One noise source. Pink is Paul Kellet's filter (−3 dB per octave), brown a leaky integrator
// (−6 dB per octave), dust sparse random clicks (`density` per second), all scaled to peak near 1.
class SynthNoise {
 public:
  SynthNoise(SynthNoiseColour colour, uint32_t seed, double density = 0.0);
  float Next() {
    float white = m_random.Bipolar();
    if (m_colour == SynthNoiseColour::White) return white;
    if (m_colour == SynthNoiseColour::Pink) return Pink(white);
    if (m_colour == SynthNoiseColour::Brown) {
      m_brown = 0.996f * m_brown + white * 0.06f;
      return m_brown * 2.0f;
    }
    return Dust(white);
  }

 private:
  float Pink(float white) {
    m_b0 = 0.99886f * m_b0 + white * 0.0555179f;
    m_b1 = 0.99332f * m_b1 + white * 0.0750759f;
    m_b2 = 0.96900f * m_b2 + white * 0.1538520f;
    m_b3 = 0.86650f * m_b3 + white * 0.3104856f;
    m_b4 = 0.55000f * m_b4 + white * 0.5329522f;
    m_b5 = -0.7616f * m_b5 - white * 0.0168980f;
    float pink = m_b0 + m_b1 + m_b2 + m_b3 + m_b4 + m_b5 + m_b6 + white * 0.5362f;
    m_b6 = white * 0.115926f;
    return pink * 0.2f;
  }
  float Dust(float white) {
    float roll = m_random.Uniform();
    if (roll >= m_dustChance) return 0.0f;
    float size = 0.3f + 0.7f * roll / m_dustChance;
    return white < 0.0f ? -size : size;
  }

  SynthNoiseColour m_colour;
  SynthRandom m_random;
  float m_dustChance = 0.0f;  // probability of a click per sample
  float m_b0 = 0, m_b1 = 0, m_b2 = 0, m_b3 = 0, m_b4 = 0, m_b5 = 0, m_b6 = 0;
  float m_brown = 0.0f;
};

// Zavalishin's trapezoidal state-variable filter (12 dB per octave; two in series give 24): stable
// while its cutoff moves every few samples, which the filter envelopes and sweeps need.
class SynthFilter {
 public:
  void SetKind(SynthFilterKind kind) { m_kind = kind; }
  void SetCutoff(double hz, double q);  // hz is clamped to 10 Hz .. 0.45 × the rate; q above 0.1
  float Process(float x) {  // inline: it runs for every sample of every filtered layer
    if (m_kind == SynthFilterKind::None) return x;
    float v3 = x - m_ic2;
    float v1 = m_a1 * m_ic1 + m_a2 * v3;
    float v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0f * v1 - m_ic1;
    m_ic2 = 2.0f * v2 - m_ic2;
    if (m_kind == SynthFilterKind::LowPass) return v2;
    if (m_kind == SynthFilterKind::HighPass) return x - m_k * v1 - v2;
    return m_k * v1;  // band pass, unity gain at the centre
  }
  void Reset() { m_ic1 = m_ic2 = 0.0f; }

 private:
  SynthFilterKind m_kind = SynthFilterKind::None;
  float m_a1 = 0, m_a2 = 0, m_a3 = 0, m_k = 1.4142f;
  float m_ic1 = 0, m_ic2 = 0;
};

// A one-pole high pass at about 15 Hz that keeps offsets out of the clips.
class SynthDcBlocker {
 public:
  float Process(float x) {
    constexpr float R = 0.998f;  // pole: about 15 Hz at 48 kHz
    float y = x - m_x1 + R * m_y1;
    m_x1 = x;
    m_y1 = y;
    return y;
  }

 private:
  float m_x1 = 0.0f, m_y1 = 0.0f;
};

struct SynthPanGains {
  float left = 0.70710678f;
  float right = 0.70710678f;
};
// Constant-power pan: −1 is hard left, 0 the centre (both 0.707), 1 hard right.
SynthPanGains SynthPan(float pan);

}  // namespace engine
