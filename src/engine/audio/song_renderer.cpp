// Rendering a song in two spans: the loop first (rendered with a tail that is folded back onto its
// start, which also sets the level), then the first pass up to the loop point, whose last beat
// crossfades into the loop's last beat so that arriving at the loop point sounds like looping.
// Each distinct note (instrument, pitch, length) is synthesised once per span and mixed wherever
// it plays; memory stays at one span's mix and effect sends plus a batch of notes.
#include "engine/audio/song_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <tuple>

#include "engine/audio/song_renderer_score.h"
#include "engine/audio/synth.h"
#include "engine/audio/synth_parallel.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float LIMIT_KNEE = 0.9f;        // above this the level bends softly towards full scale
constexpr float MIN_LOOP_PEAK = 0.02f;    // a near-silent loop is not pushed up to the song's level
constexpr size_t BATCH_BYTES = 16u << 20;  // notes synthesised at once, across the threads

// Frames of a duration, never negative and never past what a song may last (so no conversion or
// sum of frames can overflow, whatever a song built in code holds).
int64_t Frames(double seconds) {
  constexpr double MAX_FRAMES_SECONDS = 4.0 * SongLimits::MAX_SONG_SECONDS;
  return static_cast<int64_t>(std::llround(std::clamp(seconds, 0.0, MAX_FRAMES_SECONDS) * SYNTH_RATE));
}

std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

[[noreturn]] void TooMuch(const SongDefinition& song, const std::string& what) {
  throw std::length_error("the song \"" + song.chart.id + "\" " + what);
}

// A song built in code holds what it likes: it is held to what a song file may ask for.
void CheckSong(const SongDefinition& song) {
  const SongChart& chart = song.chart;
  if (!(chart.bpm >= 20.0f && chart.bpm <= 300.0f))
    TooMuch(song, "has a tempo of " + Num(chart.bpm) + " bpm, outside 20..300");
  if (!(chart.offset >= 0.0f && chart.offset <= SongLimits::MAX_OFFSET_BEATS) || chart.numLoopBeats < 0 ||
      chart.numLoopBeats > SongLimits::MAX_CHART_BEATS)
    TooMuch(song, "has a lead-in of " + Num(chart.offset) + " beats and a loop point at beat " +
                      std::to_string(chart.numLoopBeats) + ", outside the limits");
  const long long beats = chart.ChartBeats();
  if (beats > SongLimits::MAX_CHART_BEATS || song.LoopBeats() > SongLimits::MAX_CHART_BEATS)
    TooMuch(song, "unrolls to " + std::to_string(std::max<long long>(beats, song.LoopBeats())) + " beats, more than " +
                      std::to_string(SongLimits::MAX_CHART_BEATS));
  const double seconds = chart.ClipSeconds(song.LoopBeats());
  if (!(seconds <= SongLimits::MAX_SONG_SECONDS))
    TooMuch(song, "lasts " + Num(seconds) + " s, more than " + Num(SongLimits::MAX_SONG_SECONDS) + " s");
}

// Voices times frames a note of the recipe costs to synthesise.
double Work(const SoundRecipe& recipe, int64_t frames) { return static_cast<double>(recipe.Voices()) * frames; }

struct NoteKey {
  std::string instrument;
  int64_t pitchMicro = 0;  // playback ratio × 1e6
  int64_t gateFrames = 0;
  bool operator<(const NoteKey& o) const {
    return std::tie(instrument, pitchMicro, gateFrames) < std::tie(o.instrument, o.pitchMicro, o.gateFrames);
  }
};

struct Span {
  SynthBuffer dry;
  SynthSamples reverbSend, echoSend;  // mono
};

struct NoteGroup {
  NoteKey key;
  const SoundRecipe* recipe = nullptr;
  std::vector<const SongNoteEvent*> events;
  size_t bytes = 0;  // of its rendered frames
};

struct SpanContext {
  const SongDefinition& song;
  const SongTiming& timing;
  const SongRenderer::InstrumentTable& instruments;
  int threads = 0;
  double work = 0.0;  // voice-frames synthesised so far, over both spans
};

double NotePitch(const SongNoteEvent& e, const SoundRecipe& recipe) { return e.hz > 0.0 ? e.hz / recipe.rootHz : e.pitch; }

// Adds one note into the mix (panned) and into the effect sends (mono), in one pass.
void MixNote(const SynthBuffer& note, const SongNoteEvent& e, const SongPart& part, int64_t frame, Span& span) {
  SynthPanGains pan = SynthPan(e.pan);
  float gainL = e.gain * pan.left, gainR = e.gain * pan.right;
  float reverb = static_cast<float>(e.gain * part.reverbSend * 0.5), echo = static_cast<float>(e.gain * part.echoSend * 0.5);
  size_t count = std::min(note.Frames(), span.dry.Frames() - static_cast<size_t>(frame));
  const float* inL = note.left.data();
  const float* inR = note.right.data();
  float* outL = span.dry.left.data() + frame;
  float* outR = span.dry.right.data() + frame;
  float* toReverb = span.reverbSend.data() + frame;
  float* toEcho = span.echoSend.data() + frame;
  for (size_t i = 0; i < count; ++i) {
    outL[i] += inL[i] * gainL;
    outR[i] += inR[i] * gainR;
    float mono = inL[i] + inR[i];
    toReverb[i] += mono * reverb;
    toEcho[i] += mono * echo;
  }
}

std::vector<NoteGroup> GroupNotes(SpanContext& c, const std::vector<SongNoteEvent>& events) {
  std::map<NoteKey, NoteGroup> groups;
  for (const SongNoteEvent& e : events) {
    auto it = c.instruments.find(c.song.arrangement.parts[e.part].instrument);
    if (it == c.instruments.end()) continue;
    NoteKey key{it->first, std::llround(NotePitch(e, it->second) * 1e6), Frames(e.beats * c.timing.SecondsPerBeat())};
    NoteGroup& group = groups[key];
    group.key = key;
    group.recipe = &it->second;
    group.events.push_back(&e);
    if (groups.size() > SongLimits::MAX_DISTINCT_NOTES)
      TooMuch(c.song,
              "plays more than " + std::to_string(SongLimits::MAX_DISTINCT_NOTES) + " distinct notes in a span");
  }
  std::vector<NoteGroup> list;
  for (auto& [key, group] : groups) {
    const auto frames =
        static_cast<int64_t>(Synth::NoteLength(*group.recipe, key.gateFrames / SYNTH_RATE) * SYNTH_RATE);
    group.bytes = static_cast<size_t>(frames) * 8;
    c.work += Work(*group.recipe, frames);
    list.push_back(std::move(group));
  }
  if (c.work > SongRenderer::MAX_SYNTH_WORK)
    TooMuch(c.song,
            "needs " + Num(c.work) + " voice-frames synthesised, more than " + Num(SongRenderer::MAX_SYNTH_WORK));
  return list;
}

SynthBuffer RenderNote(const NoteGroup& group) {
  SynthNote note{group.key.pitchMicro / 1e6, group.key.gateFrames / SYNTH_RATE, -1.0,
                 SynthMixSeed(SynthHash(group.key.instrument), static_cast<uint32_t>(group.key.pitchMicro))};
  return Synth::Render(*group.recipe, note);
}

// Distinct notes are synthesised in parallel batches of bounded size, then mixed in key order on
// this thread, so the sum is the same whatever the threads did.
void MixGroups(const SpanContext& c, const std::vector<NoteGroup>& groups, int64_t origin, Span& span) {
  int64_t frames = static_cast<int64_t>(span.dry.Frames());
  for (size_t begin = 0; begin < groups.size();) {
    size_t end = begin, bytes = 0;
    while (end < groups.size() && (end == begin || bytes + groups[end].bytes <= BATCH_BYTES)) bytes += groups[end++].bytes;
    std::vector<SynthBuffer> notes(end - begin);
    SynthParallelFor(notes.size(), c.threads, [&](size_t i) { notes[i] = RenderNote(groups[begin + i]); });
    for (size_t i = 0; i < notes.size(); ++i) {
      for (const SongNoteEvent* e : groups[begin + i].events) {
        int64_t frame = c.timing.BeatFrame(e->beat) - origin;
        if (frame >= 0 && frame < frames) MixNote(notes[i], *e, c.song.arrangement.parts[e->part], frame, span);
      }
      notes[i] = SynthBuffer();
    }
    begin = end;
  }
}

// The dry mix of a span with its echo and reverb; the sends are freed before returning.
SynthBuffer RenderSpan(SpanContext& c, const std::vector<SongNoteEvent>& events, int64_t origin, int64_t frames) {
  std::vector<NoteGroup> groups = GroupNotes(c, events);  // checked before the span's buffers exist
  size_t length = static_cast<size_t>(frames);
  Span span{SynthBuffer(length), SynthSamples(length, 0.0f), SynthSamples(length, 0.0f)};
  MixGroups(c, groups, origin, span);
  SynthEchoSettings echo = c.song.arrangement.echo;
  echo.time = c.song.arrangement.echoBeats * c.timing.SecondsPerBeat();
  SynthAddEcho(span.echoSend, span.dry, echo);
  SynthAddReverb(span.reverbSend, span.dry, c.song.arrangement.reverb);
  return std::move(span.dry);
}

void FoldTail(SynthBuffer& buffer, size_t length) {
  for (size_t i = length; i < buffer.Frames(); ++i) {
    buffer.left[(i - length) % length] += buffer.left[i];
    buffer.right[(i - length) % length] += buffer.right[i];
  }
  buffer.Resize(length);
}

SynthBuffer Slice(const SynthBuffer& buffer, size_t begin, size_t count) {
  SynthBuffer slice(count);
  std::copy_n(buffer.left.begin() + begin, count, slice.left.begin());
  std::copy_n(buffer.right.begin() + begin, count, slice.right.begin());
  return slice;
}

// The last frames of `intro` fade out while the loop's last frames fade in (constant power).
void CrossfadeInto(SynthBuffer& intro, const SynthBuffer& ending) {
  size_t count = ending.Frames(), start = intro.Frames() - count;
  for (size_t i = 0; i < count; ++i) {
    double w = (static_cast<double>(i) + 0.5) / count * 0.5 * SYNTH_PI;
    float out = static_cast<float>(std::cos(w)), in = static_cast<float>(std::sin(w));
    intro.left[start + i] = intro.left[start + i] * out + ending.left[i] * in;
    intro.right[start + i] = intro.right[start + i] * out + ending.right[i] * in;
  }
}

int16_t Limited(float v) {
  float a = std::fabs(v);
  if (a > LIMIT_KNEE) a = LIMIT_KNEE + (1.0f - LIMIT_KNEE) * std::tanh((a - LIMIT_KNEE) / (1.0f - LIMIT_KNEE));
  return static_cast<int16_t>(std::lrint(std::copysign(a, v) * 32767.0f));
}

void Write(const SynthBuffer& buffer, size_t count, float gain, AudioClip& clip, size_t frame) {
  for (size_t i = 0; i < count; ++i) {
    clip.samples[2 * (frame + i)] = Limited(buffer.left[i] * gain);
    clip.samples[2 * (frame + i) + 1] = Limited(buffer.right[i] * gain);
  }
}

// The level of the whole clip, from its loop: peaks at the song's gain, unless that would make
// it louder on average than the song's loudness (so the songs sit at about the same level).
float LoopGain(const SongArrangement& arrangement, const SynthBuffer& loop) {
  double sum = 0.0;
  for (size_t i = 0; i < loop.Frames(); ++i) sum += loop.left[i] * loop.left[i] + loop.right[i] * loop.right[i];
  double rms = std::sqrt(sum / std::max<size_t>(1, 2 * loop.Frames()));
  double byPeak = arrangement.gain / std::max(loop.Peak(), MIN_LOOP_PEAK);
  double byLoudness = rms > 0.0 ? arrangement.loudness / rms : byPeak;
  return static_cast<float>(std::min(byPeak, byLoudness));
}

void ReportMissingInstruments(const SongDefinition& song, const SongRenderer::InstrumentTable& instruments) {
  std::set<std::string> reported;
  for (const SongPart& part : song.arrangement.parts)
    if (!instruments.count(part.instrument) && reported.insert(part.instrument).second)
      Log::Error("SongRenderer: no instrument \"" + part.instrument + "\" for the song \"" + song.chart.id + "\"");
}

AudioClip EmptyClip(const SongDefinition& song, const SongTiming& timing) {
  AudioClip clip;
  clip.name = song.chart.id;
  clip.channels = 2;
  clip.samples.assign(static_cast<size_t>(timing.LoopEndFrame()) * 2, 0);
  clip.loopStartFrame = timing.LoopStartFrame();
  clip.loopEndFrame = timing.LoopEndFrame();
  return clip;
}

// Seconds rendered past the loop's end: at least what the echo and the reverb need to fall 80 dB.
double TailSeconds(const SpanContext& c) {
  const SongArrangement& a = c.song.arrangement;
  double reverb = a.reverb.mix > 0.0 ? (0.5 + 3.5 * std::clamp(a.reverb.size, 0.0, 1.0)) * 80.0 / 60.0 : 0.0;
  double echo = 0.0;
  if (a.echo.mix > 0.0 && a.echoBeats > 0.0)
    echo = a.echoBeats * c.timing.SecondsPerBeat() * std::log(1e-4) / std::log(std::clamp(a.echo.feedback, 0.05, 0.9));
  return std::max({a.tailSeconds, reverb, echo});
}

// The loop, rendered with its tail folded back onto its start, written into a new clip (made only
// now, once the loop's notes are mixed); sets the song's level and keeps the loop's last
// `crossfade` frames for the first pass to fade into.
AudioClip RenderLoop(SpanContext& c, const SongScore& score, int64_t crossfade, float& gain, SynthBuffer& ending) {
  const SongTiming& timing = c.timing;
  int64_t loopStart = timing.LoopStartFrame(), loopLength = timing.LoopEndFrame() - loopStart;
  int64_t tail = std::min(Frames(TailSeconds(c)), loopLength);
  std::vector<SongNoteEvent> notes = score.Events(timing.numLoopBeats, timing.numLoopBeats + timing.loopBeats);
  SynthBuffer loop = RenderSpan(c, notes, loopStart, loopLength + tail);
  FoldTail(loop, static_cast<size_t>(loopLength));
  gain = LoopGain(c.song.arrangement, loop);
  ending = Slice(loop, static_cast<size_t>(loopLength - crossfade), static_cast<size_t>(crossfade));
  AudioClip clip = EmptyClip(c.song, timing);
  Write(loop, static_cast<size_t>(loopLength), gain, clip, static_cast<size_t>(loopStart));
  return clip;
}

AudioClip SilentBeat(const SongDefinition& song, const SongTiming& timing) {
  Log::Error("SongRenderer: the song \"" + song.chart.id + "\" has no beats");
  AudioClip clip;
  clip.name = song.chart.id;
  clip.channels = 2;
  clip.samples.assign(static_cast<size_t>(Frames(timing.SecondsPerBeat())) * 2, 0);
  clip.loopStartFrame = 0;
  clip.loopEndFrame = clip.Frames();
  return clip;
}

}  // namespace

int64_t SongTiming::BeatFrame(double beat) const {
  return static_cast<int64_t>(std::llround((offsetBeats + beat) * SecondsPerBeat() * SYNTH_RATE));
}

SongTiming SongRenderer::Timing(const SongDefinition& song) {
  SongTiming timing;
  timing.bpm = song.chart.bpm;
  timing.offsetBeats = song.chart.offset;
  timing.numLoopBeats = song.chart.numLoopBeats;
  timing.loopBeats = song.LoopBeats();
  return timing;
}

AudioClip SongRenderer::Render(const SongDefinition& song, const SongChordTable& chords, const InstrumentTable& instruments,
                             int threads) {
  CheckSong(song);
  SongTiming timing = Timing(song);
  if (timing.loopBeats <= 0) return SilentBeat(song, timing);
  ReportMissingInstruments(song, instruments);
  SongScore score(song, chords);
  SpanContext context{song, timing, instruments, threads, 0.0};
  int64_t loopStart = timing.LoopStartFrame(), loopLength = timing.LoopEndFrame() - loopStart;
  int64_t crossfade = std::min({Frames(song.arrangement.crossfadeBeats * timing.SecondsPerBeat()),
                                loopStart - timing.Beat0Frame(), loopLength});
  float gain = 1.0f;
  SynthBuffer ending;
  AudioClip clip = RenderLoop(context, score, crossfade, gain, ending);
  if (loopStart > 0) {
    SynthBuffer intro = RenderSpan(context, score.Events(0, timing.numLoopBeats), 0, loopStart);
    if (crossfade > 0) CrossfadeInto(intro, ending);
    Write(intro, static_cast<size_t>(loopStart), gain, clip, 0);
  }
  return clip;
}

AudioClip SongRenderer::Silence(const SongDefinition& song) {
  AudioClip clip;
  clip.name = song.chart.id;
  clip.channels = 2;
  bool sane = true;
  try {
    CheckSong(song);
  } catch (const std::length_error&) {
    sane = false;
  }
  SongTiming timing = Timing(song);
  if (sane && timing.LoopEndFrame() > timing.LoopStartFrame()) {
    clip.samples.assign(static_cast<size_t>(timing.LoopEndFrame()) * 2, 0);
    clip.loopStartFrame = timing.LoopStartFrame();
  } else {
    clip.samples.assign(static_cast<size_t>(Frames(SILENT_SECONDS)) * 2, 0);
    clip.loopStartFrame = 0;
  }
  clip.loopEndFrame = clip.Frames();
  return clip;
}

}  // namespace engine
