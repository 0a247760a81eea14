// The running sound of one copy of a layer — an oscillator (plain or FM), a set of partials, or a
// noise generator — which keeps its phases between blocks so a layer is rendered a block at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth_dsp.h"

namespace engine {

// Where a copy adds its samples: one channel, or two with pan gains.
struct SynthSourceOut {
  float* left = nullptr;
  float* right = nullptr;  // null: mono
  float gainLeft = 1.0f, gainRight = 0.0f;
  void Add(int i, float v) const {
    left[i] += v * gainLeft;
    if (right) right[i] += v * gainRight;
  }
};

class SynthSource {
 public:
  // `hz`: the copy's frequency with every ratio, transposition and detune applied; `seed` picks
  // its start phase (copies of a chorus, or when the layer asks) and its noise.
  SynthSource(const SynthLayerRecipe& layer, double hz, uint32_t seed);
  // Adds `frames` samples; `bend` holds a frequency factor per sample, or is null when steady.
  void Render(const float* bend, const SynthSourceOut& out, int frames);

 private:
  struct Partial {
    double step = 0.0;    // cycles per sample
    double phase = 0.0;
    double amp = 0.0;
    double factor = 1.0;  // level kept per sample
  };

  void RenderOscillator(const float* bend, const SynthSourceOut& out, int frames);
  void RenderFm(const float* bend, const SynthSourceOut& out, int frames);
  void RenderPartials(const float* bend, const SynthSourceOut& out, int frames);

  const SynthLayerRecipe& m_layer;
  double m_step = 0.0;   // cycles per sample
  double m_phase = 0.0;  // cycles
  double m_modPhase = 0.0;
  double m_index = 0.0;  // FM phase deviation, cycles
  double m_indexFactor = 1.0;
  std::vector<Partial> m_partials;
  SynthNoise m_noise;
};

}  // namespace engine
