// The one place a musical note is handed to the mixer: played once, scheduled on the audio clock.
#pragma once

#include <string>

namespace engine {
class Audio;
}

class NewSound {
 public:
  // Where notes go; the game sets its audio object at start-up (tests set their own).
  static void SetAudio(engine::Audio* audio) { s_audio = audio; }
  static engine::Audio* GetAudio() { return s_audio; }

  // Plays `sound` once at `volume` (0..1) and `pitch` (a playback-rate factor), starting on the
  // audio clock at now + `delay` seconds. Notes are part of the music, so they play on the music
  // bus. An empty name plays nothing.
  static void PlayAccurately(const std::string& sound, float volume, float pitch, float delay);

 private:
  static inline engine::Audio* s_audio = nullptr;
};
