// A song's chart as the renderer reads it (tempo, lead-in, loop point, repeat sections of chords),
// shaped like the game's song records, and the chord table of notes above A.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// What a song file may ask for; a file past a limit is refused (it throws, naming the member and the
// value). Each is far above the shipped songs, whose largest value is in brackets.
struct SongLimits {
  static constexpr int MAX_REPEATS = 1000;              // repeats of one repeat section [2]
  static constexpr int MAX_SECTION_BEATS = 1000;        // numBeats of one section [32]
  static constexpr size_t MAX_SECTIONS = 1000;          // repeat sections of a chart [1], sections of each [4]
  static constexpr long long MAX_CHART_BEATS = 10000;   // the unrolled chart [32]; numLoopBeats too [32]
  static constexpr double MAX_OFFSET_BEATS = 1000.0;    // beats of lead-in [2]
  static constexpr double MAX_SONG_SECONDS = 300.0;     // lead-in, first pass and loop of the clip [46.4 s]
  static constexpr size_t MAX_CHORD_NOTES = 32;         // notes of one chord of the chord table [5]
  static constexpr size_t MAX_CHORDS = 10000;           // chords of the chord table [23]
  // The arrangement under "music".
  static constexpr size_t MAX_PARTS = 64;               // parts of a song [7]
  static constexpr size_t MAX_PATTERN_HITS = 256;       // hits of one bass or percussion pattern [8]
  static constexpr size_t MAX_ACCENTS = 256;            // accents of one arpeggio [4]
  static constexpr double MAX_EFFECT_BEATS = 64.0;      // echo "beats" and "crossfadeBeats" [1.5]
  static constexpr double MAX_BASE_HZ = 20000.0;        // a part's "baseHz" [880]
  static constexpr int MAX_HIT_OCTAVES = 10;            // octaves a bass hit adds or takes, either way [0]
  static constexpr double MAX_HIT_PITCH = 1000.0;       // a percussion hit's playback ratio [1]
  // What a render works out from the file, checked before any sound is made.
  static constexpr size_t MAX_SPAN_NOTES = 20000;       // notes of the loop or the first pass [240]
  static constexpr size_t MAX_DISTINCT_NOTES = 2000;    // distinct notes synthesised for one of them [51]
};

struct SongChartSection {
  std::string chord;  // a chord id of the chord table
  int numBeats = 0;
};

struct SongChartRepeatSection {
  int repeats = 1;
  std::vector<SongChartSection> chords;
};

struct SongChart {
  std::string id;          // the song's name in the playlists
  bool include = true;     // authoring flag, carried for the game's song list
  std::string set;         // the level set it belongs to; empty for none
  float bpm = 90.0f;       // beats per minute; usually 80–110
  int numLoopBeats = 0;    // beats from beat 0 to the loop point
  float offset = 0.0f;     // beats of lead-in before beat 0
  std::vector<SongChartRepeatSection> sections;

  // One chord id per beat: each repeat section `repeats` times, each section `numBeats` times.
  std::vector<std::string> UnrolledChords() const;
  // The length of UnrolledChords(), counted without overflow (a chart built in code past the int
  // range gives the largest int).
  int ChartBeats() const;
  // Seconds of the clip a song of this chart renders: its lead-in, `numLoopBeats` and `loopBeats`.
  double ClipSeconds(long long loopBeats) const;
};

// Notes are semitones above A: A 0, Bb 1, B 2, C 3, Db 4, D 5, Eb 6, E 7, F 8, Gb 9, G 10, Ab 11.
using SongChordTable = std::map<std::string, std::vector<int>>;

// "A".."Ab" as above (sharps are spelt as the flat above), or a number 0..11. Throws on anything else.
int ParseSongNote(const nlohmann::json& note);
// Reads the chart members of a song file ("id", "set", "bpm", "numLoopBeats", "offset", "sections");
// missing members keep their defaults; wrong types and values past SongLimits throw.
SongChart ParseSongChart(const nlohmann::json& j);
// {"chords": [{"id": "Cmaj7", "notes": ["C", "E", "G", "B"]}, ...]}; throws on a malformed entry
// and on a table or chord past SongLimits.
SongChordTable ParseSongChordTable(const nlohmann::json& j);

}  // namespace engine
