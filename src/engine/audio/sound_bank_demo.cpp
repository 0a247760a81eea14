// The showcase's offline mix: clips are placed at frames with a volume and a playback rate
// (linear interpolation), the way the mixer would play them, then the whole is levelled.
#include "engine/audio/sound_bank_demo.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth_buffer.h"
#include "engine/audio/synth_dsp.h"

namespace engine {
namespace {

constexpr double END_FADE = 0.02;  // seconds faded where a looping sound is cut
constexpr float SHOWCASE_PEAK = 0.8f;

int64_t Frames(double seconds) { return static_cast<int64_t>(std::llround(seconds * SYNTH_RATE)); }

class ShowcaseMix {
 public:
  void Play(const AudioClip& clip, double atSeconds, float volume, double pitch = 1.0, double maxSeconds = 1e9) {
    double frames = std::min(static_cast<double>(clip.Frames() - 1) / pitch, maxSeconds * SYNTH_RATE);
    int64_t start = Frames(atSeconds), count = static_cast<int64_t>(frames);
    if (count <= 0) return;
    if (static_cast<int64_t>(m_mix.Frames()) < start + count) m_mix.Resize(static_cast<size_t>(start + count));
    int64_t fade = frames < (clip.Frames() - 1) / pitch ? Frames(END_FADE) : 0;
    for (int64_t i = 0; i < count; ++i) {
      double at = i * pitch;
      int64_t j = static_cast<int64_t>(at);
      float frac = static_cast<float>(at - j), gain = volume;
      if (count - i < fade) gain *= static_cast<float>(count - i) / fade;
      for (int c = 0; c < 2; ++c) {
        int channel = std::min(c, clip.channels - 1);
        float a = AudioClip::FromSample(clip.samples[j * clip.channels + channel]);
        float b = AudioClip::FromSample(clip.samples[(j + 1) * clip.channels + channel]);
        (c == 0 ? m_mix.left : m_mix.right)[start + i] += (a + (b - a) * frac) * gain;
      }
    }
  }
  AudioClip Finish() {
    float peak = m_mix.Peak();
    if (peak > 0.0f) m_mix.Scale(SHOWCASE_PEAK / peak);
    return m_mix.ToClip("showcase", 2);
  }

 private:
  SynthBuffer m_mix;
};

double Pitch(int note) { return std::exp2(note / 12.0); }

// The chord of each beat of a song, for the showcase's notes.
class ShowcaseChart {
 public:
  ShowcaseChart(const SongDefinition& song, const SongChordTable& chords)
      : m_timing(SongRenderer::Timing(song)), m_beats(song.chart.UnrolledChords()), m_chords(chords) {}
  const std::vector<int>& NotesAt(int beat) const {
    static const std::vector<int> A_CHORD = {0, 4, 7};
    if (m_beats.empty()) return A_CHORD;
    auto it = m_chords.find(m_beats[static_cast<size_t>(beat) % m_beats.size()]);
    return it == m_chords.end() ? A_CHORD : it->second;
  }
  double Seconds(double beat) const { return m_timing.BeatFrame(beat) / SYNTH_RATE; }

 private:
  SongTiming m_timing;
  std::vector<std::string> m_beats;
  const SongChordTable& m_chords;
};

// A blob appears on every beat and lights on the next one; an arpeggio brightens over the last bar.
void PlayBeatNotes(const SoundBank& bank, const ShowcaseChart& chart, const SoundShowcaseSettings& settings,
                   SynthRandom& random, ShowcaseMix& mix) {
  for (int beat = 0; beat < settings.songBeats; ++beat) {
    const std::vector<int>& notes = chart.NotesAt(beat);
    int note = notes[random.Next() % notes.size()];
    mix.Play(*bank.Get("appearA"), chart.Seconds(beat), 0.6f, Pitch(note) > 1.5 ? Pitch(note) / 2 : Pitch(note));
    if (beat % 2 == 1) mix.Play(*bank.Get("activateA"), chart.Seconds(beat + 0.5), 0.5f, Pitch(notes[0]) / 2);
    if (beat < settings.songBeats - 4) continue;
    bool bright = beat >= settings.songBeats - 2;
    for (double half : {0.0, 0.5}) {
      int n = notes[random.Next() % notes.size()];
      mix.Play(*bank.Get("finesseA"), chart.Seconds(beat + half), 0.4f, Pitch(n) * (bright ? 2.0 : 1.0));
    }
  }
}

// The closing chord on the beat after: the root as a pad and two dings, the rest as chord notes.
void PlayClosingChord(const SoundBank& bank, const ShowcaseChart& chart, int beat, ShowcaseMix& mix) {
  const std::vector<int>& notes = chart.NotesAt(beat);
  double at = chart.Seconds(beat);
  for (size_t i = 0; i < notes.size(); ++i) {
    double p = Pitch(notes[i]);
    if (i > 0) {
      mix.Play(*bank.Get("chordA"), at, 0.15f, p);
      continue;
    }
    mix.Play(*bank.Get("padA"), at, 0.25f, p);
    mix.Play(*bank.Get("dingA"), at, 0.15f, p / 2);
    mix.Play(*bank.Get("dingA"), at, 0.15f, p);
  }
}

bool IsNote(const std::string& name) {
  static const char* const NOTES[] = {"appearA", "activateA", "finesseA", "chordA", "dingA", "padA"};
  return std::find(std::begin(NOTES), std::end(NOTES), name) != std::end(NOTES);
}

}  // namespace

AudioClip RenderSoundShowcase(const SoundBank& bank, SongRendererCache& songs, const SoundShowcaseSettings& settings) {
  ShowcaseMix mix;
  SongDefinition song = songs.FindSong(settings.song);
  AudioClipPtr music = songs.Get(settings.song);
  double songEnd = SongRenderer::Timing(song).BeatFrame(settings.songBeats + 4) / SYNTH_RATE;
  if (music) mix.Play(*music, 0.0, 0.6f, 1.0, songEnd);
  SongChordTable chords = songs.Chords();
  ShowcaseChart chart(song, chords);
  SynthRandom random(settings.seed);
  PlayBeatNotes(bank, chart, settings, random, mix);
  PlayClosingChord(bank, chart, settings.songBeats, mix);
  double at = songEnd;  // the closing chord rings under the first sounds
  for (const std::string& name : bank.Names()) {
    if (IsNote(name) || !bank.Has(name) || name.rfind("event:/", 0) == 0) continue;
    AudioClipPtr clip = bank.Get(name);
    mix.Play(*clip, at, 0.7f, 1.0, clip->loopEndFrame >= 0 ? settings.loopSeconds : 1e9);
    at += std::max(settings.soundSpacing, clip->loopEndFrame >= 0 ? settings.loopSeconds : 0.0);
  }
  return mix.Finish();
}

}  // namespace engine
