// The mixer's two buses: sound effects and music. Every voice plays on one of them, and each bus has
// its own volume, mute and fade under the master volume.
#pragma once

#include <cstdint>

namespace engine {

enum class AudioBus : uint8_t { Sfx = 0, Music = 1 };

inline constexpr int AUDIO_BUS_COUNT = 2;

inline const char* AudioBusName(AudioBus bus) { return bus == AudioBus::Music ? "music" : "SFX"; }

}  // namespace engine
