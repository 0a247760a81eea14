/*
 * Turns a parsed song chart into a Song record and flattens its nested repeats into the per-beat
 * chord list that SongManager indexes by beat number. It also passes a song's offset on to the
 * manager, but only while that song is current.
 */
#include "level/music/song.h"

#include "engine/audio/song_renderer_chart.h"
#include "engine/core/log.h"
#include "level/music/song_manager.h"

Song Song::FromChart(const engine::SongChart& chart) {
  Song song;
  song.m_id = chart.id;
  song.m_include = chart.include;
  song.m_set = chart.set;
  song.m_bpm = chart.bpm;
  song.m_numLoopBeats = chart.numLoopBeats;
  song.m_offset = chart.offset;
  for (const engine::SongChartRepeatSection& repeat : chart.sections) {
    SongRepeatSection section{repeat.repeats, {}};
    for (const engine::SongChartSection& s : repeat.chords) section.m_chords.push_back({s.chord, s.numBeats});
    song.m_sections.push_back(std::move(section));
  }
  return song;
}

// A section repeated twice, with chord X for 2 beats and Y for 1, gives X X Y X X Y. Zero repeats
// or zero beats add nothing.
std::vector<std::string> Song::UnrolledChords() const {
  std::vector<std::string> chords;
  for (const SongRepeatSection& repeat : m_sections)
    for (int r = 0; r < repeat.m_repeats; ++r)
      for (const SongSection& section : repeat.m_chords)
        for (int b = 0; b < section.m_numBeats; ++b) chords.push_back(section.m_chord);
  return chords;
}

void Song::UpdateOffset(SongManager& manager) const {
  const Song* current = manager.CurrentSong();
  if (!current || current->m_id != m_id) {
    engine::Log::Error("Trying to edit offset of wrong song.");
    return;
  }
  manager.UpdateOffset(m_offset);
}
