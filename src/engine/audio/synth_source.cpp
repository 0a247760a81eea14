// Oscillators with band-limited edges (PolyBLEP) or soft Fourier shapes, two-operator FM, decaying
// partials and noise, each run block by block from its saved state.
#include "engine/audio/synth_source.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Generates the raw samples of one copy and adds them to the caller's channels. The constructor
// fixes the step per sample, the start phase and the decay factors; Render then picks a path by
// layer kind and wave. Each path moves its phases and levels on, so blocks must be rendered in
// order and without gaps. Phases are counted in cycles, and bend factors scale the step of
// everything but the noise.
constexpr int SOFT_HARMONICS = 8;

// Rounds a jump over one sample on each side of the wrap. Just after it the result is −1 and just
// before it +1, so a saw, −1 and +1 there, is drawn to 0 from both sides.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Lanczos-tapered Fourier weights 1/k · sinc(k / (N + 1)): no Gibbs ringing, so the shapes stay soft.
const std::array<float, SOFT_HARMONICS + 1>& SoftWeights() {
  // Built once on first use; the language makes that initialisation thread-safe, so layers may
  // render in parallel.
  static const std::array<float, SOFT_HARMONICS + 1> weights = [] {
    std::array<float, SOFT_HARMONICS + 1> w{};
    for (int k = 1; k <= SOFT_HARMONICS; ++k) {
      // The taper leaves the first harmonic at 0.98 of its 1/k level and the eighth at 0.12.
      double x = SYNTH_PI * k / (SOFT_HARMONICS + 1);
      w[k] = static_cast<float>(std::sin(x) / x / k);
    }
    return w;
  }();
  return weights;
}

float SoftSeries(double phase, double dt, bool oddOnly) {
  const auto& weights = SoftWeights();
  float sum = 0.0f;
  for (int k = 1; k <= SOFT_HARMONICS; k += oddOnly ? 2 : 1) {
    // At a step of 0.1 cycles harmonics 1 to 4 sound and the fifth, at 0.5, is dropped, so high
    // notes lose harmonics instead of aliasing.
    if (k * dt >= 0.45) break;  // nothing above 0.45 × the rate
    sum += SynthSine(phase * k) * weights[k];
  }
  return sum * (oddOnly ? 1.1f : 0.75f);
}

template <SynthWave W>
float OscSample(double phase, double dt, double pulseWidth) {
  if constexpr (W == SynthWave::Sine) return SynthSine(phase);
  // Runs from +1 at phase 0 to −1 at 0.5 and back; it has no jump, so it needs no edge correction.
  if constexpr (W == SynthWave::Triangle) return static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0);
  if constexpr (W == SynthWave::Saw) return static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
  if constexpr (W == SynthWave::Square) {
    double v = phase < pulseWidth ? 1.0 : -1.0;
    // The phase measured from the falling edge, so that edge gets the same correction with
    // opposite sign. With a width of 0.25, phase 0.3 becomes 1.05 and wraps to 0.05.
    double shifted = phase + 1.0 - pulseWidth;
    if (shifted >= 1.0) shifted -= 1.0;
    return static_cast<float>(v + PolyBlep(phase, dt) - PolyBlep(shifted, dt));
  }
  if constexpr (W == SynthWave::SoftSaw) return SoftSeries(phase, dt, false);
  if constexpr (W == SynthWave::SoftSquare) return SoftSeries(phase, dt, true);
  return 0.0f;
}

// floor handles a step of several cycles, which a strong bend or a high FM ratio can cause.
double Wrap(double phase) { return phase >= 1.0 ? phase - std::floor(phase) : phase; }

// One wave, chosen once per block, outside the sample loop.
template <SynthWave W>
void RunOscillator(double& phase, double step, const float* bend, const SynthSourceOut& out, int frames, double pw) {
  for (int i = 0; i < frames; ++i) {
    double dt = bend ? step * bend[i] : step;
    // The cap keeps PolyBlep's two ranges from overlapping; the phase itself still advances by the
    // full step.
    out.Add(i, OscSample<W>(phase, std::min(dt, 0.5), pw));
    phase = Wrap(phase + dt);
  }
}

}  // namespace

SynthSource::SynthSource(const SynthLayerRecipe& layer, double hz, uint32_t seed)
    : m_layer(layer), m_step(hz / SYNTH_RATE), m_noise(layer.noise, seed, layer.density) {
  SynthRandom random(seed);
  // Unison copies always start at scattered phases; starting together, they would peak together at
  // the attack.
  if (layer.randomPhase || layer.unison.voices > 1) m_phase = random.Uniform();
  m_index = layer.fm.index / (2.0 * SYNTH_PI);  // radians of phase deviation, in cycles
  if (layer.fm.decay > 0.0) m_indexFactor = std::exp(-SYNTH_T60 / (layer.fm.decay * SYNTH_RATE));
  if (layer.kind != SynthLayerKind::Partials) return;
  double total = 0.0;
  // Amplitudes of 1 and 0.5 become 0.667 and 0.333, so the sum cannot exceed 1. Partials dropped
  // by the band limit still count, so the others keep their level when the note is transposed.
  for (const SynthPartialRecipe& p : layer.partials) total += std::fabs(p.amp);
  for (const SynthPartialRecipe& p : layer.partials) {
    double partialHz = hz * p.ratio * std::exp2(p.detune / 1200.0);
    if (total <= 0.0 || partialHz <= 0.0 || partialHz >= 0.45 * SYNTH_RATE) continue;  // band limit after transposing
    double factor = p.decay > 0.0 ? std::exp(-SYNTH_T60 / (p.decay * SYNTH_RATE)) : 1.0;
    m_partials.push_back({partialHz / SYNTH_RATE, 0.0, p.amp / total, factor});
  }
}

void SynthSource::Render(const float* bend, const SynthSourceOut& out, int frames) {
  switch (m_layer.kind) {
    case SynthLayerKind::Oscillator:
      // Only a sine carrier takes FM; other waves ignore the FM settings.
      if (m_layer.wave == SynthWave::Sine && m_layer.fm.ratio > 0.0 && m_layer.fm.index > 0.0) RenderFm(bend, out, frames);
      else RenderOscillator(bend, out, frames);
      break;
    case SynthLayerKind::Partials: RenderPartials(bend, out, frames); break;
    case SynthLayerKind::Noise:
      for (int i = 0; i < frames; ++i) out.Add(i, m_noise.Next());
      break;
  }
}

void SynthSource::RenderOscillator(const float* bend, const SynthSourceOut& out, int frames) {
  double pw = m_layer.pulseWidth;
  switch (m_layer.wave) {
    case SynthWave::Sine: RunOscillator<SynthWave::Sine>(m_phase, m_step, bend, out, frames, pw); break;
    case SynthWave::Triangle: RunOscillator<SynthWave::Triangle>(m_phase, m_step, bend, out, frames, pw); break;
    case SynthWave::Saw: RunOscillator<SynthWave::Saw>(m_phase, m_step, bend, out, frames, pw); break;
    case SynthWave::Square: RunOscillator<SynthWave::Square>(m_phase, m_step, bend, out, frames, pw); break;
    case SynthWave::SoftSaw: RunOscillator<SynthWave::SoftSaw>(m_phase, m_step, bend, out, frames, pw); break;
    case SynthWave::SoftSquare: RunOscillator<SynthWave::SoftSquare>(m_phase, m_step, bend, out, frames, pw); break;
  }
}

void SynthSource::RenderFm(const float* bend, const SynthSourceOut& out, int frames) {
  for (int i = 0; i < frames; ++i) {
    double dt = bend ? m_step * bend[i] : m_step;
    out.Add(i, SynthSine(m_phase + m_index * SynthSine(m_modPhase)));
    // The modulator follows the bend too, so its ratio to the carrier, and with it the timbre,
    // holds through a sweep.
    m_modPhase = Wrap(m_modPhase + dt * m_layer.fm.ratio);
    m_index *= m_indexFactor;
    m_phase = Wrap(m_phase + dt);
  }
}

void SynthSource::RenderPartials(const float* bend, const SynthSourceOut& out, int frames) {
  for (Partial& p : m_partials) {
    // Squaring also covers negative amplitudes: the limit is a magnitude of 1e-7. It is tested
    // once per block, and a partial below it stays silent.
    if (p.amp * p.amp < 1e-14) continue;  // rung out
    for (int i = 0; i < frames; ++i) {
      out.Add(i, static_cast<float>(p.amp) * SynthSine(p.phase));
      p.phase = Wrap(p.phase + (bend ? p.step * bend[i] : p.step));
      p.amp *= p.factor;
    }
  }
}

}  // namespace engine
