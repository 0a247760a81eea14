// The ping-pong echo and the feedback-delay-network reverb.
#include "engine/audio/synth_effects.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/synth_dsp.h"

namespace engine {
namespace {

// An eight-line feedback delay network (Jot): the lines feed back through a Householder matrix,
// each with a one-pole high cut and the gain that makes it fall 60 dB in the reverb time. Two
// all-passes thicken the input first. Even lines feed the left, odd lines the right.
constexpr int LINES = 8;
constexpr std::array<int, LINES> LINE_LENGTHS = {1433, 1601, 1867, 2053, 2251, 2399, 2687, 2903};  // frames, mutually prime
constexpr std::array<int, 2> DIFFUSER_LENGTHS = {241, 557};
constexpr float OUTPUT_GAIN = 0.35f;

class AllPass {
 public:
  explicit AllPass(int length) : m_line(static_cast<size_t>(length), 0.0f) {}
  float Process(float x) {
    float held = m_line[m_index];
    float in = x + held * 0.6f;
    m_line[m_index] = in;
    if (++m_index == m_line.size()) m_index = 0;
    return held - in * 0.6f;
  }

 private:
  SynthSamples m_line;
  size_t m_index = 0;
};

class DelayNetwork {
 public:
  explicit DelayNetwork(const SynthReverbSettings& reverb) : m_first(DIFFUSER_LENGTHS[0]), m_second(DIFFUSER_LENGTHS[1]) {
    double seconds = 0.5 + 3.5 * std::clamp(reverb.size, 0.0, 1.0);  // reverb time, 60 dB
    m_damp = static_cast<float>(0.05 + 0.6 * std::clamp(reverb.damp, 0.0, 1.0));
    size_t total = 0;
    for (int length : LINE_LENGTHS) total += static_cast<size_t>(length);
    m_memory.assign(total, 0.0f);
    float* line = m_memory.data();
    for (int i = 0; i < LINES; ++i) {
      m_lines[i] = line;
      line += LINE_LENGTHS[i];
      m_gains[i] = static_cast<float>(std::pow(10.0, -3.0 * LINE_LENGTHS[i] / (seconds * SYNTH_RATE)));
    }
  }
  // Frames of input into the stereo output (added), in runs that end where the next line wraps.
  void Process(const float* input, float* left, float* right, float wet1, float wet2, size_t frames) {
    while (frames > 0) {
      size_t run = frames;
      for (int i = 0; i < LINES; ++i) run = std::min(run, static_cast<size_t>(LINE_LENGTHS[i]) - m_index[i]);
      Run(input, left, right, wet1, wet2, run);
      for (int i = 0; i < LINES; ++i) {
        m_index[i] += run;
        if (m_index[i] == static_cast<size_t>(LINE_LENGTHS[i])) m_index[i] = 0;
      }
      input += run;
      left += run;
      right += run;
      frames -= run;
    }
  }

 private:
  // A run in which no line wraps; the state sits in locals so that the line writes, which the
  // compiler cannot tell apart from it, do not force it back to memory every sample.
  void Run(const float* input, float* left, float* right, float wet1, float wet2, size_t frames) {
    float* at[LINES];
    float stores[LINES], gains[LINES];
    for (int i = 0; i < LINES; ++i) {
      at[i] = m_lines[i] + m_index[i];
      stores[i] = m_stores[i];
      gains[i] = m_gains[i];
    }
    const float damp = m_damp;
    for (size_t f = 0; f < frames; ++f) {
      float in = m_second.Process(m_first.Process(input[f]));
      float out[LINES];
      float sum = 0.0f;
#pragma GCC unroll 8
      for (int i = 0; i < LINES; ++i) {
        float v = at[i][f];
        stores[i] = v + (stores[i] - v) * damp;
        out[i] = stores[i] * gains[i];
        sum += out[i];
      }
      float reflect = sum * (2.0f / LINES);
      float l = out[0] + out[2] + out[4] + out[6], r = out[1] + out[3] + out[5] + out[7];
#pragma GCC unroll 8
      for (int i = 0; i < LINES; ++i) at[i][f] = out[i] - reflect + ((i & 2) ? -in : in);
      l *= OUTPUT_GAIN;
      r *= OUTPUT_GAIN;
      left[f] += l * wet1 + r * wet2;
      right[f] += r * wet1 + l * wet2;
    }
    for (int i = 0; i < LINES; ++i) m_stores[i] = stores[i];
  }

  AllPass m_first, m_second;
  std::vector<float> m_memory;  // the eight lines, one after another
  std::array<float*, LINES> m_lines{};
  std::array<size_t, LINES> m_index{};
  std::array<float, LINES> m_gains{}, m_stores{};
  float m_damp = 0.3f;
};

SynthSamples MonoOf(const SynthBuffer& buffer) {
  SynthSamples mono(buffer.Frames());
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (buffer.left[i] + buffer.right[i]);
  return mono;
}

}  // namespace

void SynthAddEcho(const SynthSamples& input, SynthBuffer& output, const SynthEchoSettings& echo) {
  if (echo.time <= 0.0 || echo.mix <= 0.0) return;
  size_t length = std::max<size_t>(1, static_cast<size_t>(std::lround(echo.time * SYNTH_RATE)));
  SynthSamples lineL(length, 0.0f), lineR(length, 0.0f);
  float feedback = static_cast<float>(std::clamp(echo.feedback, 0.0, 0.9));
  float damp = static_cast<float>(std::clamp(echo.damp, 0.0, 0.95));
  float mix = static_cast<float>(echo.mix);
  float storeL = 0.0f, storeR = 0.0f;
  size_t index = 0;
  size_t frames = std::min(input.size(), output.Frames());
  for (size_t i = 0; i < frames; ++i) {
    float outL = lineL[index], outR = lineR[index];
    storeL = outL * (1.0f - damp) + storeL * damp;
    storeR = outR * (1.0f - damp) + storeR * damp;
    // Ping-pong: the send enters on the left, each repeat crosses to the other side.
    lineL[index] = input[i] + storeR * feedback;
    lineR[index] = storeL * feedback;
    output.left[i] += outL * mix;
    output.right[i] += outR * mix;
    if (++index == length) index = 0;
  }
}

void SynthAddReverb(const SynthSamples& input, SynthBuffer& output, const SynthReverbSettings& reverb) {
  if (reverb.mix <= 0.0) return;
  DelayNetwork network(reverb);
  float width = static_cast<float>(std::clamp(reverb.width, 0.0, 1.0));
  float wet = static_cast<float>(reverb.mix);
  float wet1 = wet * (0.5f + 0.5f * width), wet2 = wet * 0.5f * (1.0f - width);
  size_t frames = std::min(input.size(), output.Frames());
  network.Process(input.data(), output.left.data(), output.right.data(), wet1, wet2, frames);
}

void SynthApplyEcho(SynthBuffer& buffer, const SynthEchoSettings& echo) {
  if (echo.time <= 0.0 || echo.mix <= 0.0) return;
  SynthAddEcho(MonoOf(buffer), buffer, echo);
}

void SynthApplyReverb(SynthBuffer& buffer, const SynthReverbSettings& reverb) {
  if (reverb.mix <= 0.0) return;
  SynthAddReverb(MonoOf(buffer), buffer, reverb);
}

}  // namespace engine
