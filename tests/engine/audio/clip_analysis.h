// Measuring synthesised clips in tests: a clip down-mixed to mono, and the level of one frequency.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace clip_analysis {

inline constexpr double RATE = 48000.0;  // the clips' sample rate, Hz

// Frames [begin, end) of the clip, channels averaged; end -1 means to the end.
inline std::vector<float> Mono(const engine::AudioClip& clip, int64_t begin = 0, int64_t end = -1) {
  if (end < 0 || end > clip.Frames()) end = clip.Frames();
  std::vector<float> out;
  for (int64_t i = begin; i < end; ++i) {
    float sum = 0.0f;
    for (int c = 0; c < clip.channels; ++c) sum += engine::AudioClip::FromSample(clip.samples[i * clip.channels + c]);
    out.push_back(sum / clip.channels);
  }
  return out;
}

// Magnitude of one frequency (Goertzel), scaled so that a full-scale sine gives 0.5.
inline double Magnitude(const std::vector<float>& x, double hz) {
  double w = 2.0 * M_PI * hz / RATE, c = 2.0 * std::cos(w), s1 = 0.0, s2 = 0.0;
  for (float v : x) {
    double s = v + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / x.size();
}

}  // namespace clip_analysis
