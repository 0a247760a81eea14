// The notes a song's parts play over a span of its chart, worked out from the chord under each
// beat: held chords for pads, climbing chord tones for the arpeggio, patterns for bass and drums.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/song_renderer_arrangement.h"

namespace engine {

struct SongNoteEvent {
  int part = 0;        // index into the arrangement's parts
  double beat = 0.0;   // chart beat it starts on (beat 0 falls `offset` beats into the clip)
  double beats = 1.0;  // beats held
  double hz = 0.0;     // pitched notes: frequency; 0 for percussion
  double pitch = 1.0;  // percussion: playback ratio of its instrument
  float gain = 1.0f;
  float pan = 0.0f;
};

class SongScore {
 public:
  SongScore(const SongDefinition& song, const SongChordTable& chords);

  // Every note starting in [beginBeat, endBeat) (whole beats), none held past endBeat. Throws
  // std::length_error naming the song past SongLimits::MAX_SPAN_NOTES notes.
  std::vector<SongNoteEvent> Events(int beginBeat, int endBeat) const;
  // The notes of the chord under a chart beat (wrapping round the chart), or null for an unknown
  // id, which logs "Couldn't find chord: " + id once per score.
  const std::vector<int>* ChordAt(int beat) const;

 private:
  const std::vector<int>* Lookup(const std::string& id) const;
  const std::vector<int>* PartChord(const SongPart& part, int beat) const;
  bool Plays(const SongPart& part, double beat) const;
  double Swung(double beat) const;
  void AddPad(int index, int begin, int end, std::vector<SongNoteEvent>& out) const;
  void AddArp(int index, int begin, int end, std::vector<SongNoteEvent>& out) const;
  void AddPattern(int index, int begin, int end, std::vector<SongNoteEvent>& out) const;

  const SongDefinition& m_song;
  const SongChordTable& m_chords;
  std::vector<std::string> m_beats;  // the unrolled chart
  uint32_t m_seed = 0;
  mutable std::set<std::string> m_reported;
};

}  // namespace engine
