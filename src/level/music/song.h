// One song of the song manager: its tempo, lead-in, loop point, level set and chord chart. The
// records are read from the same song files the music is rendered from, so what is heard and the
// chords the notes are chosen from cannot drift apart.
#pragma once

#include <string>
#include <vector>

namespace engine {
struct SongChart;
}
class SongManager;

class Song {
 public:
  struct SongSection {
    std::string m_chord;  // a chord id
    int m_numBeats = 0;
  };
  struct SongRepeatSection {
    int m_repeats = 1;
    std::vector<SongSection> m_chords;
  };

  std::string m_id;  // also the song's name in the playlists
  bool m_include = true;
  std::string m_set;
  float m_bpm = 90.0f;
  int m_numLoopBeats = 0;
  float m_offset = 0.0f;
  std::vector<SongRepeatSection> m_sections;

  static Song FromChart(const engine::SongChart& chart);
  // The chart as one chord id per beat.
  std::vector<std::string> UnrolledChords() const;
  // Authoring aid: copies this song's offset into the manager when it is the current song.
  void UpdateOffset(SongManager& manager) const;
};
