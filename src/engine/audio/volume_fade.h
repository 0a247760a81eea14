// The main thread's picture of a volume that the audio thread is ramping: where it started, where
// it is going and over which DSP frames, so Volume() getters can answer without asking the mixer.
#pragma once

#include <cstdint>

namespace engine {

struct VolumeFade {
  float from = 1.0f;
  float to = 1.0f;
  int64_t startFrame = 0;  // DSP frame the fade began on
  int64_t frames = 0;      // length in DSP frames; 0 = already at `to`

  static VolumeFade Constant(float value) { return {value, value, 0, 0}; }

  float At(int64_t dspFrame) const {
    if (frames <= 0 || dspFrame >= startFrame + frames) return to;
    if (dspFrame <= startFrame) return from;
    const double t = static_cast<double>(dspFrame - startFrame) / static_cast<double>(frames);
    return static_cast<float>(from + (to - from) * t);
  }
  int64_t RemainingFrames(int64_t dspFrame) const {
    const int64_t end = startFrame + frames;
    return dspFrame >= end ? 0 : end - (dspFrame > startFrame ? dspFrame : startFrame);
  }
};

}  // namespace engine
