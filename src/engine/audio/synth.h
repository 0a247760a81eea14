// The synthesiser: turns a sound recipe into samples, the same samples for the same recipe and
// seed on every run.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth_buffer.h"

namespace engine {

// One rendering of a recipe: as recorded (the sound bank) or as a held note of an instrument (songs).
struct SynthNote {
  double pitch = 1.0;    // ratio on top of the recipe's own pitch; 2^(n/12) for n semitones up
  double gate = -1.0;    // seconds the note is held before its ADSR layers release; <0: the recipe's own
  double length = -1.0;  // seconds of output; <0: the recipe's duration, or with a gate, until it rang out
  uint32_t seed = 0;     // usually SynthHash of the recipe's name
};

class Synth {
 public:
  // The finished float frames: looped (a note with a gate never loops), faded and levelled.
  static SynthBuffer Render(const SoundRecipe& recipe, const SynthNote& note);
  // The clip of a recipe as recorded, mono unless the recipe puts sound off the centre, with the
  // loop region [loopStart, end) when the recipe loops.
  static AudioClip RenderClip(const SoundRecipe& recipe, const std::string& name, uint32_t seed);
  // Seconds until a note held for `gate` seconds has rung out, at most 30.
  static double NoteLength(const SoundRecipe& recipe, double gate);
  // The loop region of a looping recipe, in frames: [start, end) with end the clip's length.
  static int64_t LoopStartFrame(const SoundRecipe& recipe);
  static int64_t LengthFrames(const SoundRecipe& recipe);
};

}  // namespace engine
