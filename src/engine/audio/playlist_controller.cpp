// A playlist controller is one song voice on the mixer plus the state the game asks about.
#include "engine/audio/playlist_controller.h"

#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/audio/playlist_library.h"
#include "engine/core/log.h"

namespace engine {

// Ties one mixer voice to the clip and names it plays, with a valid voice handle standing for
// "playing". StartPlaylist replaces the voice, Stop drops it, and OnVoiceEnded clears it when the
// mixer reports its end. The volume is a fade on the mixer's DSP clock, kept apart from the voice,
// so it carries over from song to song.
PlaylistController::PlaylistController(Mixer& mixer, const PlaylistLibrary& library)
    : m_mixer(mixer), m_library(library) {}

PlaylistController::~PlaylistController() = default;

bool PlaylistController::StartPlaylist(const std::string& playlistName, const std::string& songName) {
  AudioClipPtr clip = m_library.LoadSong(playlistName, songName);
  if (!clip) return false;
  // Only after the clip has loaded, so an unknown song leaves the current one playing.
  Stop();
  VoiceParams params;
  params.clip = clip;
  params.bus = AudioBus::Music;
  params.volume = Volume();
  params.loop = m_looping;
  params.isSong = true;
  params.clipStartFrame = TakeCustomStart(songName, *clip);
  m_voice = m_mixer.Play(params);
  if (!m_voice.Valid()) {
    Log::Error("Audio: song '" + songName + "' could not start");
    return false;
  }
  m_clip = std::move(clip);
  m_playlist = playlistName;
  m_song = songName;
  const int64_t fadeLeft = m_fade.RemainingFrames(m_mixer.DspFrames());
  // The voice started at the level the fade has reached now; this ramps it over the rest. At 48
  // kHz, a 2 s fade joined after 0.5 s has 72000 frames left, so 1.5 s.
  if (fadeLeft > 0) m_mixer.SetVolume(m_voice, m_fade.to, static_cast<double>(fadeLeft) / AUDIO_SAMPLE_RATE);
  return true;
}

void PlaylistController::Stop() {
  if (m_voice.Valid()) m_mixer.Stop(m_voice);
  Clear();
}

void PlaylistController::Clear() {
  m_voice = {};
  m_clip.reset();
  m_playlist.clear();
  m_song.clear();
}

int64_t PlaylistController::SamplePosition() const {
  if (!m_voice.Valid()) return 0;
  const int64_t position = m_mixer.PositionFrames(m_voice);
  // Ended on the audio thread but not yet handed over by Update(): it sits at its end.
  return position >= 0 ? position : m_clip->Frames();
}

void PlaylistController::SetCustomStartTime(const std::string& songName, double seconds) {
  m_customStarts[songName] = seconds;
}

int64_t PlaylistController::TakeCustomStart(const std::string& songName, const AudioClip& clip) {
  const auto it = m_customStarts.find(songName);
  if (it == m_customStarts.end()) return 0;
  const double seconds = it->second;
  // Erased before the range check, so a rejected time is used up too.
  m_customStarts.erase(it);
  const double frames = std::round(seconds * clip.sampleRate);
  // The negated test also catches NaN. A start exactly at the clip's length is refused, as no
  // frame is left to play.
  if (!(frames >= 0.0) || frames >= static_cast<double>(clip.Frames())) {
    Log::Warning("Audio: start time " + std::to_string(seconds) + " s is outside song '" + songName + "' (" +
                 std::to_string(clip.LengthSeconds()) + " s); starting it from the beginning");
    return 0;
  }
  return static_cast<int64_t>(frames);
}

float PlaylistController::Volume() const { return m_fade.At(m_mixer.DspFrames()); }

void PlaylistController::SetVolume(float volume) {
  m_fade = VolumeFade::Constant(std::isfinite(volume) && volume > 0.0f ? volume : 0.0f);
  if (m_voice.Valid()) m_mixer.SetVolume(m_voice, m_fade.to);
}

void PlaylistController::FadeVolume(float to, double seconds) {
  const int64_t frames = Mixer::SecondsToFrames(seconds);
  if (frames <= 0) {
    SetVolume(to);
    return;
  }
  const float target = std::isfinite(to) && to > 0.0f ? to : 0.0f;
  // Volume() is read from the old fade before the assignment, so an interrupted fade continues
  // from its current level.
  m_fade = {Volume(), target, m_mixer.DspFrames(), frames};
  if (m_voice.Valid()) m_mixer.SetVolume(m_voice, target, seconds);
}

void PlaylistController::OnVoiceEnded(const VoiceEnded& ended) {
  // The end of a voice already replaced no longer matches, so it cannot clear the new song.
  if (!m_voice.Valid() || ended.voice != m_voice) return;
  const std::string song = m_song;  // a handler may start the next song at once
  // Must come before the event: clearing afterwards would wipe out a song the handler had just
  // started.
  Clear();
  if (ended.songEnded) SongEnded.Invoke(song);
}

}  // namespace engine
