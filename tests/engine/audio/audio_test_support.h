// Hand-made clips and measurements of a recorded mix, shared by the audio tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/offline_audio_device.h"

namespace audio_test {

// A clip holding one value throughout, so every frame it plays is audibly non-zero.
inline engine::AudioClipPtr ConstantClip(const std::string& name, int64_t frames, float value = 0.5f,
                                         int sampleRate = engine::AUDIO_SAMPLE_RATE) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = sampleRate;
  clip->samples.assign(static_cast<size_t>(frames), engine::AudioClip::ToSample(value));
  return clip;
}

// A cosine tone (it starts at its peak, not at zero). Whole cycles per second loop seamlessly.
inline engine::AudioClipPtr ToneClip(const std::string& name, double hz, double seconds, float amplitude = 0.5f) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  const auto frames = static_cast<size_t>(std::llround(seconds * engine::AUDIO_SAMPLE_RATE));
  clip->samples.resize(frames);
  for (size_t i = 0; i < frames; ++i)
    clip->samples[i] = engine::AudioClip::ToSample(
        amplitude * static_cast<float>(std::cos(2.0 * 3.14159265358979 * hz * i / engine::AUDIO_SAMPLE_RATE)));
  return clip;
}

inline bool Sounding(const std::vector<float>& mix, int64_t frame) {
  return mix[2 * frame] != 0.0f || mix[2 * frame + 1] != 0.0f;
}

// First frame at or after `from` that is not silent; -1 when there is none.
inline int64_t FirstSoundingFrame(const std::vector<float>& mix, int64_t from = 0) {
  for (int64_t f = from; f < static_cast<int64_t>(mix.size() / 2); ++f)
    if (Sounding(mix, f)) return f;
  return -1;
}

inline int64_t SoundingFrames(const std::vector<float>& mix) {
  int64_t n = 0;
  for (int64_t f = 0; f < static_cast<int64_t>(mix.size() / 2); ++f) n += Sounding(mix, f) ? 1 : 0;
  return n;
}

// Root mean square of the left channel over frames [from, to).
inline double Rms(const std::vector<float>& mix, int64_t from, int64_t to) {
  double sum = 0.0;
  for (int64_t f = from; f < to; ++f) sum += static_cast<double>(mix[2 * f]) * mix[2 * f];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Stands in for a sound card: the test calls Pull() where the card's thread would, and can make it
// fail. It keeps what it pulled.
class FakeCardDevice final : public engine::AudioDevice {
 public:
  explicit FakeCardDevice(bool* closed = nullptr) : m_closed(closed) {}
  const char* Name() const override { return "fake"; }
  bool Open(engine::AudioRenderSource& source) override {
    m_source = &source;
    return true;
  }
  void Close() override {
    if (m_closed != nullptr) *m_closed = true;
  }
  int BufferFrames() const override { return 512; }
  bool HasFailed() override { return failed; }
  std::string FailureReason() const override { return "unplugged"; }
  void Pull(int frames) {
    const size_t at = pulled.size();
    pulled.resize(at + 2 * static_cast<size_t>(frames));
    m_source->Render(pulled.data() + at, frames);
  }
  bool failed = false;
  std::vector<float> pulled;

 private:
  engine::AudioRenderSource* m_source = nullptr;
  bool* m_closed;
};

// The game's audio over the offline device, keeping the mix in memory.
inline std::unique_ptr<engine::Audio> OfflineAudio() {
  engine::AudioSettings settings;
  settings.device = engine::AudioSettings::Device::Offline;
  settings.keepInMemory = true;
  return std::make_unique<engine::Audio>(settings);
}

}  // namespace audio_test
