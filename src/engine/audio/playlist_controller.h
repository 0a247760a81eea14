// Plays one song at a time from the playlist library on the music bus: play state, the song's
// sample position, a custom start time per song, looping, volume with fades, and SongEnded. The game
// has two: index 0 for the main music, index 1 for an optional music layer over it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_handle.h"
#include "engine/audio/volume_fade.h"
#include "engine/core/event.h"

namespace engine {

class Mixer;
class PlaylistLibrary;

class PlaylistController {
 public:
  PlaylistController(Mixer& mixer, const PlaylistLibrary& library);
  ~PlaylistController();
  PlaylistController(const PlaylistController&) = delete;
  PlaylistController& operator=(const PlaylistController&) = delete;

  // Starts `songName` of `playlistName` at once, in place of whatever this controller was playing
  // (that one stops without a SongEnded). It begins at the song's custom start time when one is
  // set. False, with an error logged, when the playlist or song is unknown or it cannot start.
  bool StartPlaylist(const std::string& playlistName, const std::string& songName);
  // Stops the song (a 5 ms release); no SongEnded.
  void Stop();

  bool IsPlaying() const { return m_voice.Valid(); }
  const std::string& PlaylistName() const { return m_playlist; }  // empty when not playing
  const std::string& CurrentSongName() const { return m_song; }   // empty when not playing
  const AudioClipPtr& ActiveClip() const { return m_clip; }       // null when not playing
  // Frames of the active clip played so far, counted from the clip's start (so a song begun at a
  // custom start time reports that position at once); 0 when not playing.
  int64_t SamplePosition() const;
  // The active clip's sample rate (frames per second); 0 when not playing.
  int ClipSampleRate() const { return m_clip ? m_clip->sampleRate : 0; }

  // The next start of `songName` on this controller begins `seconds` into it (used once).
  void SetCustomStartTime(const std::string& songName, double seconds);
  // Looping on (the default): the song repeats seamlessly over its loop region or whole clip.
  // Off: it plays once and SongEnded is raised. Takes effect from the next start.
  void SetLooping(bool looping) { m_looping = looping; }
  bool IsLooping() const { return m_looping; }

  // Linear gain, usually 0..1, applied to whatever song this controller plays (now and later).
  float Volume() const;
  void SetVolume(float volume);
  // Moves the volume to `to` over `seconds` of audio time; a song started meanwhile joins the fade.
  void FadeVolume(float to, double seconds);

  // Raised on the main thread (from Audio::Update), once for every song that plays to its end.
  Event<const std::string&> SongEnded;

  // The facade hands every ended voice to both controllers; each picks out its own.
  void OnVoiceEnded(const VoiceEnded& ended);

 private:
  int64_t TakeCustomStart(const std::string& songName, const AudioClip& clip);
  void Clear();

  Mixer& m_mixer;
  const PlaylistLibrary& m_library;
  VoiceHandle m_voice;
  AudioClipPtr m_clip;
  std::string m_playlist;
  std::string m_song;
  bool m_looping = true;
  VolumeFade m_fade = VolumeFade::Constant(1.0f);
  std::map<std::string, double> m_customStarts;  // song name -> seconds
};

}  // namespace engine
