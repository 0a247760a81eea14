// One layer of a sound, rendered into the sound's mix: its repeats, unison copies, source
// (oscillator, partials or noise), filter, drive, envelope and tremolo.
#pragma once

#include <cstdint>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth_buffer.h"

namespace engine {

struct SynthLayerContext {
  double rootHz = 440.0;  // the sound's recorded frequency; a layer's freq 0 means this
  double pitch = 1.0;     // the recipe's pitch × the note's
  double gate = -1.0;     // seconds from the sound's start to the note's release; <0: the layer's own
  bool looping = false;   // a loop: layers without a gate of their own are held to the end
  uint32_t seed = 0;      // the sound's seed; each layer, repeat and copy mixes in its index
  int layerIndex = 0;
};

// A level envelope stepped once per sample: linear attack, hold, then a 60 dB-per-`decay` fall
// (towards the sustain level for ADSR, which releases at the gate).
class SynthEnvelope {
 public:
  SynthEnvelope(const SynthEnvelopeRecipe& recipe, double gateSeconds);
  float Next() {  // inline: once per sample of every layer
    if (m_kind == SynthEnvelopeKind::Adsr && m_stage != 3 && m_gateLeft-- <= 0) m_stage = 3;
    switch (m_stage) {
      case 0:
        m_level += m_attackStep;
        if (m_level >= 1.0) {
          m_level = 1.0;
          m_stage = 1;
        }
        break;
      case 1:
        if (m_holdLeft-- <= 0) m_stage = 2;
        break;
      case 2: m_level = m_sustain + (m_level - m_sustain) * m_decayFactor; break;
      default: m_level *= m_releaseFactor; break;
    }
    return static_cast<float>(m_level);
  }

 private:
  SynthEnvelopeKind m_kind;
  double m_level = 0.0;
  double m_attackStep = 1.0;   // level added per sample while attacking
  int64_t m_holdLeft = 0;      // samples
  int64_t m_gateLeft = 0;      // samples until the release (ADSR)
  double m_sustain = 1.0;
  double m_decayFactor = 1.0;  // per sample
  double m_releaseFactor = 1.0;
  int m_stage = 0;             // 0 attack, 1 hold, 2 decay/sustain, 3 release
};

class SynthLayer {
 public:
  // Adds every repeat of `layer` into `mix`, which is as long as the sound.
  static void Render(const SynthLayerRecipe& layer, const SynthLayerContext& context, SynthBuffer& mix);
  // Seconds from the layer's start until it has rung out (−100 dB), when held for `gate` seconds.
  static double RingSeconds(const SynthLayerRecipe& layer, double gate);
};

}  // namespace engine
