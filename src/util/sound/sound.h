// The game's one way to play named sounds and music: a static facade over the engine's audio object
// and sound bank that honours the player's sound-effects and music switches. With no audio object
// attached every call is a safe no-op, so tests and tools can run the game silent.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/voice_handle.h"
#include "engine/core/event.h"
#include "util/sound/play_sound_config.h"
#include "util/sound/sound_define.h"

namespace engine {
class Audio;
class SoundBank;
}  // namespace engine

namespace Qel {

class PlayerOptions;

// Static; main thread. Sound effects play on the bus "SFX", music on the bus "music" through
// playlist controller 0. Delayed music steps (the stop after a fade, the pause) ride on the tween
// engine in unscaled time, the same real time the mixer's fades run in.
class Sound {
 public:
  enum class SoundStopMode { IMMEDIATE = 0, ALLOW_FADE_OUT = 1 };

  static constexpr const char* SFX_BUS = "SFX";
  static constexpr const char* MUSIC_BUS = "music";
  static constexpr float STOP_MUSIC_FADE_SECONDS = 2.0f;
  static constexpr float UNPAUSE_FADE_SECONDS = 1.0f;
  static constexpr float VOICE_FADE_OUT_SECONDS = 0.25f;  // ALLOW_FADE_OUT on one sound

  // --- set-up, by the application
  // Attaches the engine's audio object and sound bank (either may be null), applies the stored
  // master and playlist volumes and re-applies both switches. Attach null before either goes away.
  // Without a bank, one-shots go through the audio object's own sound library by name.
  static void Init(engine::Audio* audio, engine::SoundBank* bank);
  // What Init attached (null when nothing is), for the few sounds played on the mixer directly.
  static engine::Audio* GetAudio();
  static engine::SoundBank* GetSoundBank();
  // Where the switches are read from; none reads both as on.
  static void SetPlayerOptions(const PlayerOptions* options);
  // ApplyCurrentSoundSettings, then marks the facade initialised.
  static void Init();
  // Sound effects on unless the player's option is off, the same for music, then raises
  // OnCurrentSoundSettingsApplied.
  static void ApplyCurrentSoundSettings();
  static engine::EventHandlerId AddOnCurrentSoundSettingsApplied(std::function<void()> handler);
  static bool RemoveOnCurrentSoundSettingsApplied(engine::EventHandlerId id);

  // --- switches and state
  static void SetSFXEnabled(bool on);    // mutes or unmutes the bus "SFX"
  static void SetMusicEnabled(bool on);  // mutes or unmutes the bus "music" (every playlist)
  static bool IsSFXEnabled() { return s_soundEnabled; }
  static bool IsMusicEnabled() { return s_musicEnabled; }
  static bool IsInitialised() { return s_initialised; }
  static bool IsMuted() { return s_mutedAll; }  // MuteAll's state

  // --- sound effects; nothing plays for an empty name or while sound effects are off
  static void Play(const PlaySoundConfig* config, std::string_view variationName = {}, bool isChaining = false,
                   bool isSingleSubscribedPlay = false);
  static void Play(const PlaySoundConfig& config, std::string_view variationName = {}, bool isChaining = false,
                   bool isSingleSubscribedPlay = false) {
    Play(&config, variationName, isChaining, isSingleSubscribedPlay);
  }
  // volumePercentage 0..1; pitch a playback-rate factor (none: as recorded); delay in seconds.
  // variationName picks a variation by its index ("0", "1", ...); empty picks one at random.
  // isChaining and isSingleSubscribedPlay are accepted for callers and change nothing here.
  static void Play(std::string_view name, float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                   float delaySoundTime = 0.0f, std::string_view variationName = {}, bool isChaining = false,
                   bool isSingleSubscribedPlay = false);
  static void Play(const SoundDefine& name, float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                   float delaySoundTime = 0.0f, std::string_view variationName = {}, bool isChaining = false,
                   bool isSingleSubscribedPlay = false) {
    Play(std::string_view(name.ToString()), volumePercentage, pitch, delaySoundTime, variationName, isChaining,
         isSingleSubscribedPlay);
  }
  // The same, giving the playing sound's handle (none when nothing was played) for Stop.
  static std::optional<engine::VoiceHandle> PlayAndRemember(std::string_view name, float volumePercentage = 1.0f,
                                                            std::optional<float> pitch = std::nullopt,
                                                            float delaySoundTime = 0.0f,
                                                            std::string_view variationName = {},
                                                            bool isChaining = false,
                                                            bool isSingleSubscribedPlay = false);
  static void Stop(engine::VoiceHandle sound, SoundStopMode mode = SoundStopMode::IMMEDIATE);
  // Stops every playing sound of that name; returns how many.
  static int StopAllNamed(std::string_view name);
  // The sound bank knows the group.
  static bool Exists(std::string_view soundGroup);

  // --- mixing
  static void MuteAll(bool mute);
  static void Mute(bool value);  // MuteAll, only while sound effects are on
  static void SetBusMute(std::string_view bus, bool mute);
  static void SetBusVolume(std::string_view bus, float volume);
  static void SetMasterVolume(float volume);
  static float GetMasterVolume();
  static float GetSFXVolume();  // the master volume while sound effects are on, else 0
  // The music bus's volume under the master volume (the playlists' master volume).
  static void SetPlaylistMasterVolume(float volume);

  // --- music on playlist controller 0
  static bool IsMusicPlaying();
  // While music is on: volume 1, then the playlist from `song` (empty: its first song). False when
  // nothing started.
  static bool StartMusic(std::string_view playlist, std::string_view song = {});
  static void StopMusic();                // fade to 0 over 2 s, then stop
  static void PauseMusic(float fadeTime);  // fade to 0 over fadeTime, then pause where it is
  static void UnpauseMusic();             // carry on from the pause, fading back to 1 over 1 s

  // Detaches everything and restores the first-start state. For tests and tools.
  static void Reset();

 private:
  static std::optional<engine::VoiceHandle> PlayNamed(std::string_view name, float volume, float pitch, float delay,
                                                      std::string_view variationName);
  static int PickVariation(const std::string& name, std::string_view variationName);
  static int RandomVariation(int count);
  static void ApplyBusMutes();
  static void PauseNow();
  static void ResumeFromPause();
  static void CancelMusicSteps();

  static inline bool s_soundEnabled = true;
  static inline bool s_musicEnabled = true;
  static inline bool s_initialised = false;
  static inline bool s_mutedAll = false;
};

}  // namespace Qel
