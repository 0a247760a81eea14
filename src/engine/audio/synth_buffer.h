// The synthesiser's working buffers: planar stereo float frames at 48 kHz, their conversion into
// the int16 clips the mixer plays, and the allocator that hands their memory back when freed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Large blocks (256 KB and up) come straight from the system and go straight back when freed, so
// the scratch of a song render never stays resident in the allocator's pools; smaller ones use new.
void* SynthAllocateScratch(size_t bytes);
void SynthFreeScratch(void* block, size_t bytes);

template <typename T>
struct SynthScratchAllocator {
  using value_type = T;
  SynthScratchAllocator() = default;
  template <typename U>
  SynthScratchAllocator(const SynthScratchAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(SynthAllocateScratch(n * sizeof(T))); }
  void deallocate(T* block, size_t n) { SynthFreeScratch(block, n * sizeof(T)); }
  template <typename U>
  bool operator==(const SynthScratchAllocator<U>&) const { return true; }
};

// Gives the allocator's free pages back to the system after big clips were released (glibc keeps
// them otherwise; elsewhere this does nothing).
void SynthReleaseFreedMemory();

// Float samples of the synthesiser's scratch: mixes, layers, curves and effect sends.
using SynthSamples = std::vector<float, SynthScratchAllocator<float>>;

struct SynthBuffer {
  SynthSamples left;   // one value per frame, nominally -1..1
  SynthSamples right;

  SynthBuffer() = default;
  explicit SynthBuffer(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}

  size_t Frames() const { return left.size(); }
  void Resize(size_t frames) {
    left.resize(frames, 0.0f);
    right.resize(frames, 0.0f);
  }
  float Peak() const;                       // the largest magnitude on either side
  void Scale(float gain);
  // Adds `source` × gain starting at `frame`; what falls past the end is dropped.
  void AddAt(const SynthBuffer& source, size_t frame, float gainLeft, float gainRight);
  // The clip: rounded int16, one channel (the left) or both interleaved.
  AudioClip ToClip(std::string name, int channels) const;
};

}  // namespace engine
