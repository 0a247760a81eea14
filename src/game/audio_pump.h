// Keeps the game's sound running from the first frame: pumps a headless device with game time and
// hands the audio thread's notices to the main thread, once a frame after everything else.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Audio;
}

class AudioPump : public engine::Behaviour {
 public:
  explicit AudioPump(engine::Audio* audio) : m_audio(audio) {}
  void LateUpdate() override;

 private:
  engine::Audio* m_audio;
};
