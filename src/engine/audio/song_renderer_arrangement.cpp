// Reading the arrangement of a song file.
#include "engine/audio/song_renderer_arrangement.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/json_member.h"

namespace engine {
namespace {

using nlohmann::json;

// For members with no range at the call; where a limit matters, the caller clamps or checks the
// field after reading.
template <typename T>
void Read(const json& j, const char* key, T& field) {
  ReadJsonMember(j, key, field);
}

// The bounds are doubles even when the field is an int, as with `octave` and `loopBeats`.
template <typename T>
void Read(const json& j, const char* key, T& field, double low, double high) {
  ReadJsonMember(j, key, field, low, high);
}

// An array of exactly `limit` entries passes. Callers run this before converting any element, so
// an oversized array is refused before its entries are parsed.
void CheckCount(const json& array, const char* what, size_t limit) {
  if (array.size() > limit)
    throw std::runtime_error(std::string(what) + ": " + std::to_string(array.size()) + " entries, more than " +
                             std::to_string(limit));
}

SongPartRole ReadRole(const json& j) {
  std::string role = "pad";
  Read(j, "role", role);
  if (role == "pad") return SongPartRole::Pad;
  if (role == "arp") return SongPartRole::Arp;
  if (role == "bass") return SongPartRole::Bass;
  if (role == "perc") return SongPartRole::Perc;
  throw std::runtime_error("unknown part role \"" + role + "\"");
}

// Hits keep the file's order, and a part without a pattern gets an empty list.
std::vector<SongPartHit> ReadPattern(const json& j) {
  std::vector<SongPartHit> hits;
  auto it = j.find("pattern");
  if (it == j.end()) return hits;
  if (!it->is_array()) throw std::runtime_error("member \"pattern\" must be an array");
  CheckCount(*it, "member \"pattern\"", SongLimits::MAX_PATTERN_HITS);
  for (const json& h : *it) {
    SongPartHit hit;
    // A bare number is short for a hit at that beat: [0, 2.5] gives two hits that keep the
    // defaults of one beat held, tone 0 and gain 1.
    if (h.is_number()) {
      hit.at = AssetNumber<double>(h, "a pattern hit");
    } else if (h.is_object()) {
      Read(h, "at", hit.at);
      Read(h, "beats", hit.beats);
      Read(h, "tone", hit.tone);
      Read(h, "octave", hit.octave, -SongLimits::MAX_HIT_OCTAVES, SongLimits::MAX_HIT_OCTAVES);
      Read(h, "pitch", hit.pitch, 0.0, SongLimits::MAX_HIT_PITCH);
      Read(h, "gain", hit.gain);
    } else {
      throw std::runtime_error("a pattern hit must be a beat or an object");
    }
    hits.push_back(hit);
  }
  return hits;
}

// Runs for parts of every role, so an unknown order is refused even in a pad or bass part.
void ReadArp(const json& j, SongPart& p) {
  Read(j, "step", p.step);
  Read(j, "order", p.order);
  Read(j, "octaves", p.octaves);
  Read(j, "gateBeats", p.gateBeats);
  Read(j, "restChance", p.restChance);
  Read(j, "accents", p.accents);
  // The list is already a vector here, so CheckCount, which takes json, does not apply.
  if (p.accents.size() > SongLimits::MAX_ACCENTS)
    throw std::runtime_error("member \"accents\": " + std::to_string(p.accents.size()) + " entries, more than " +
                             std::to_string(SongLimits::MAX_ACCENTS));
  if (p.order != "up" && p.order != "down" && p.order != "upDown" && p.order != "random")
    throw std::runtime_error("unknown arpeggio order \"" + p.order + "\"");
  // A step of zero or less becomes an eighth of a beat, which allows at most 8 steps per beat.
  p.step = std::max(0.125, p.step);
  p.octaves = std::clamp(p.octaves, 1, 4);
}

SongPart ReadPart(const json& j) {
  if (!j.is_object()) throw std::runtime_error("each part must be an object");
  SongPart p;
  p.role = ReadRole(j);
  Read(j, "instrument", p.instrument);
  Read(j, "gain", p.gain);
  Read(j, "baseHz", p.baseHz, 0.0, SongLimits::MAX_BASE_HZ);
  Read(j, "chord", p.chord);
  Read(j, "enterBeat", p.enterBeat);
  Read(j, "pan", p.pan);
  Read(j, "spread", p.spread);
  Read(j, "reverbSend", p.reverbSend);
  Read(j, "echoSend", p.echoSend);
  Read(j, "rootBelow", p.rootBelow);
  Read(j, "maxHoldBeats", p.maxHoldBeats);
  Read(j, "overlapBeats", p.overlapBeats);
  Read(j, "patternBeats", p.patternBeats);
  ReadArp(j, p);
  p.pattern = ReadPattern(j);
  // Floors applied after reading: a hold of 0 becomes 1 beat, and a pattern period of 0 becomes a
  // quarter beat, so both lengths stay positive.
  p.maxHoldBeats = std::max(1, p.maxHoldBeats);
  p.patternBeats = std::max(0.25, p.patternBeats);
  return p;
}

// An effect that is absent or not an object is passed over and keeps the defaults of
// SongArrangement. The echo's time is not read here: it depends on the tempo, so RenderSpan
// derives it from `echoBeats`.
void ReadEffects(const json& music, SongArrangement& a) {
  auto echo = music.find("echo");
  if (echo != music.end() && echo->is_object()) {
    Read(*echo, "beats", a.echoBeats, 0.0, SongLimits::MAX_EFFECT_BEATS);
    Read(*echo, "feedback", a.echo.feedback);
    Read(*echo, "damp", a.echo.damp);
    Read(*echo, "mix", a.echo.mix);
  }
  auto reverb = music.find("reverb");
  if (reverb != music.end() && reverb->is_object()) {
    Read(*reverb, "mix", a.reverb.mix);
    Read(*reverb, "size", a.reverb.size);
    Read(*reverb, "damp", a.reverb.damp);
    Read(*reverb, "width", a.reverb.width);
  }
}

SongArrangement ReadArrangement(const json& music) {
  SongArrangement a;
  if (!music.is_object()) throw std::runtime_error("member \"music\" must be an object");
  Read(music, "gain", a.gain);
  Read(music, "loudness", a.loudness);
  // Negative values are let through because LoopBeats() takes anything not above 0 to mean the
  // chart's own length; only the upper end is a real limit.
  Read(music, "loopBeats", a.loopBeats, INT_MIN, static_cast<double>(SongLimits::MAX_CHART_BEATS));
  Read(music, "swing", a.swing);
  Read(music, "crossfadeBeats", a.crossfadeBeats, -SongLimits::MAX_EFFECT_BEATS, SongLimits::MAX_EFFECT_BEATS);
  Read(music, "tailSeconds", a.tailSeconds);
  ReadEffects(music, a);
  auto parts = music.find("parts");
  if (parts != music.end()) {
    if (!parts->is_array()) throw std::runtime_error("member \"parts\" must be an array");
    CheckCount(*parts, "member \"parts\"", SongLimits::MAX_PARTS);
    // File order matters: the renderer finds a note's part by its index in this list.
    for (const json& part : *parts) a.parts.push_back(ReadPart(part));
  }
  // These are clamped rather than refused: a swing of 0.8 becomes 0.5, a crossfade of -2 beats
  // becomes 0 and a tail of 30 s becomes 20 s. The renderer further limits the tail to the loop's
  // length.
  a.swing = std::clamp(a.swing, 0.0, 0.5);
  a.crossfadeBeats = std::max(0.0, a.crossfadeBeats);
  a.tailSeconds = std::clamp(a.tailSeconds, 0.0, 20.0);
  return a;
}

}  // namespace

SongDefinition ParseSongDefinition(const json& j) {
  SongDefinition song;
  // The chart comes first, since the length check below needs its timing and, when the arrangement
  // sets no loop length, its beat count.
  song.chart = ParseSongChart(j);
  auto music = j.find("music");
  if (music != j.end()) song.arrangement = ReadArrangement(*music);
  const double seconds = song.chart.ClipSeconds(song.LoopBeats());
  // Negating the comparison also refuses a NaN length, which a plain `>` would let pass.
  if (!(seconds <= SongLimits::MAX_SONG_SECONDS))
    throw std::runtime_error("the song lasts " + std::to_string(static_cast<long long>(seconds)) + " s, more than " +
                             std::to_string(static_cast<long long>(SongLimits::MAX_SONG_SECONDS)) + " s");
  return song;
}

}  // namespace engine
