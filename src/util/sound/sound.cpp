// The sound facade: switches, one-shots through the sound bank, bus mixing and the music steps.
#include "util/sound/sound.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <set>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/tween.h"
#include "util/extensions/extensions_string.h"
#include "app/logging.h"
#include "util/options/player_options.h"

namespace Qel {

namespace {

// Where a paused song carries on from.
struct PausedSong {
  std::string playlist;
  std::string song;
  // Held as time rather than a sample count; PauseNow divides the sample position by the clip's
  // rate to get it.
  double seconds = 0.0;
};

// Everything the facade keeps between calls, apart from the four switch flags, which are static
// members of Sound. Reset replaces it whole, so a new field needs a default that means "first
// start".
struct State {
  engine::Audio* audio = nullptr;
  engine::SoundBank* bank = nullptr;
  const PlayerOptions* options = nullptr;
  // Both volumes are kept here as well as in the engine, so that values set with no audio attached
  // still reach it when Init attaches one.
  float masterVolume = 1.0f;
  float playlistMasterVolume = 1.0f;
  // What SetBusMute asked for, indexed by AudioBus. It stays apart from the switches and MuteAll,
  // so lifting one reason to mute does not lift the others.
  bool busMuteRequested[engine::AUDIO_BUS_COUNT] = {false, false};
  engine::Event<> onSettingsApplied;
  // Filled by PauseNow, taken out by ResumeFromPause, and dropped by StartMusic and StopMusic.
  std::optional<PausedSong> paused;
  // Names already warned about, so a missing sound that is requested repeatedly is logged once
  // until Reset.
  std::set<std::string> reportedUnknown;
  // Variations are rolled on a generator of their own, so whether sounds play (the player's
  // switch) never shifts the game's shared random sequence.
  std::mt19937 variationRandom{0x0D5EA3u};
};

// A function-local static is built on first use, so the state is ready even when another file's
// static initialiser calls in.
State& S() {
  static State state;
  return state;
}

// Keys for the delayed steps in the tween engine, so a newer step can cancel an older one.
char s_musicSteps = 0;
// Only the address matters, never the value. Just Reset kills this key: a later Stop on another
// voice leaves earlier fades to finish.
char s_voiceFades = 0;

std::optional<engine::AudioBus> BusNamed(std::string_view name) {
  if (ExtensionsString::CompareCaseInsensitive(name, Sound::SFX_BUS)) return engine::AudioBus::Sfx;
  if (ExtensionsString::CompareCaseInsensitive(name, Sound::MUSIC_BUS)) return engine::AudioBus::Music;
  Logging::LogWarning("Sound: no bus named " + std::string(name));
  return std::nullopt;
}

// Looked up afresh for each use, because the audio object can be detached or swapped between
// calls. Null means no audio is attached.
engine::PlaylistController* MainPlaylist() { return S().audio ? &S().audio->Playlist(0) : nullptr; }

// Unscaled time keeps the step level with the mixer's fade even when the game's time scale is
// slowed or zero.
void After(float seconds, const void* key, std::function<void()> action) {
  engine::Tweens().DelayedCall(key, seconds, std::move(action)).SetIgnoreTimeScale();
}

}  // namespace

// --- set-up

void Sound::Init(engine::Audio* audio, engine::SoundBank* bank) {
  // A newly attached audio object knows nothing of earlier settings, so the stored volumes and
  // mutes are pushed to it here. With null audio they simply stay stored.
  State& s = S();
  s.audio = audio;
  s.bank = bank;
  if (audio != nullptr) {
    audio->SetMasterVolume(s.masterVolume);
    audio->GetMixer().SetBusVolume(engine::AudioBus::Music, s.playlistMasterVolume);
  }
  ApplyBusMutes();
}

engine::Audio* Sound::GetAudio() { return S().audio; }

engine::SoundBank* Sound::GetSoundBank() { return S().bank; }

void Sound::SetPlayerOptions(const PlayerOptions* options) { S().options = options; }

void Sound::Init() {
  // Handlers of the settings event run inside this call, so on the first start they still see
  // IsInitialised() as false.
  ApplyCurrentSoundSettings();
  s_initialised = true;
}

void Sound::ApplyCurrentSoundSettings() {
  const PlayerOptions* options = S().options;
  SetSFXEnabled(options == nullptr || options->SoundEffects());
  SetMusicEnabled(options == nullptr || options->Music());
  // Raised last, so handlers find both switches and the bus mutes already up to date.
  S().onSettingsApplied.Invoke();
}

engine::EventHandlerId Sound::AddOnCurrentSoundSettingsApplied(std::function<void()> handler) {
  return S().onSettingsApplied.Add(std::move(handler));
}

bool Sound::RemoveOnCurrentSoundSettingsApplied(engine::EventHandlerId id) {
  return S().onSettingsApplied.Remove(id);
}

// --- switches

void Sound::SetSFXEnabled(bool on) {
  s_soundEnabled = on;
  ApplyBusMutes();
}

void Sound::SetMusicEnabled(bool on) {
  s_musicEnabled = on;
  ApplyBusMutes();
}

void Sound::ApplyBusMutes() {
  // A bus is muted while at least one of three reasons holds: MuteAll, its switch being off, or a
  // SetBusMute request. For example, after MuteAll(true), SetSFXEnabled(true) leaves the effects
  // bus muted. Whoever changes one of these flags must call this afterwards.
  State& s = S();
  if (s.audio == nullptr) return;
  engine::Mixer& mixer = s.audio->GetMixer();
  const bool sfxMuted = s_mutedAll || !s_soundEnabled || s.busMuteRequested[static_cast<int>(engine::AudioBus::Sfx)];
  const bool musicMuted =
      s_mutedAll || !s_musicEnabled || s.busMuteRequested[static_cast<int>(engine::AudioBus::Music)];
  if (mixer.IsBusMuted(engine::AudioBus::Sfx) != sfxMuted) mixer.SetBusMuted(engine::AudioBus::Sfx, sfxMuted);
  if (mixer.IsBusMuted(engine::AudioBus::Music) != musicMuted) mixer.SetBusMuted(engine::AudioBus::Music, musicMuted);
}

// --- sound effects

void Sound::Play(const PlaySoundConfig* config, std::string_view variationName, bool isChaining,
                 bool isSingleSubscribedPlay) {
  if (config == nullptr || config->soundName.IsNullOrEmpty() || !s_soundEnabled) return;
  // soundName is a SoundDefine, so this goes to the header's SoundDefine overload, which forwards
  // the name as text to the overload below.
  Play(config->soundName, config->volumePercentage, config->pitch, config->delayTime, variationName, isChaining,
       isSingleSubscribedPlay);
}

void Sound::Play(std::string_view name, float volumePercentage, std::optional<float> pitch, float delaySoundTime,
                 std::string_view variationName, bool, bool) {
  PlayNamed(name, volumePercentage, pitch.value_or(1.0f), delaySoundTime, variationName);
}

std::optional<engine::VoiceHandle> Sound::PlayAndRemember(std::string_view name, float volumePercentage,
                                                          std::optional<float> pitch, float delaySoundTime,
                                                          std::string_view variationName, bool, bool) {
  return PlayNamed(name, volumePercentage, pitch.value_or(1.0f), delaySoundTime, variationName);
}

std::optional<engine::VoiceHandle> Sound::PlayNamed(std::string_view name, float volume, float pitch, float delay,
                                                    std::string_view variationName) {
  State& s = S();
  if (name.empty() || !s_soundEnabled || s.audio == nullptr) return std::nullopt;
  const std::string key(name);
  engine::VoiceHandle voice;
  if (s.bank == nullptr) {
    voice = s.audio->PlayOneShot(key, volume, pitch, delay);  // through the audio object's own library
  } else if (s.bank->Has(key)) {
    // PickVariation reads the bank without a null check, so it may only be called on this branch,
    // where a bank is known to exist.
    voice = s.audio->PlayOneShot(s.bank->Get(key, PickVariation(key, variationName)), volume, pitch, delay);
  } else if (s.reportedUnknown.insert(key).second) {
    // insert reports true only the first time a name goes in, which limits the warning to one per
    // name.
    Logging::LogWarning("Sound: no sound named " + key);
  }
  if (!voice.Valid()) return std::nullopt;
  return voice;
}

int Sound::PickVariation(const std::string& name, std::string_view variationName) {
  const int count = S().bank->VariationCount(name);
  if (variationName.empty()) return RandomVariation(count);
  int index = 0;
  const char* end = variationName.data() + variationName.size();
  // The whole text must be a number within range. With 3 variations "2" gives 2, while "2b" stops
  // before its end and "3" is too large; both of those log a warning and fall back to a random
  // variation.
  auto [ptr, error] = std::from_chars(variationName.data(), end, index);
  if (error == std::errc() && ptr == end && index >= 0 && index < count) return index;
  Logging::LogWarning("Sound: " + name + " has no variation " + std::string(variationName));
  return RandomVariation(count);
}

int Sound::RandomVariation(int count) {
  // Without this, a count of 0 would ask the distribution for 0 to −1, which is not a valid range.
  // A single variation also leaves the generator unadvanced.
  if (count <= 1) return 0;
  return std::uniform_int_distribution<int>(0, count - 1)(S().variationRandom);
}

void Sound::Stop(engine::VoiceHandle sound, SoundStopMode mode) {
  engine::Audio* audio = S().audio;
  if (audio == nullptr || !sound.Valid()) return;
  if (mode == SoundStopMode::IMMEDIATE) {
    audio->GetMixer().Stop(sound);
    return;
  }
  audio->GetMixer().SetVolume(sound, 0.0f, VOICE_FADE_OUT_SECONDS);
  // The handle is captured by value and the audio object is looked up again when the call fires,
  // as it may have been detached during the fade.
  After(VOICE_FADE_OUT_SECONDS, &s_voiceFades, [sound] {
    if (S().audio != nullptr) S().audio->GetMixer().Stop(sound);
  });
}

int Sound::StopAllNamed(std::string_view name) {
  return S().audio ? S().audio->StopAllNamed(std::string(name)) : 0;
}

// Without a bank this is false, although PlayNamed can then still try the name in the audio
// object's own library.
bool Sound::Exists(std::string_view soundGroup) { return S().bank && S().bank->Has(std::string(soundGroup)); }

// --- mixing

void Sound::MuteAll(bool mute) {
  s_mutedAll = mute;
  ApplyBusMutes();
}

void Sound::Mute(bool value) {
  if (s_soundEnabled) MuteAll(value);
}

void Sound::SetBusMute(std::string_view bus, bool mute) {
  std::optional<engine::AudioBus> which = BusNamed(bus);
  if (!which) return;
  S().busMuteRequested[static_cast<int>(*which)] = mute;
  ApplyBusMutes();
}

void Sound::SetBusVolume(std::string_view bus, float volume) {
  std::optional<engine::AudioBus> which = BusNamed(bus);
  if (!which) return;
  // Only the music volume is stored, for Init to apply again; it is recorded even when no audio is
  // attached.
  if (*which == engine::AudioBus::Music) S().playlistMasterVolume = volume;
  if (S().audio) S().audio->GetMixer().SetBusVolume(*which, volume);
}

void Sound::SetMasterVolume(float volume) {
  S().masterVolume = volume;
  if (S().audio) S().audio->SetMasterVolume(volume);
}

float Sound::GetMasterVolume() { return S().audio ? S().audio->MasterVolume() : S().masterVolume; }

float Sound::GetSFXVolume() { return s_soundEnabled ? GetMasterVolume() : 0.0f; }

void Sound::SetPlaylistMasterVolume(float volume) { SetBusVolume(MUSIC_BUS, volume); }

// --- music

bool Sound::IsMusicPlaying() {
  engine::PlaylistController* playlist = MainPlaylist();
  return playlist != nullptr && playlist->IsPlaying();
}

bool Sound::StartMusic(std::string_view playlist, std::string_view song) {
  engine::PlaylistController* controller = MainPlaylist();
  if (!s_musicEnabled || controller == nullptr) return false;
  // Must come before the new start: a StartMusic 0.5 s after StopMusic would otherwise be cut off
  // 1.5 s later by the stop still pending.
  CancelMusicSteps();
  S().paused.reset();
  const std::string name(playlist);
  std::string first(song);
  // No song given: take the playlist's first. If the playlist lists none, the name stays empty and
  // StartPlaylist's result decides what is returned.
  if (first.empty()) {
    const std::vector<std::string> songs = S().audio->Playlists().Songs(name);
    first = songs.empty() ? std::string() : songs.front();
  }
  // An earlier stop or pause may have faded the controller down to 0.
  controller->SetVolume(1.0f);
  return controller->StartPlaylist(name, first);
}

void Sound::StopMusic() {
  engine::PlaylistController* controller = MainPlaylist();
  if (controller == nullptr) return;
  CancelMusicSteps();
  // Forgetting the paused song means a later UnpauseMusic has nothing to bring back.
  S().paused.reset();
  controller->FadeVolume(0.0f, STOP_MUSIC_FADE_SECONDS);
  After(STOP_MUSIC_FADE_SECONDS, &s_musicSteps, [] {
    if (engine::PlaylistController* c = MainPlaylist()) c->Stop();
  });
}

void Sound::PauseMusic(float fadeTime) {
  engine::PlaylistController* controller = MainPlaylist();
  if (controller == nullptr) return;
  // The stored pause is deliberately left alone here: pausing again while already paused keeps the
  // first position, since PauseNow does nothing when no music is playing.
  CancelMusicSteps();
  controller->FadeVolume(0.0f, fadeTime);
  if (fadeTime <= 0.0f) {
    PauseNow();
    return;
  }
  After(fadeTime, &s_musicSteps, [] { PauseNow(); });
}

void Sound::PauseNow() {
  engine::PlaylistController* controller = MainPlaylist();
  if (controller == nullptr || !controller->IsPlaying()) return;
  const int rate = controller->ClipSampleRate();
  // For example, sample 88200 at 44100 Hz is 2.0 s. An unknown rate (0) resumes from the start of
  // the song.
  const double seconds = rate > 0 ? static_cast<double>(controller->SamplePosition()) / rate : 0.0;
  // Read before Stop, while the controller still has its song and position. A pause is really a
  // stop plus this note, so IsMusicPlaying() is false during it.
  S().paused = PausedSong{controller->PlaylistName(), controller->CurrentSongName(), seconds};
  controller->Stop();
}

void Sound::UnpauseMusic() {
  engine::PlaylistController* controller = MainPlaylist();
  if (controller == nullptr) return;
  // If the pause's fade is still running, this cancels it before anything was stored; the song
  // never stopped and the fade below just brings it back up.
  CancelMusicSteps();
  ResumeFromPause();
  controller->FadeVolume(1.0f, UNPAUSE_FADE_SECONDS);
}

void Sound::ResumeFromPause() {
  // Taken out whatever happens next, so one pause can be resumed at most once.
  std::optional<PausedSong> paused = std::exchange(S().paused, std::nullopt);
  engine::PlaylistController* controller = MainPlaylist();
  if (!paused || controller == nullptr || controller->IsPlaying()) return;
  // Set before StartPlaylist, so the song begins at the saved position instead of its beginning.
  controller->SetCustomStartTime(paused->song, paused->seconds);
  controller->StartPlaylist(paused->playlist, paused->song);
}

// A new music request overrides a stop or pause still waiting for its fade.
void Sound::CancelMusicSteps() { engine::Tweens().Kill(&s_musicSteps); }

void Sound::Reset() {
  // Pending steps go first; left alive, they would fire later against whatever audio is attached
  // by then.
  engine::Tweens().Kill(&s_musicSteps);
  engine::Tweens().Kill(&s_voiceFades);
  // Also drops the settings handlers and the options pointer, and puts the variation generator
  // back to its fixed seed, so random variations repeat from the start.
  S() = State{};
  s_soundEnabled = true;
  s_musicEnabled = true;
  s_initialised = false;
  s_mutedAll = false;
}

}  // namespace Qel
