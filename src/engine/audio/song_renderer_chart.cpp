// Unrolling charts and reading charts, notes and chord tables.
#include "engine/audio/song_renderer_chart.h"

#include <array>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/json_member.h"

namespace engine {
namespace {

using nlohmann::json;

// Reads charts and chord tables from JSON and lays a chart out beat by beat. ParseSongChart
// gathers its sections through ReadRepeatSection, while ParseSongChordTable turns notes into
// semitones through ParseSongNote. A name's index in NOTE_NAMES is its semitone number, so the
// order of that array must not change. UnrolledChords and ChartBeats walk the same sections and
// have to treat repeats and negative counts alike.
constexpr std::array<const char*, 12> NOTE_NAMES = {"A", "Bb", "B", "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab"};

template <typename T>
void Read(const json& j, const char* key, T& field) {
  ReadJsonMember(j, key, field);
}

// A section without "chords" is accepted and adds no beats.
SongChartRepeatSection ReadRepeatSection(const json& j) {
  if (!j.is_object()) throw std::runtime_error("each repeat section must be an object");
  SongChartRepeatSection section;
  Read(j, "repeats", section.repeats);
  auto chords = j.find("chords");
  if (chords == j.end()) return section;
  if (!chords->is_array()) throw std::runtime_error("member \"chords\" must be an array");
  for (const json& c : *chords) {
    if (!c.is_object()) throw std::runtime_error("each section must be an object");
    SongChartSection s;
    Read(c, "chord", s.chord);
    Read(c, "numBeats", s.numBeats);
    section.chords.push_back(s);
  }
  return section;
}

}  // namespace

// Two repeats of A for 2 beats and B for 1 give A A B A A B. Negative beat counts are raised to 0,
// because insert takes an unsigned count and would see a huge number.
std::vector<std::string> SongChart::UnrolledChords() const {
  std::vector<std::string> beats;
  for (const SongChartRepeatSection& section : sections)
    for (int r = 0; r < section.repeats; ++r)
      for (const SongChartSection& s : section.chords) beats.insert(beats.end(), std::max(0, s.numBeats), s.chord);
  return beats;
}

// Multiplies instead of building the list: (2 + 1) beats × 2 repeats = 6. Both limits at 0 mirror
// UnrolledChords, where a negative repeat count runs no pass.
int SongChart::ChartBeats() const {
  int beats = 0;
  for (const SongChartRepeatSection& section : sections) {
    int pass = 0;
    for (const SongChartSection& s : section.chords) pass += std::max(0, s.numBeats);
    beats += std::max(0, section.repeats) * pass;
  }
  return beats;
}

// Only JSON integers count as numbers, so 3 is C but 3.0 throws. Names are matched exactly,
// including case.
int ParseSongNote(const json& note) {
  if (note.is_number_integer()) {
    int n = note.get<int>();
    if (n < 0 || n > 11) throw std::runtime_error("note " + std::to_string(n) + " is outside 0..11");
    return n;
  }
  if (!note.is_string()) throw std::runtime_error("a note must be a name or a number");
  std::string name = note.get<std::string>();
  for (size_t i = 0; i < NOTE_NAMES.size(); ++i)
    if (name == NOTE_NAMES[i]) return static_cast<int>(i);
  throw std::runtime_error("unknown note \"" + name + "\"");
}

SongChart ParseSongChart(const json& j) {
  if (!j.is_object()) throw std::runtime_error("a song must be a JSON object");
  SongChart chart;
  Read(j, "id", chart.id);
  Read(j, "include", chart.include);
  Read(j, "set", chart.set);
  Read(j, "bpm", chart.bpm);
  Read(j, "numLoopBeats", chart.numLoopBeats);
  Read(j, "offset", chart.offset);
  // Both ends are allowed. The negated form also rejects NaN, which would pass a test for being
  // below 20 or above 300.
  if (!(chart.bpm >= 20.0f && chart.bpm <= 300.0f)) throw std::runtime_error("member \"bpm\" must be 20..300");
  if (chart.offset < 0.0f || chart.numLoopBeats < 0) throw std::runtime_error("offset and numLoopBeats must not be negative");
  auto sections = j.find("sections");
  if (sections != j.end()) {
    if (!sections->is_array()) throw std::runtime_error("member \"sections\" must be an array");
    for (const json& s : *sections) chart.sections.push_back(ReadRepeatSection(s));
  }
  return chart;
}

SongChordTable ParseSongChordTable(const json& j) {
  SongChordTable table;
  auto chords = j.is_object() ? j.find("chords") : j.end();
  if (!j.is_object() || chords == j.end() || !chords->is_array())
    throw std::runtime_error("a chord table needs a \"chords\" array");
  for (const json& c : *chords) {
    // The contains checks must come first, because indexing a const json object with an absent key
    // is undefined.
    if (!c.is_object() || !c.contains("id") || !c.contains("notes") || !c["notes"].is_array())
      throw std::runtime_error("each chord needs an \"id\" and a \"notes\" array");
    std::vector<int> notes;
    for (const json& n : c["notes"]) notes.push_back(ParseSongNote(n));
    // A repeated id replaces the earlier chord, and an empty "notes" array is stored as a chord
    // without notes.
    table[c["id"].get<std::string>()] = notes;
  }
  return table;
}

}  // namespace engine
