// The ping-pong echo and the Freeverb-style reverb.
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
    for (int i = 0; i < LINES; ++i) {
      m_lines[i].assign(static_cast<size_t>(LINE_LENGTHS[i]), 0.0f);
      m_gains[i] = static_cast<float>(std::pow(10.0, -3.0 * LINE_LENGTHS[i] / (seconds * SYNTH_RATE)));
    }
  }
  // One frame: a mono input, a stereo output.
  void Process(float x, float& left, float& right) {
    float in = m_second.Process(m_first.Process(x));
    std::array<float, LINES> out;
    float sum = 0.0f;
    for (int i = 0; i < LINES; ++i) {
      float v = m_lines[i][m_index[i]];
      m_stores[i] = v + (m_stores[i] - v) * m_damp;
      out[i] = m_stores[i] * m_gains[i];
      sum += out[i];
    }
    float reflect = sum * (2.0f / LINES);
    left = right = 0.0f;
    for (int i = 0; i < LINES; ++i) {
      (i % 2 == 0 ? left : right) += out[i];
      m_lines[i][m_index[i]] = out[i] - reflect + ((i & 2) ? -in : in);
      if (++m_index[i] == m_lines[i].size()) m_index[i] = 0;
    }
    left *= OUTPUT_GAIN;
    right *= OUTPUT_GAIN;
  }

 private:
  AllPass m_first, m_second;
  std::array<SynthSamples, LINES> m_lines;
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
  for (size_t i = 0; i < frames; ++i) {
    float outL, outR;
    network.Process(input[i], outL, outR);
    output.left[i] += outL * wet1 + outR * wet2;
    output.right[i] += outR * wet1 + outL * wet2;
  }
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
