// Peak, scaling, mixing and the int16 conversion of the synthesiser's working buffer.
#include "engine/audio/synth_buffer.h"

#include <algorithm>
#include <cmath>

#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define ORBDREAM_SYNTH_MAP_PAGES 1
#endif

namespace engine {
namespace {

// Clamping comes before the cast, so an overshoot of 1.5 becomes 32767 instead of wrapping round.
// The scale is symmetric: -1 gives -32767, and -32768 is never produced.
int16_t RoundToSample(float v) {
  float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return static_cast<int16_t>(std::lrint(scaled));
}

// The block size alone decides how memory is obtained and returned, so allocation and release must
// compare against this same limit. A buffer of 65536 floats is exactly 262144 bytes and is
// therefore mapped.
constexpr size_t MAPPED_BYTES = 256u << 10;  // blocks from this size on are mapped pages

}  // namespace

void* SynthAllocateScratch(size_t bytes) {
#if defined(ORBDREAM_SYNTH_MAP_PAGES)
  if (bytes >= MAPPED_BYTES) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return block;
  }
#endif
  return ::operator new(bytes);
}

void SynthFreeScratch(void* block, size_t bytes) {
#if defined(ORBDREAM_SYNTH_MAP_PAGES)
  // `bytes` must equal the size given at allocation: no header records it, and a different value
  // could pick the wrong release call or unmap the wrong range.
  if (bytes >= MAPPED_BYTES) {
    munmap(block, bytes);
    return;
  }
#endif
  ::operator delete(block);
}

void SynthReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

float SynthBuffer::Peak() const {
  float peak = 0.0f;
  for (float v : left) peak = std::max(peak, std::fabs(v));
  for (float v : right) peak = std::max(peak, std::fabs(v));
  return peak;
}

void SynthBuffer::Scale(float gain) {
  for (float& v : left) v *= gain;
  for (float& v : right) v *= gain;
}

void SynthBuffer::AddAt(const SynthBuffer& source, size_t frame, float gainLeft, float gainRight) {
  // Leaving early also keeps the unsigned subtraction below from wrapping. With 100 frames here, a
  // 30-frame source added at frame 90 contributes its first 10.
  if (frame >= Frames()) return;
  size_t count = std::min(source.Frames(), Frames() - frame);
  float* l = left.data() + frame;
  float* r = right.data() + frame;
  const float* sl = source.left.data();
  const float* sr = source.right.data();
  for (size_t i = 0; i < count; ++i) {
    l[i] += sl[i] * gainLeft;
    r[i] += sr[i] * gainRight;
  }
}

AudioClip SynthBuffer::ToClip(std::string name, int channels) const {
  AudioClip clip;
  clip.name = std::move(name);
  // Any count other than 2 yields mono, which takes the left side alone and does not mix in the
  // right.
  clip.channels = channels == 2 ? 2 : 1;
  clip.samples.resize(Frames() * clip.channels);
  for (size_t i = 0; i < Frames(); ++i) {
    if (clip.channels == 2) {
      clip.samples[2 * i] = RoundToSample(left[i]);
      clip.samples[2 * i + 1] = RoundToSample(right[i]);
    } else {
      clip.samples[i] = RoundToSample(left[i]);
    }
  }
  return clip;
}

}  // namespace engine
