// Renders a song's music from its chart into one stereo clip, beat 0 exactly `offset` beats in
// and a seamless loop from the loop point to the end.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/song_renderer_arrangement.h"
#include "engine/audio/sound_recipe.h"

namespace engine {

// Where the beats of a song fall in its clip. Every frame is rounded from the exact time of its
// beat, so nothing drifts: beat b is at round((offset + b) × 60 / bpm × 48000).
struct SongTiming {
  double bpm = 90.0;
  double offsetBeats = 0.0;
  int numLoopBeats = 0;  // chart beats from beat 0 to the loop point
  int loopBeats = 0;     // chart beats from the loop point to the end of the clip

  double SecondsPerBeat() const { return 60.0 / bpm; }
  int64_t BeatFrame(double beat) const;  // frame of chart beat `beat`
  int64_t Beat0Frame() const { return BeatFrame(0.0); }
  int64_t LoopStartFrame() const { return BeatFrame(numLoopBeats); }
  int64_t LoopEndFrame() const { return BeatFrame(numLoopBeats + loopBeats); }  // = the clip's length
};

// Pads, bass, arpeggio and light percussion play the chord of each beat, with echo and reverb.
class SongRenderer {
 public:
  using InstrumentTable = std::map<std::string, SoundRecipe>;  // recipe name → recipe
  // Voices (layer copies, repeats and partials) times frames synthesised for one render at most;
  // the shipped songs need 1e8 at most (Dreamscape).
  static constexpr double MAX_SYNTH_WORK = 2e9;
  static constexpr double SILENT_SECONDS = 8.0;  // a silent stand-in whose song has no sane length

  static SongTiming Timing(const SongDefinition& song);
  // The clip, stereo int16 at 48 kHz, named after the song. The loop [LoopStartFrame, end) is
  // periodic: what rings past its end is folded onto its start, and the first pass crossfades
  // into the loop's last moments, so both the jump back and the first arrival are seamless.
  // Unknown chords log and leave their beats silent; a part whose instrument is missing logs and
  // stays silent. A chart without beats logs and gives one silent beat. Distinct notes are
  // synthesised on `threads` threads (0: one per core, at most 8); the samples do not depend on it.
  // Throws std::length_error, naming the song and the count, for a song past SongLimits or
  // MAX_SYNTH_WORK (songs built in code are checked as files are), before any sound is made.
  static AudioClip Render(const SongDefinition& song, const SongChordTable& chords, const InstrumentTable& instruments,
                          int threads = 0);
  // What plays in place of a song that cannot be rendered: silence as long as the song, with its
  // loop region, when its tempo and length are within SongLimits; else SILENT_SECONDS, looping whole.
  static AudioClip Silence(const SongDefinition& song);
};

}  // namespace engine
