// Turning chords and parts into notes. Seeded choices (rests, random orders) hang on the step's
// place in the chart, so every pass of the chart plays the same notes.
#include "engine/audio/song_renderer_score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/audio/synth_dsp.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Works out the notes each part plays between two beats, as events with start, length, pitch, gain
// and pan. Events hands each part to AddPad, AddArp or AddPattern by its role; these ask PartChord
// for the chord under a beat and append through Add. A span is half-open: a note on its end beat
// belongs to the next span, and lengths are cut at the end. Arpeggio and pattern positions are
// counted from beat 0, not from the span's start, so their grid stays put from span to span.
constexpr double PAD_HZ = 220.0;   // A3
constexpr double ARP_HZ = 440.0;   // A4
constexpr double BASS_HZ = 110.0;  // A2: low, yet still there on a phone's speaker
constexpr std::array<float, 4> ARP_PANS = {-1.0f, 0.35f, -0.35f, 1.0f};

double BaseHz(const SongPart& part) {
  if (part.baseHz > 0.0) return part.baseHz;
  switch (part.role) {
    case SongPartRole::Pad: return PAD_HZ;
    case SongPartRole::Arp: return ARP_HZ;
    default: return BASS_HZ;
  }
}

// Twelve semitones double the frequency: a base of 440 and 3 semitones give about 523.25 Hz.
double NoteHz(double base, double semitones) { return base * std::exp2(semitones / 12.0); }

// Keeps 24 bits, which a float holds exactly, and divides by 2^24, so the result lies in 0 up to
// but not including 1. A rest chance of 1 therefore always rests.
float Roll(uint32_t seed, uint32_t value) { return static_cast<float>(SynthMixSeed(seed, value) >> 8) / 16777216.0f; }

// The step must not be negative and there must be at least one tone, or the remainder is no valid
// index. With 4 tones, "down" gives 3 2 1 0 and "upDown" gives 0 1 2 3 2 1, with neither end
// repeated. An order not named here climbs.
int ArpIndex(const SongPart& part, int64_t step, int tones, uint32_t seed) {
  int64_t n = tones;
  if (part.order == "down") return static_cast<int>(n - 1 - step % n);
  if (part.order == "random") return static_cast<int>(SynthMixSeed(seed, static_cast<uint32_t>(step) + 7777u) % n);
  if (part.order == "upDown" && n > 1) {
    int64_t pos = step % (2 * n - 2);
    return static_cast<int>(pos < n ? pos : 2 * n - 2 - pos);
  }
  return static_cast<int>(step % n);
}

// Every note goes through here, so a song whose parts would play past the limit stops early.
void Add(std::vector<SongNoteEvent>& out, const SongNoteEvent& e, const SongDefinition& song) {
  // The list is shared by all parts of a span, so the limit applies to their sum, not to each
  // part.
  if (out.size() >= SongLimits::MAX_SPAN_NOTES)
    throw std::length_error("the song \"" + song.chart.id + "\" plays more than " +
                            std::to_string(SongLimits::MAX_SPAN_NOTES) + " notes in a span");
  out.push_back(e);
}

}  // namespace

// The seed depends on the song's id alone, so editing the chart or the parts leaves it unchanged.
SongScore::SongScore(const SongDefinition& song, const SongChordTable& chords)
    : m_song(song), m_chords(chords), m_beats(song.chart.UnrolledChords()), m_seed(SynthHash(song.chart.id)) {}

// Null means unknown or without notes, logged once per id by this score. Otherwise the pointer
// leads into the chord table, and AddPad compares such pointers to tell whether the chord changed.
const std::vector<int>* SongScore::Lookup(const std::string& id) const {
  auto it = m_chords.find(id);
  if (it != m_chords.end() && !it->second.empty()) return &it->second;
  if (m_reported.insert(id).second) Log::Error("Couldn't find chord: " + id);
  return nullptr;
}

const std::vector<int>* SongScore::ChordAt(int beat) const {
  if (m_beats.empty()) return nullptr;
  int count = static_cast<int>(m_beats.size());
  // Wraps beats on either side of the chart: with 32 beats, 33 reads beat 1 and -1 reads beat 31.
  return Lookup(m_beats[static_cast<size_t>(((beat % count) + count) % count)]);
}

const std::vector<int>* SongScore::PartChord(const SongPart& part, int beat) const {
  // A part with a chord of its own still falls silent where the chart's chord is unknown.
  const std::vector<int>* chart = ChordAt(beat);
  if (!chart || part.chord.empty()) return chart;
  return Lookup(part.chord);
}

bool SongScore::Plays(const SongPart& part, double beat) const {
  // Entry is capped at the loop point: with numLoopBeats 32, a part entering at 64 starts at 32.
  // The small margin absorbs rounding in fractional beats.
  return beat >= std::min(part.enterBeat, m_song.chart.numLoopBeats) - 1e-9;
}

double SongScore::Swung(double beat) const {
  double frac = beat - std::floor(beat);
  return std::fabs(frac - 0.5) < 1e-6 ? beat + m_song.arrangement.swing * 0.5 : beat;
}

void SongScore::AddPad(int index, int begin, int end, std::vector<SongNoteEvent>& out) const {
  const SongPart& part = m_song.arrangement.parts[index];
  int entry = std::min(part.enterBeat, m_song.chart.numLoopBeats);
  for (int b = begin; b < end;) {
    const std::vector<int>* chord = PartChord(part, b);
    // Joins beats with the same chord into one held note: four beats of C with a maxHoldBeats of 2
    // give notes at 0 and 2. The run also breaks at the entry beat, because Plays is asked only at
    // its start; a run begun earlier would otherwise swallow the entry.
    int run = 1;
    while (b + run < end && b + run != entry && run < part.maxHoldBeats && PartChord(part, b + run) == chord) ++run;
    if (chord && Plays(part, b)) {
      std::vector<int> notes(chord->begin(), chord->end());
      std::sort(notes.begin(), notes.end());
      double beats = std::min(run + part.overlapBeats, static_cast<double>(end - b));
      // Dividing by the root of the note count evens out loudness: each of 4 notes gets half the
      // part's gain.
      float gain = static_cast<float>(part.gain / std::sqrt(static_cast<double>(notes.size())));
      for (size_t i = 0; i < notes.size(); ++i) {
        // Spreads the sorted notes from left to right: 4 notes sit at -1, -1/3, 1/3 and 1, and a
        // single note in the middle.
        double side = notes.size() > 1 ? 2.0 * i / (notes.size() - 1) - 1.0 : 0.0;
        Add(out, {index, static_cast<double>(b), beats, NoteHz(BaseHz(part), notes[i]), 1.0, gain,
                  static_cast<float>(part.pan + part.spread * side)}, m_song);
      }
      // The root is the first note as listed in the table, not the lowest, so it is read from the
      // chord and not from the sorted copy. Half the base puts it an octave down.
      if (part.rootBelow)
        Add(out, {index, static_cast<double>(b), beats, NoteHz(BaseHz(part) * 0.5, chord->front()), 1.0,
                  gain * 0.8f, static_cast<float>(part.pan)}, m_song);
    }
    b += run;
  }
}

void SongScore::AddArp(int index, int begin, int end, std::vector<SongNoteEvent>& out) const {
  const SongPart& part = m_song.arrangement.parts[index];
  // 32 beats in steps of 0.5 make 64 steps, so step 70 has place 6 and rolls the same rest as step
  // 6. The minimum of 1 keeps an empty chart from causing a remainder by zero.
  int64_t stepsPerChart = std::max<int64_t>(1, std::llround(m_beats.size() / part.step));
  uint32_t seed = SynthMixSeed(m_seed, static_cast<uint32_t>(index));
  // The first grid step at or after the span's start: from beat 32 with a step of 0.75, that is
  // step 43 at beat 32.25.
  int64_t first = static_cast<int64_t>(std::ceil(begin / part.step - 1e-9));
  for (int64_t k = first; k * part.step < end - 1e-9; ++k) {
    double beat = k * part.step;
    const std::vector<int>* chord = PartChord(part, static_cast<int>(std::floor(beat + 1e-9)));
    if (!chord || !Plays(part, beat)) continue;
    int64_t place = k % stepsPerChart;
    if (part.restChance > 0.0 && Roll(seed, static_cast<uint32_t>(place)) < part.restChance) continue;
    std::vector<int> tones;
    for (int o = 0; o < part.octaves; ++o)
      for (int n : *chord) tones.push_back(n + 12 * o);
    // Chords need not be listed upwards: C E G B reads as 3, 7, 10, 2. Sorting lets the orders
    // climb or fall by pitch across all octaves.
    std::sort(tones.begin(), tones.end());
    int tone = tones[static_cast<size_t>(ArpIndex(part, part.order == "random" ? place : k, static_cast<int>(tones.size()), seed))];
    double accent = part.accents.empty() ? 1.0 : part.accents[static_cast<size_t>(k % part.accents.size())];
    double start = Swung(beat);
    Add(out, {index, start, std::min(part.gateBeats, end - start), NoteHz(BaseHz(part), tone), 1.0,
              static_cast<float>(part.gain * accent),
              static_cast<float>(part.pan + part.spread * ARP_PANS[static_cast<size_t>(k % 4)])}, m_song);
  }
}

void SongScore::AddPattern(int index, int begin, int end, std::vector<SongNoteEvent>& out) const {
  const SongPart& part = m_song.arrangement.parts[index];
  // Starts with the pattern pass containing the span's start: from beat 6 with 4-beat patterns,
  // that is pass 1 at beat 4, whose hits before beat 6 are skipped below.
  int64_t first = static_cast<int64_t>(std::floor(begin / part.patternBeats));
  for (int64_t c = first; c * part.patternBeats < end; ++c) {
    for (const SongPartHit& hit : part.pattern) {
      double beat = c * part.patternBeats + hit.at;
      if (beat < begin - 1e-9 || beat >= end - 1e-9 || !Plays(part, beat)) continue;
      const std::vector<int>* chord = PartChord(part, static_cast<int>(std::floor(beat + 1e-9)));
      // Percussion uses no chord tones, yet it also falls silent where the chord is unknown.
      if (!chord) continue;
      double start = Swung(beat);
      SongNoteEvent e{index, start, std::min(hit.beats, end - start), 0.0, hit.pitch,
                      static_cast<float>(part.gain * hit.gain), static_cast<float>(part.pan)};
      if (part.role == SongPartRole::Bass) {
        int count = static_cast<int>(chord->size());
        // Tones wrap round the chord: with 3 notes, tone 3 is the first again and -1 the last.
        int n = (*chord)[static_cast<size_t>(((hit.tone % count) + count) % count)];
        e.hz = NoteHz(BaseHz(part), n + 12.0 * hit.octave);  // in double: an octave from code may be any int
      }
      Add(out, e, m_song);
    }
  }
}

// Events come out grouped by part, not sorted by time across the song.
std::vector<SongNoteEvent> SongScore::Events(int beginBeat, int endBeat) const {
  std::vector<SongNoteEvent> events;
  for (int i = 0; i < static_cast<int>(m_song.arrangement.parts.size()); ++i) {
    switch (m_song.arrangement.parts[i].role) {
      case SongPartRole::Pad: AddPad(i, beginBeat, endBeat, events); break;
      case SongPartRole::Arp: AddArp(i, beginBeat, endBeat, events); break;
      case SongPartRole::Bass:
      case SongPartRole::Perc: AddPattern(i, beginBeat, endBeat, events); break;
    }
  }
  return events;
}

}  // namespace engine
