// A song's chart as the renderer reads it (tempo, lead-in, loop point, repeat sections of chords),
// shaped like the game's song records, and the chord table of notes above A.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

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
  int ChartBeats() const;  // the length of UnrolledChords()
};

// Notes are semitones above A: A 0, Bb 1, B 2, C 3, Db 4, D 5, Eb 6, E 7, F 8, Gb 9, G 10, Ab 11.
using SongChordTable = std::map<std::string, std::vector<int>>;

// "A".."Ab" as above (sharps are spelt as the flat above), or a number 0..11. Throws on anything else.
int ParseSongNote(const nlohmann::json& note);
// Reads the chart members of a song file ("id", "set", "bpm", "numLoopBeats", "offset", "sections");
// missing members keep their defaults, wrong types throw.
SongChart ParseSongChart(const nlohmann::json& j);
// {"chords": [{"id": "Cmaj7", "notes": ["C", "E", "G", "B"]}, ...]}; throws on a malformed entry.
SongChordTable ParseSongChordTable(const nlohmann::json& j);

}  // namespace engine
