// One request from the main thread to the audio thread, copied through the command queue. It is
// plain data: the clip travels as a raw pointer because the main thread keeps the clip alive.
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

struct MixerCommand {
  enum class Type : uint8_t {
    StartVoice,
    StopVoice,
    StopVoices,   // every slot in `mask`
    SetVolume,    // value = gain, rampFrames
    SetPitch,     // value = playback-rate factor
    SetPan,       // value = -1 (left) .. 1 (right)
    SetLowPass,   // value = cutoff in Hz, 0 = off
    SetHighPass,  // value = cutoff in Hz, 0 = off
    SetBusVolume, // bus, value = gain, rampFrames
    SetBusMuted,  // bus, value = 1 muted / 0 not
    SetMasterVolume,
  };

  Type type = Type::StopVoice;
  uint8_t bus = 0;
  bool loop = false;
  bool isSong = false;
  uint16_t slot = 0;
  uint32_t generation = 0;
  float value = 0.0f;
  int32_t rampFrames = 0;
  uint64_t mask = 0;

  // StartVoice only.
  const AudioClip* clip = nullptr;
  int64_t startFrame = -1;  // DSP frame of the first sample; -1 = as soon as it is read
  int64_t clipFrame = 0;    // clip frame the voice starts from
  float pitch = 1.0f;
  float pan = 0.0f;
  float lowPassHz = 0.0f;
  float highPassHz = 0.0f;
};

}  // namespace engine
