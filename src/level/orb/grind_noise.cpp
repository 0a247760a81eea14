#include "level/orb/grind_noise.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "util/extensions/extensions_float.h"
#include "util/sound/sound.h"

using Qel::ExtensionsFloat;

namespace {

constexpr float OUTLINE_LENGTH_MIN = 10.0f;  // world units of outline: the landing cutoff's lowest point ...
constexpr float OUTLINE_LENGTH_MAX = 50.0f;  // ... and its highest (twice the maximum cutoff)
constexpr float ATTACHED_FADE = 0.99f;       // target volume kept per frame while not flying
constexpr float FREE_FADE = 0.8f;            // target volume kept per frame in flight
constexpr float FREE_CUTOFF_PULL = 0.05f;    // share of the way to the minimum cutoff per frame in flight
constexpr float FOLLOW = 0.1f;               // share of the way the voice moves to its targets per frame
constexpr float MIN_FILTER_HZ = 20.0f;       // a filter at 0 Hz would switch itself off

}  // namespace

void GrindNoise::SetSource(engine::Audio* audio, engine::AudioClipPtr clip) {
  s_audio = audio;
  s_clip = audio ? std::move(clip) : nullptr;
}

engine::Audio* GrindNoise::SourceAudio() { return s_audio ? s_audio : Qel::Sound::GetAudio(); }

engine::AudioClipPtr GrindNoise::SourceClip() {
  if (s_audio) return s_clip;
  engine::SoundBank* bank = Qel::Sound::GetSoundBank();
  return bank && bank->Has(SOUND_NAME) ? bank->Get(SOUND_NAME) : nullptr;
}

float GrindNoise::LowPassHz() const { return std::max(m_soundCutoff - m_tuning.width, MIN_FILTER_HZ); }

float GrindNoise::HighPassHz() const { return std::max(m_soundCutoff + m_tuning.width, MIN_FILTER_HZ); }

void GrindNoise::Start() {
  Stop();
  m_soundCutoff = m_soundTargetCutoff = m_tuning.minCutoff;
  m_soundTargetVolume = m_soundVolumeNow = 0.0f;
  engine::Audio* audio = SourceAudio();
  if (!audio) return;  // a silent run: tests and tools
  engine::AudioClipPtr clip = SourceClip();
  if (!clip) {
    engine::Log::Warning(std::string("Player: no grind noise \"") + SOUND_NAME + "\" to play");
    return;
  }
  engine::VoiceParams params;
  params.clip = clip;
  params.volume = 0.0f;
  params.loop = true;
  params.lowPassHz = LowPassHz();
  params.highPassHz = HighPassHz();
  const engine::VoiceHandle voice = audio->GetMixer().Play(params);
  if (!voice.Valid()) return;
  m_sound = voice;
  m_hasFilters = true;  // every mixer voice carries a low- and a high-pass
}

void GrindNoise::Stop() {
  if (!m_sound) return;
  if (engine::Audio* audio = SourceAudio()) audio->GetMixer().Stop(*m_sound);
  m_sound.reset();
  m_hasFilters = false;
}

void GrindNoise::Flare(float outlineLength, bool freshBlob) {
  m_soundTargetCutoff =
      ExtensionsFloat::Map(outlineLength, OUTLINE_LENGTH_MIN, OUTLINE_LENGTH_MAX, 1.0f, 2.0f) * m_tuning.maxCutoff;
  m_soundTargetVolume = m_tuning.volume * (freshBlob ? 1.0f : 0.5f);
}

void GrindNoise::Update(bool flying, float dt) {
  const float minCutoff = m_tuning.minCutoff;
  if (flying) {
    m_soundTargetCutoff = ExtensionsFloat::Lerp(m_soundTargetCutoff, minCutoff, FREE_CUTOFF_PULL);
    m_soundTargetVolume *= FREE_FADE;
  } else {
    m_soundTargetVolume *= ATTACHED_FADE;
  }
  m_soundTargetCutoff = ExtensionsFloat::DampToTarget(m_soundTargetCutoff, minCutoff, m_tuning.speed, dt);
  m_soundCutoff = ExtensionsFloat::Lerp(m_soundCutoff, m_soundTargetCutoff, FOLLOW);
  m_soundVolumeNow = ExtensionsFloat::Lerp(m_soundVolumeNow, m_soundTargetVolume, FOLLOW);

  engine::Audio* audio = SourceAudio();
  if (!m_sound || !audio) return;
  engine::Mixer& mixer = audio->GetMixer();
  if (m_hasFilters) {
    mixer.SetLowPass(*m_sound, LowPassHz());
    mixer.SetHighPass(*m_sound, HighPassHz());
  }
  mixer.SetVolume(*m_sound, m_soundVolumeNow);
}
