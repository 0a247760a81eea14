// The one entry point the rest of the engine uses for sound: owns the mixer, the output device and
// the two playlist controllers, plays one-shots on the DSP clock, and hands the audio thread's
// notices to the main thread once a frame.
//
// Each frame, on the main thread: PumpHeadless(unscaled frame seconds), then Update(). Pumping does
// nothing while a sound card drives the mixer, and keeps time exact when the null or offline device
// does (also after a lost sound card has been replaced by the null device).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_bus.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/playlist_library.h"
#include "engine/audio/voice_handle.h"

namespace engine {

class Mixer;
class OfflineAudioDevice;
class PlaylistController;

struct AudioSettings {
  enum class Device { Sdl, Null, Offline };

  Device device = Device::Sdl;
  int bufferFrames = 512;     // SDL device buffer in frames (--audio-buffer); 512 = 10.7 ms
  std::string sdlDeviceName;  // empty: the system default output
  std::string recordPath;     // Offline: the WAV file to write (--record-audio); empty = none
  bool keepInMemory = false;  // Offline: keep the mix in memory (tests)
};

class Audio {
 public:
  static constexpr int PLAYLIST_CONTROLLERS = 2;  // 0 = main music, 1 = music layer

  explicit Audio(const AudioSettings& settings = {});
  // Over a device made elsewhere (tests); a device that does not open is replaced by the null one.
  explicit Audio(std::unique_ptr<AudioDevice> device);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  Mixer& GetMixer() { return *m_mixer; }
  PlaylistLibrary& Playlists() { return m_library; }
  PlaylistController& Playlist(int index);  // 0 or 1 (another index logs an error and gives 0)

  // Where PlayOneShot(name) finds its clips (the sound bank).
  void SetSoundLibrary(AudioClipProvider sounds) { m_sounds = std::move(sounds); }
  // Plays a clip once at DSP now + `delaySeconds`, on its exact sample. Invalid handle on failure.
  VoiceHandle PlayOneShot(const AudioClipPtr& clip, float volume = 1.0f, float pitch = 1.0f,
                          double delaySeconds = 0.0, AudioBus bus = AudioBus::Sfx);
  // The same by sound name, through the sound library; a warning when there is no such sound.
  VoiceHandle PlayOneShot(const std::string& soundName, float volume = 1.0f, float pitch = 1.0f,
                          double delaySeconds = 0.0, AudioBus bus = AudioBus::Sfx);
  // Stops every voice whose clip has this name (a 5 ms release); returns how many.
  int StopAllNamed(const std::string& name);

  // The DSP clock: seconds (and frames) of audio rendered so far.
  double DspTime() const;
  int64_t DspFrames() const;
  // Seconds from a request to its sound being heard (device buffer plus the command's wait).
  double OutputLatencySeconds() const;
  float MasterVolume() const;
  void SetMasterVolume(float volume);

  // Main thread, once a frame: ended voices release their clips, SongEnded is raised, problems
  // counted on the audio thread are logged, and a dead sound card is replaced by the null device.
  void Update();
  // Renders `seconds` of game time on a pumped device (null, offline); nothing on a sound card.
  void PumpHeadless(double seconds);

  AudioDevice& Device() { return *m_device; }
  // The offline device when that is what plays, else null (tests read the mix from it).
  OfflineAudioDevice* Recording();

 private:
  void OpenDevice(std::unique_ptr<AudioDevice> device);
  void UseNullDevice();
  void CheckDevice();

  std::unique_ptr<Mixer> m_mixer;
  PlaylistLibrary m_library;
  std::unique_ptr<PlaylistController> m_playlists[PLAYLIST_CONTROLLERS];
  AudioClipProvider m_sounds;
  std::unique_ptr<AudioDevice> m_device;  // declared last: closed before the mixer goes
};

}  // namespace engine
