// The synthesiser's recipes (layers of oscillators, partials or noise, with envelopes, filters,
// sweeps and effects) and sound groups of variations, read from JSON with defaults.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/synth_dsp.h"
#include "engine/audio/synth_effects.h"

namespace engine {

// What a recipe may ask for; a recipe past a limit is refused (it throws, naming the member and the
// value). Each is far above the shipped recipes, whose largest value is in brackets.
struct SoundRecipeLimits {
  static constexpr size_t MAX_LAYERS = 64;          // layers of one recipe [6]
  static constexpr size_t MAX_PARTIALS = 64;        // partials of one layer [5]
  static constexpr size_t MAX_VARIATIONS = 64;      // variations of one sound group [3]
  static constexpr int MAX_VOICES = 256;            // copies, repeats and partials of all layers, summed [15]
  static constexpr double MAX_SECONDS = 600.0;      // every time member: delays, lengths, envelopes, sweeps [5.2]
  static constexpr double MAX_HZ = 100000.0;        // freq, rootHz and filter cutoff [7500]
  static constexpr double MAX_RATE_HZ = 10000.0;    // dust density, LFO, vibrato and tremolo rates [600]
  static constexpr double MAX_RATIO = 1000.0;       // pitch, frequency and sweep ratios, repeat steps [9.9]
  static constexpr double MAX_AMOUNT = 10000.0;     // gains, depths, detunes, drive, Q, FM index, octaves [45]
};

enum class SynthLayerKind { Oscillator, Partials, Noise };
// Soft shapes are short additive series (eight harmonics), rounder than the band-limited edges.
enum class SynthWave { Sine, Triangle, Saw, Square, SoftSaw, SoftSquare };
enum class SynthEnvelopeKind { Adsr, Exponential };
// Crossfade suits continuous textures (noise, drones); wrap adds what rings past the loop end onto
// its start, which suits rhythmic loops that begin from silence (heartbeats).
enum class SynthLoopMode { Crossfade, Wrap };

struct SynthEnvelopeRecipe {
  SynthEnvelopeKind kind = SynthEnvelopeKind::Adsr;
  double attack = 0.005;  // seconds from silence to full level (linear); 0 starts at full level
  double hold = 0.0;      // seconds at full level before the decay
  double decay = 0.3;     // seconds to fall 60 dB (ADSR: towards the sustain level)
  double sustain = 1.0;   // ADSR: level held while the gate is open, 0..1
  double release = 0.2;   // ADSR: seconds to fall 60 dB once the gate closes
};

struct SynthFilterRecipe {
  SynthFilterKind kind = SynthFilterKind::None;
  double cutoff = 2000.0;    // Hz for the sound as recorded (centre for a band pass); usually 80–12000
  double q = 0.707;          // resonance; 0.5 is soft, 0.707 flat, 4 and more rings
  int slope = 12;            // dB per octave: 12 or 24
  double keyTrack = 1.0;     // 1: the cutoff moves with the note's transposition; 0: it stays put
  double envAmount = 0.0;    // octaves added to the cutoff at the envelope's peak (negative closes it)
  double envAttack = 0.001;  // seconds
  double envDecay = 0.3;     // seconds for the envelope to fall 60 dB
  double lfoRate = 0.0;      // Hz of a slow sweep of the cutoff (wind, waves); 0 is off
  double lfoDepth = 0.0;     // octaves either side of the cutoff
};

struct SynthSweepRecipe {
  double from = 1.0;   // pitch ratio at the start of the layer
  double to = 1.0;     // pitch ratio it settles at
  double time = 0.0;   // seconds; 0 is no sweep
  bool glide = false;  // true: an even glide in octaves over `time`; false: fast start, slow settle
};

struct SynthModRecipe {
  double rate = 0.0;   // Hz; 0 is off
  double depth = 0.0;  // vibrato: cents either side; tremolo: 0..1 of the level
  double delay = 0.0;  // seconds before it fades in (over the same time again)
};

struct SynthUnisonRecipe {
  int voices = 1;        // copies of the layer, 1..9
  double detune = 0.0;   // cents between the lowest and the highest copy (a chorus for pads)
  double spread = 0.0;   // stereo width of the copies, 0 (centre) .. 1 (hard left to hard right)
};

struct SynthFmRecipe {
  double ratio = 0.0;   // modulator frequency / carrier frequency; 0 is off (sine oscillators only)
  double index = 0.0;   // modulation index at the start; 1–3 gives bells and electric pianos
  double decay = 0.0;   // seconds for the index to fall 60 dB; 0 keeps it
};

struct SynthPartialRecipe {
  double ratio = 1.0;   // frequency / the layer's frequency (1, 2, 2.76, 5.4 ... for bells)
  double amp = 1.0;     // relative level
  double decay = 0.0;   // seconds to fall 60 dB; 0 leaves it to the layer's envelope
  double detune = 0.0;  // cents, for beating pairs
};

struct SynthRepeatRecipe {
  int count = 1;           // times the layer plays (ticks, pops, heartbeats), 1..64
  double interval = 0.1;   // seconds between starts
  double gainStep = 1.0;   // level of each repeat relative to the one before
  double pitchStep = 1.0;  // pitch of each repeat relative to the one before
  double jitter = 0.0;     // seconds of seeded random offset added to each start (after the first)
};

struct SynthLayerRecipe {
  SynthLayerKind kind = SynthLayerKind::Oscillator;
  SynthWave wave = SynthWave::Sine;
  double pulseWidth = 0.5;  // square: fraction of the cycle that is high
  double freq = 0.0;        // Hz; 0 takes the sound's rootHz
  double ratio = 1.0;       // multiplies freq (octaves and fifths above the root)
  double gain = 1.0;        // linear level of the layer in the mix
  double delay = 0.0;       // seconds from the start of the sound
  double length = 0.0;      // seconds the layer sounds; 0 runs to the end of the sound
  double gate = -1.0;       // ADSR: seconds from the layer's start to its release; <0: length − release
                            // (but never before the attack and hold are over)
  double pan = 0.0;         // −1 left .. 1 right
  double drive = 0.0;       // soft saturation after the filter; 0 is clean, 1–4 warm to fuzzy
  bool randomPhase = false; // oscillators: start at a seeded random phase (always so in unison)
  SynthNoiseColour noise = SynthNoiseColour::White;
  double density = 30.0;    // dust noise: clicks per second
  std::vector<SynthPartialRecipe> partials;
  SynthEnvelopeRecipe envelope;
  SynthFilterRecipe filter;
  SynthSweepRecipe sweep;
  SynthModRecipe vibrato;
  SynthModRecipe tremolo;
  SynthUnisonRecipe unison;
  SynthFmRecipe fm;
  SynthRepeatRecipe repeat;
};

struct SoundRecipe {
  double duration = 1.0;     // seconds of the clip (a loop's length); 0.01..60
  double gain = 0.8;         // peak level once normalised (or the plain gain when not), 0..1
  bool normalize = true;     // scale so the peak is `gain`
  double rootHz = 440.0;     // the frequency a pitched sound is recorded at (an A: 110, 220, 440)
  double pitch = 1.0;        // transposes everything (variations of one recipe)
  int seed = 0;              // added to the name's hash (variations that differ only in noise)
  bool stereo = false;       // keep two channels even when every layer is centred
  bool loop = false;         // the clip carries a loop region
  double loopStart = 0.0;    // seconds; the loop runs from here to the end of the clip
  double loopCrossfade = 0.25;  // seconds of crossfade at the loop seam
  SynthLoopMode loopMode = SynthLoopMode::Crossfade;
  double fadeOut = 0.005;    // seconds faded out at the end of a one-shot, so it ends without a click
  SynthEchoSettings echo;
  SynthReverbSettings reverb;
  std::vector<SynthLayerRecipe> layers;

  // True when some layer or effect puts sound off the centre.
  bool IsStereo() const;
  // Sources run at once at most: each layer's repeats times its unison copies (or partials).
  int Voices() const;
};

// Reads one recipe. Throws std::exception with a readable message on a member of the wrong type,
// an unknown kind name, no layers, a length outside 0.01..60 s, or a value past SoundRecipeLimits.
SoundRecipe ParseSoundRecipe(const nlohmann::json& j);
// The variations of a sound group: a plain recipe gives one; {"variations": [ {...}, ... ], ...}
// gives one per entry, each being the rest of the object merge-patched with that entry; at most
// SoundRecipeLimits::MAX_VARIATIONS of them.
std::vector<SoundRecipe> ParseSoundGroup(const nlohmann::json& j);

}  // namespace engine
