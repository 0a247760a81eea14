// Names one voice the mixer is playing: its slot in the voice table and the generation of that
// slot, so a handle kept after its voice ended never reaches the voice that took the slot next.
#pragma once

#include <cstdint>

namespace engine {

struct VoiceHandle {
  uint16_t slot = 0;
  uint32_t generation = 0;  // 0: no voice (a failed or dropped request)

  bool Valid() const { return generation != 0; }
  friend bool operator==(const VoiceHandle&, const VoiceHandle&) = default;
};

// How a voice came to an end, as the audio thread reports it.
enum class VoiceEndReason : uint8_t {
  Finished = 0,  // reached the end of its clip
  Stopped = 1,   // stopped by a request (after its short release)
  Stolen = 2,    // its slot went to a newer voice while the table was full
};

// One notice from the audio thread: a voice ended. Its clip may be released once this is read.
struct VoiceEnded {
  VoiceHandle voice;
  VoiceEndReason reason = VoiceEndReason::Finished;
  bool songEnded = false;  // a song voice that played to its end
  int64_t dspFrame = 0;    // DSP frame of the mixing block (at most 256 frames) in which it ended
};

}  // namespace engine
