// How a song is played over its chart: its parts (pads, arpeggio, bass, percussion), their
// instruments, places and entries, and the song's echo and reverb.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/song_renderer_chart.h"
#include "engine/audio/synth_effects.h"

namespace engine {

enum class SongPartRole {
  Pad,   // the chord's notes held for each run of the same chord
  Arp,   // chord tones one after another, a step apart, over some octaves
  Bass,  // a pattern of chord tones (the root unless told) in a low register
  Perc,  // a pattern of unpitched hits; silent under beats whose chord is unknown, like the rest
};

// One hit of a bass or percussion pattern.
struct SongPartHit {
  double at = 0.0;     // beats from the pattern's start
  double beats = 1.0;  // length held, beats
  int tone = 0;        // bass: index into the chord's notes (0 is the root)
  int octave = 0;      // bass: octaves added
  double pitch = 1.0;  // percussion: playback ratio of the instrument
  double gain = 1.0;
};

struct SongPart {
  SongPartRole role = SongPartRole::Pad;
  std::string instrument;   // a recipe under "Audio/Instruments/"
  double gain = 0.5;        // linear level in the mix
  double baseHz = 0.0;      // the A the notes count up from; 0: pad 220, arp 440, bass 110
  std::string chord;        // when set, this part always plays this chord (beatless layers)
  int enterBeat = 0;        // chart beat it enters at during the first pass; the loop has every part
  double pan = 0.0;         // −1 left .. 1 right
  double spread = 0.4;      // how far its notes fan out across the stereo field, 0..1
  double reverbSend = 0.3;  // 0..1 of the part into the reverb
  double echoSend = 0.0;    // 0..1 of the part into the echo
  // Pad.
  bool rootBelow = false;   // adds the root an octave under the chord
  int maxHoldBeats = 8;     // a long run of one chord is struck again after this many beats
  double overlapBeats = 0.25;  // each held chord lasts this much longer, into the next
  // Arp.
  double step = 0.5;        // beats between notes
  std::string order = "up"; // "up", "down", "upDown" or "random"
  int octaves = 2;          // octaves of chord tones climbed
  double gateBeats = 0.5;   // beats each note is held
  double restChance = 0.0;  // 0..1: seeded chance that a step is left out
  std::vector<double> accents;  // levels cycled step by step; empty is all 1
  // Bass and percussion.
  std::vector<SongPartHit> pattern;
  double patternBeats = 4.0;  // the pattern repeats every this many beats from beat 0
};

struct SongArrangement {
  std::vector<SongPart> parts;
  double gain = 0.7;            // the loop's peak level at most; the first pass is scaled alike
  double loudness = 0.12;       // the loop's RMS level at most, so the songs sit at one level
  int loopBeats = 0;            // beats from the loop point to the end of the clip; 0: the chart's length
  double swing = 0.0;           // 0..0.5: off-beat eighths are late by this fraction of an eighth
  double crossfadeBeats = 1.0;  // beats over which the first pass fades into the loop's last moments
  double tailSeconds = 5.0;     // ringing (notes, echo, reverb) folded from past the loop's end onto its start;
                                // at least what the echo and the reverb need, at most the loop's length
  double echoBeats = 0.75;      // beats between echoes
  SynthEchoSettings echo{0.0, 0.35, 1.0, 0.35};  // time is set from echoBeats
  SynthReverbSettings reverb{1.0, 0.75, 0.5, 1.0};
};

// A song file: its chart at the top level, this arrangement under "music".
struct SongDefinition {
  SongChart chart;
  SongArrangement arrangement;

  int LoopBeats() const { return arrangement.loopBeats > 0 ? arrangement.loopBeats : chart.ChartBeats(); }
};

// Reads a song file: the chart at the top level, the arrangement under "music". Throws on a
// member of the wrong type or an unknown role or order.
SongDefinition ParseSongDefinition(const nlohmann::json& j);

}  // namespace engine
