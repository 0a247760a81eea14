// Pumped rendering with the fractional frame carried over, so many small pumps add up exactly.
#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {

NullAudioDevice::NullAudioDevice() : m_buffer(static_cast<size_t>(CHUNK_FRAMES) * 2, 0.0f) {}

NullAudioDevice::~NullAudioDevice() = default;

bool NullAudioDevice::Open(AudioRenderSource& source) {
  m_source = &source;
  return true;
}

void NullAudioDevice::Close() { m_source = nullptr; }

void NullAudioDevice::Pump(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0) return;
  // The tiny allowance keeps 1/60 s from coming out as 799.9999 frames and losing one.
  const double owed = m_remainder + seconds * AUDIO_SAMPLE_RATE;
  const double whole = std::floor(owed + 1e-6);
  m_remainder = std::max(0.0, owed - whole);
  PumpFrames(static_cast<int64_t>(whole));
}

void NullAudioDevice::PumpFrames(int64_t frames) {
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, CHUNK_FRAMES));
    if (m_source != nullptr)
      m_source->Render(m_buffer.data(), n);
    else
      std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
    Consume(m_buffer.data(), n);
    m_framesPumped += n;
    frames -= n;
  }
  if (m_source != nullptr) m_source->AfterPump();
}

}  // namespace engine
