// The synthesiser's time effects: a ping-pong echo and a feedback-delay-network reverb, both linear
// and time-invariant, so a song loop can fold their tails back onto its start.
#pragma once

#include <vector>

#include "engine/audio/synth_buffer.h"

namespace engine {

struct SynthEchoSettings {
  double time = 0.0;      // seconds between repeats; 0 is off; usually 0.15–0.6
  double feedback = 0.3;  // level of each repeat relative to the one before, 0..0.9
  double mix = 0.0;       // level of the echoes added to the dry sound, 0..1
  double damp = 0.3;      // high cut in the feedback, 0 (bright) .. 1 (dark)
};

struct SynthReverbSettings {
  double mix = 0.0;    // level of the reverb added to the dry sound, 0..1; 0 is off
  double size = 0.7;   // room size: reverb time 0.5 s (0) .. 4 s (1)
  double damp = 0.5;   // high cut of the tail, 0..1
  double width = 1.0;  // stereo width of the tail, 0 (mono) .. 1
};

// Adds the echoes of `buffer` to itself, in place.
void SynthApplyEcho(SynthBuffer& buffer, const SynthEchoSettings& echo);
// Adds the reverb of `buffer` to itself, in place.
void SynthApplyReverb(SynthBuffer& buffer, const SynthReverbSettings& reverb);
// The wet signal alone of a mono send, added into `output` (as long as `input` at least): songs
// keep one mono send per effect instead of a second stereo mix.
void SynthAddEcho(const SynthSamples& input, SynthBuffer& output, const SynthEchoSettings& echo);
void SynthAddReverb(const SynthSamples& input, SynthBuffer& output, const SynthReverbSettings& reverb);

}  // namespace engine
