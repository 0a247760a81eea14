// One low-pass or high-pass biquad (12 dB per octave, Butterworth) for one voice, mono or stereo.
// Its cutoff glides to a new value instead of jumping, and it cross-fades in and out of bypass, so
// a filter switched or swept while a voice plays never clicks.
#pragma once

namespace engine {

class BiquadFilter {
 public:
  enum class Kind { LowPass, HighPass };

  static constexpr float MIN_CUTOFF_HZ = 10.0f;
  static constexpr float MAX_CUTOFF_HZ = 20000.0f;  // under Nyquist (24 kHz) at 48 kHz
  static constexpr float GLIDE_SECONDS = 0.015f;     // time constant of a cutoff change
  static constexpr int CONTROL_FRAMES = 8;           // frames between coefficient updates
  static constexpr int BYPASS_FADE_FRAMES = 128;     // 2.7 ms dry/filtered cross-fade

  explicit BiquadFilter(Kind kind = Kind::LowPass) : m_kind(kind) {}

  // Turns the filter fully on at `hz`, with no glide and a clean state: a voice starting filtered.
  void Reset(float hz);
  // Moves the cutoff to `hz`, gliding from where it is. An idle filter fades in at its open end
  // (20 kHz for a low-pass, 10 Hz for a high-pass) and glides from there. `hz` <= 0 glides back to
  // the open end, fades out and bypasses.
  void SetCutoff(float hz);
  void Disable();

  bool Active() const { return m_active; }
  float CutoffHz() const { return m_cutoff; }

  // Filters `frames` samples in place; `right` is null for mono.
  void Process(float* left, float* right, int frames);

 private:
  struct State {
    float z1 = 0.0f;
    float z2 = 0.0f;
  };

  float OpenCutoff() const { return m_kind == Kind::LowPass ? MAX_CUTOFF_HZ : MIN_CUTOFF_HZ; }
  void Glide();
  void UpdateCoefficients();
  void Run(float* data, State& state, int frames) const;
  void RunFading(float* data, State& state, int frames, float wet) const;
  float FilterSample(float x, State& s) const {
    const float y = m_b0 * x + s.z1;
    s.z1 = m_b1 * x - m_a1 * y + s.z2;
    s.z2 = m_b2 * x - m_a2 * y;
    return y;
  }

  Kind m_kind;
  bool m_active = false;
  bool m_leaving = false;          // gliding to the open end, then fading out
  float m_cutoff = MAX_CUTOFF_HZ;  // Hz, current
  float m_target = MAX_CUTOFF_HZ;  // Hz
  float m_wet = 1.0f;              // 0 = dry (bypassed) .. 1 = filtered
  float m_wetTarget = 1.0f;
  int m_untilControl = 0;          // frames until the next glide step
  float m_b0 = 1.0f, m_b1 = 0.0f, m_b2 = 0.0f, m_a1 = 0.0f, m_a2 = 0.0f;
  State m_left;
  State m_right;
};

}  // namespace engine
