// Unrolling charts and reading charts, notes and chord tables.
#include "engine/audio/song_renderer_chart.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/json_member.h"

namespace engine {
namespace {

using nlohmann::json;

// Turns parsed JSON into charts and chord tables, and expands a chart into one chord id per beat.
// ParseSongChart reads the members, checks them against SongLimits, then sizes the whole song by
// arithmetic through CountBeats and ClipSeconds, so an oversized chart is refused before
// UnrolledChords would build its list. Bad input throws, so a half-read chart or table is never
// returned. A note's number is its index in the array below, so the order of the names must not
// change.
constexpr std::array<const char*, 12> NOTE_NAMES = {"A", "Bb", "B", "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab"};

template <typename T>
void Read(const json& j, const char* key, T& field) {
  ReadJsonMember(j, key, field);
}

template <typename T>
void Read(const json& j, const char* key, T& field, double low, double high) {
  ReadJsonMember(j, key, field, low, high);
}

std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

void CheckCount(const json& array, const char* what, size_t limit) {
  if (array.size() > limit)
    throw std::runtime_error(std::string(what) + ": " + std::to_string(array.size()) + " entries, more than " +
                             std::to_string(limit));
}

SongChartRepeatSection ReadRepeatSection(const json& j) {
  if (!j.is_object()) throw std::runtime_error("each repeat section must be an object");
  SongChartRepeatSection section;
  // The lower bound is only that of int: zero and negative repeats are accepted and later count as
  // no beats. The same goes for numBeats below.
  Read(j, "repeats", section.repeats, INT_MIN, SongLimits::MAX_REPEATS);
  auto chords = j.find("chords");
  // A section without chords is valid; it adds no beats, whatever its repeats.
  if (chords == j.end()) return section;
  if (!chords->is_array()) throw std::runtime_error("member \"chords\" must be an array");
  CheckCount(*chords, "member \"chords\"", SongLimits::MAX_SECTIONS);
  for (const json& c : *chords) {
    if (!c.is_object()) throw std::runtime_error("each section must be an object");
    SongChartSection s;
    Read(c, "chord", s.chord);
    Read(c, "numBeats", s.numBeats, INT_MIN, SongLimits::MAX_SECTION_BEATS);
    section.chords.push_back(s);
  }
  return section;
}

// Sums one pass of each repeat section and multiplies by its repeats: chords of 4, 4 and 8 beats
// repeated twice give 2 * 16 = 32. Negative counts are taken as 0.
long long CountBeats(const std::vector<SongChartRepeatSection>& sections) {
  // Capped at the largest int as it goes, so a chart built in code with any values cannot overflow.
  constexpr long long CAP = static_cast<long long>(INT_MAX);
  long long beats = 0;
  for (const SongChartRepeatSection& section : sections) {
    long long pass = 0;
    for (const SongChartSection& s : section.chords) pass = std::min(CAP, pass + std::max(0, s.numBeats));
    long long repeats = std::max(0, section.repeats);
    // Dividing the room left avoids a product that might overflow. The test on pass also keeps an
    // empty section from dividing by zero.
    if (pass > 0 && repeats > (CAP - beats) / pass) return CAP;
    beats += repeats * pass;
  }
  return beats;
}

}  // namespace

// Repeats of 2 over C for 2 beats and G for 1 give C C G C C G. The clamps match those in
// CountBeats, so the reserved size fits the result for charts within the int range.
std::vector<std::string> SongChart::UnrolledChords() const {
  std::vector<std::string> beats;
  beats.reserve(static_cast<size_t>(ChartBeats()));
  for (const SongChartRepeatSection& section : sections)
    for (int r = 0; r < section.repeats; ++r)
      for (const SongChartSection& s : section.chords) beats.insert(beats.end(), std::max(0, s.numBeats), s.chord);
  return beats;
}

int SongChart::ChartBeats() const { return static_cast<int>(CountBeats(sections)); }

// An offset of 2, a loop point at 32 and 32 loop beats at 90 bpm give 66 * 60 / 90 = 44 seconds.
// The tempo must not be zero; ParseSongChart ensures that for charts read from JSON.
double SongChart::ClipSeconds(long long loopBeats) const {
  return (static_cast<double>(offset) + static_cast<double>(numLoopBeats) + static_cast<double>(loopBeats)) * 60.0 /
         static_cast<double>(bpm);
}

int ParseSongNote(const json& note) {
  if (note.is_number_integer()) {
    // The range is checked in the value's own 64-bit type before narrowing: 4294967296 cut to an
    // int first could pass as 0.
    if (note.is_number_unsigned() ? note.get<uint64_t>() > 11u : (note.get<int64_t>() < 0 || note.get<int64_t>() > 11))
      throw std::runtime_error("note " + note.dump() + " is outside 0..11");
    return note.get<int>();
  }
  if (!note.is_string()) throw std::runtime_error("a note must be a name or a number");
  std::string name = note.get<std::string>();
  // The match is exact and case-sensitive: "Db" gives 4, while "db" and "C#" fall through to the
  // throw.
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
  // Written as a negated range so that NaN fails too. It also keeps the tempo away from zero
  // before ClipSeconds divides by it.
  if (!(chart.bpm >= 20.0f && chart.bpm <= 300.0f)) throw std::runtime_error("member \"bpm\" must be 20..300");
  if (chart.offset < 0.0f || chart.numLoopBeats < 0) throw std::runtime_error("offset and numLoopBeats must not be negative");
  if (chart.offset > SongLimits::MAX_OFFSET_BEATS)
    throw std::runtime_error("member \"offset\" is " + Num(chart.offset) + " beats, more than " +
                             Num(SongLimits::MAX_OFFSET_BEATS));
  if (chart.numLoopBeats > SongLimits::MAX_CHART_BEATS)
    throw std::runtime_error("member \"numLoopBeats\" is " + std::to_string(chart.numLoopBeats) + ", more than " +
                             std::to_string(SongLimits::MAX_CHART_BEATS));
  auto sections = j.find("sections");
  if (sections != j.end()) {
    if (!sections->is_array()) throw std::runtime_error("member \"sections\" must be an array");
    CheckCount(*sections, "member \"sections\"", SongLimits::MAX_SECTIONS);
    for (const json& s : *sections) chart.sections.push_back(ReadRepeatSection(s));
  }
  // Counted rather than unrolled: limits on single sections still allow products far too large to
  // build as a list.
  const long long beats = CountBeats(chart.sections);
  if (beats > SongLimits::MAX_CHART_BEATS)
    throw std::runtime_error("the chart unrolls to " + std::to_string(beats) + " beats, more than " +
                             std::to_string(SongLimits::MAX_CHART_BEATS));
  const double seconds = chart.ClipSeconds(beats);
  // The length can be the tighter limit: at 20 bpm, 300 seconds hold only 100 beats, well under
  // MAX_CHART_BEATS.
  if (!(seconds <= SongLimits::MAX_SONG_SECONDS))
    throw std::runtime_error("the song lasts " + Num(seconds) + " s, more than " +
                             Num(SongLimits::MAX_SONG_SECONDS) + " s");
  return chart;
}

SongChordTable ParseSongChordTable(const json& j) {
  SongChordTable table;
  auto chords = j.is_object() ? j.find("chords") : j.end();
  if (!j.is_object() || chords == j.end() || !chords->is_array())
    throw std::runtime_error("a chord table needs a \"chords\" array");
  CheckCount(*chords, "member \"chords\"", SongLimits::MAX_CHORDS);
  for (const json& c : *chords) {
    if (!c.is_object() || !c.contains("id") || !c.contains("notes") || !c["notes"].is_array() || !c["id"].is_string())
      throw std::runtime_error("each chord needs a string \"id\" and a \"notes\" array");
    CheckCount(c["notes"], "the notes of a chord", SongLimits::MAX_CHORD_NOTES);
    // The notes keep the file's order, which matters later: AddPad takes the first one as the
    // root.
    std::vector<int> notes;
    for (const json& n : c["notes"]) notes.push_back(ParseSongNote(n));
    // A repeated id replaces the earlier chord. An empty list of notes is accepted here, but
    // SongScore::Lookup treats it as an unknown chord.
    table[c["id"].get<std::string>()] = notes;
  }
  return table;
}

}  // namespace engine
