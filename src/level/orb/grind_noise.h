// The orb's grind noise: a looping "whiteNoise" voice on the mixer whose volume and low- and
// high-pass cutoffs flare when the orb lands, fade while it grinds and fade fast while it flies.
#pragma once

#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_handle.h"

namespace engine {
class Audio;
}  // namespace engine

// The grind noise's settings (the orb's tuning holds them as sound*).
struct GrindNoiseTuning {
  float volume = 0.5f;        // 0..1: the landing burst's volume on an unlit blob (half on a lit one)
  float speed = 0.97f;        // per 1/60 s retention of the target cutoff's fall towards minCutoff
  float minCutoff = 400.0f;   // Hz: the cutoff the noise settles at
  float maxCutoff = 3000.0f;  // Hz: the landing cutoff on a short outline (twice it on a long one)
  float width = 200.0f;       // Hz: the low-pass sits this far below the cutoff, the high-pass this far above
};

// The numbers run with or without a voice, so a silent run behaves the same.
class GrindNoise {
 public:
  static constexpr const char* SOUND_NAME = "whiteNoise";

  void SetTuning(const GrindNoiseTuning& tuning) { m_tuning = tuning; }
  const GrindNoiseTuning& Tuning() const { return m_tuning; }

  // Settles the cutoffs at the minimum and both volumes at 0, then (re)starts the looping voice.
  void Start();
  void Stop();
  // The burst of a landing on an outline `outlineLength` world units long: brighter on long
  // outlines, half as loud on a blob that was already lit.
  void Flare(float outlineLength, bool freshBlob);
  // Each frame: the burst fades (fast while `flying`) and the voice follows; `dt` in seconds.
  void Update(bool flying, float dt);

  // The voice (none without audio or clip), the filter cutoff (Hz) and the volume (0..1) now.
  std::optional<engine::VoiceHandle> Voice() const { return m_sound; }
  float Cutoff() const { return m_soundCutoff; }
  float TargetCutoff() const { return m_soundTargetCutoff; }
  float TargetVolume() const { return m_soundTargetVolume; }
  float Volume() const { return m_soundVolumeNow; }

  // Where the noise plays: by default the sound facade's audio object and its bank's
  // "whiteNoise". Tests and tools can set their own (null audio: the facade's again).
  static void SetSource(engine::Audio* audio, engine::AudioClipPtr clip);

 private:
  static engine::Audio* SourceAudio();
  static engine::AudioClipPtr SourceClip();
  float LowPassHz() const;
  float HighPassHz() const;

  GrindNoiseTuning m_tuning;
  float m_soundCutoff = 0.0f;        // Hz
  float m_soundTargetCutoff = 0.0f;  // Hz
  float m_soundTargetVolume = 0.0f;  // 0..1
  float m_soundVolumeNow = 0.0f;     // 0..1
  std::optional<engine::VoiceHandle> m_sound;
  bool m_hasFilters = false;

  static inline engine::Audio* s_audio = nullptr;
  static inline engine::AudioClipPtr s_clip;
};
