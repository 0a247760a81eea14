// Biquad coefficients from the usual cookbook formulas (Q = 1/sqrt 2), run in transposed direct
// form II, which keeps its state well behaved while the coefficients move.
#include "engine/audio/biquad_filter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

// Filters one or two channels in place, moving towards a requested cutoff in small steps so that
// changes do not click. SetCutoff only sets targets; Process advances the glide, recomputes
// coefficients and blends filtered with dry sound. Switching off takes two stages: the cutoff
// glides to OpenCutoff, then the wet share falls to 0 and the filter disables itself. Both
// channels share coefficients and wet share, but each has its own state.
constexpr double PI = 3.14159265358979323846;
constexpr double Q = 0.70710678118654752;
constexpr float WET_STEP = 1.0f / BiquadFilter::BYPASS_FADE_FRAMES;
// Fraction of the remaining (log-frequency) distance covered per control step.
const float GLIDE_STEP = static_cast<float>(
    1.0 - std::exp(-BiquadFilter::CONTROL_FRAMES / (BiquadFilter::GLIDE_SECONDS * AUDIO_SAMPLE_RATE)));

float ClampCutoff(float hz) { return std::clamp(hz, BiquadFilter::MIN_CUTOFF_HZ, BiquadFilter::MAX_CUTOFF_HZ); }

}  // namespace

// Starts fully wet at the given cutoff, without a glide or old history. The coefficients must be
// computed here, because Glide skips them while cutoff and target are equal.
void BiquadFilter::Reset(float hz) {
  m_active = true;
  m_leaving = false;
  m_cutoff = m_target = ClampCutoff(hz);
  m_wet = m_wetTarget = 1.0f;
  m_left = m_right = State{};
  m_untilControl = 0;
  UpdateCoefficients();
}

void BiquadFilter::SetCutoff(float hz) {
  // Written as a negation so that NaN also means off, like 0 and negative values.
  if (!(hz > 0.0f)) {
    if (m_active) {
      m_leaving = true;
      m_target = OpenCutoff();
    }
    return;
  }
  // Reset sets the wet share to 1, so it must be set to 0 afterwards. An already active filter
  // keeps its state and current wet share, so a new cutoff during switch-off turns it back without
  // a jump.
  if (!m_active) {
    Reset(OpenCutoff());
    m_wet = 0.0f;  // fade in from dry
  }
  m_leaving = false;
  m_wetTarget = 1.0f;
  m_target = ClampCutoff(hz);
}

void BiquadFilter::Disable() {
  m_active = false;
  m_leaving = false;
}

void BiquadFilter::Process(float* left, float* right, int frames) {
  int done = 0;
  // Once the filter disables itself mid-block, the remaining frames stay dry.
  while (done < frames && m_active) {
    // The countdown carries over between calls, so block size does not change the glide speed:
    // with 12 frames left, a block of 20 runs 12, glides, then runs 8.
    if (m_untilControl == 0) {
      Glide();
      m_untilControl = CONTROL_FRAMES;
    }
    const int n = std::min(frames - done, m_untilControl);
    if (m_wet == m_wetTarget && m_wet == 1.0f) {
      Run(left + done, m_left, n);
      if (right != nullptr) Run(right + done, m_right, n);
    } else {
      // Both channels start from the same wet share, so m_wet advances only after both have run.
      RunFading(left + done, m_left, n, m_wet);
      if (right != nullptr) RunFading(right + done, m_right, n, m_wet);
      const float step = m_wetTarget > m_wet ? WET_STEP : -WET_STEP;
      // The clamp lands on exactly 0 or 1, which the equality tests for the full-wet path and for
      // Disable depend on.
      m_wet = std::clamp(m_wet + step * n, 0.0f, 1.0f);
      if ((step > 0.0f) == (m_wet >= m_wetTarget)) m_wet = m_wetTarget;
      if (m_leaving && m_wet == 0.0f) Disable();
    }
    m_untilControl -= n;
    done += n;
  }
  // Decaying state would otherwise sink into denormals, which are slow on many CPUs.
  for (State* s : {&m_left, &m_right}) {
    if (std::fabs(s->z1) < 1e-20f) s->z1 = 0.0f;
    if (std::fabs(s->z2) < 1e-20f) s->z2 = 0.0f;
  }
}

void BiquadFilter::Glide() {
  if (m_cutoff != m_target) {
    const float logNow = std::log(m_cutoff);
    const float logTarget = std::log(m_target);
    const float next = logNow + (logTarget - logNow) * GLIDE_STEP;
    // Gliding in logarithms makes equal steps equal ratios: halfway from 1000 to 4000 Hz is 2000
    // Hz. The approach alone would only creep closer, so it snaps within about 0.1 %; the
    // switch-off below waits for exact equality.
    m_cutoff = std::fabs(logTarget - next) < 1e-3f ? m_target : std::exp(next);
    UpdateCoefficients();
  }
  if (m_leaving && m_cutoff == m_target) m_wetTarget = 0.0f;
}

void BiquadFilter::UpdateCoefficients() {
  const double w0 = 2.0 * PI * m_cutoff / AUDIO_SAMPLE_RATE;
  const double cosW = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * Q);
  const double a0 = 1.0 + alpha;
  // Gives the low-pass a gain of 1 at 0 Hz, and the high-pass a gain of 0 there, since its b terms
  // sum to zero. All terms are divided by a0, so the per-sample step needs no division.
  const double side = m_kind == Kind::LowPass ? (1.0 - cosW) / 2.0 : (1.0 + cosW) / 2.0;
  m_b0 = static_cast<float>(side / a0);
  m_b1 = static_cast<float>((m_kind == Kind::LowPass ? 2.0 * side : -2.0 * side) / a0);
  m_b2 = m_b0;
  m_a1 = static_cast<float>(-2.0 * cosW / a0);
  m_a2 = static_cast<float>((1.0 - alpha) / a0);
}

void BiquadFilter::Run(float* data, State& s, int frames) const {
  State local = s;
  for (int i = 0; i < frames; ++i) data[i] = FilterSample(data[i], local);
  // Written back so that the next span continues from this history.
  s = local;
}

// The wet share moves linearly across the span, from `wet` by one step a frame.
void BiquadFilter::RunFading(float* data, State& s, int frames, float wet) const {
  const float step = m_wetTarget > wet ? WET_STEP : -WET_STEP;
  for (int i = 0; i < frames; ++i) {
    const float x = data[i];
    // The filter runs even at a wet share of 0, so its state follows the signal before it becomes
    // audible.
    const float y = FilterSample(x, s);
    const float w = std::clamp(wet + step * static_cast<float>(i), 0.0f, 1.0f);
    data[i] = x + (y - x) * w;
  }
}

}  // namespace engine
