// A rendered sound, shared read-only between the main thread and the audio thread: 16-bit samples
// at the mixer's rate (48 kHz), mono or interleaved stereo, with an optional loop region.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

inline constexpr int AUDIO_SAMPLE_RATE = 48000;  // samples per second per channel

struct AudioClip {
  std::string name;
  int sampleRate = AUDIO_SAMPLE_RATE;
  int channels = 1;                // 1 (mono) or 2 (interleaved stereo)
  std::vector<int16_t> samples;    // frames × channels
  int64_t loopStartFrame = -1;     // -1: no loop region (a looping voice loops the whole clip)
  int64_t loopEndFrame = -1;

  int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
  double LengthSeconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
  size_t MemoryBytes() const { return samples.size() * sizeof(int16_t); }

  static int16_t ToSample(float v) {
    if (std::isnan(v)) return 0;  // silence, never an undefined conversion
    v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<int16_t>(v * 32767.0f);
  }
  static float FromSample(int16_t s) { return static_cast<float>(s) * (1.0f / 32767.0f); }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
