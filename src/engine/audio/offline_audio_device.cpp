// The recording device: everything the null device does, plus the file and the memory copy.
#include "engine/audio/offline_audio_device.h"

#include "engine/core/log.h"

namespace engine {

OfflineAudioDevice::OfflineAudioDevice(std::string wavPath, bool keepInMemory)
    : m_path(std::move(wavPath)), m_keepInMemory(keepInMemory) {}

OfflineAudioDevice::~OfflineAudioDevice() { Close(); }

bool OfflineAudioDevice::Open(AudioRenderSource& source) {
  if (!m_path.empty() && !m_writer.Open(m_path)) {
    Log::Error("Audio: cannot record to " + m_writer.Error());
    return false;
  }
  m_reportedFailure = false;
  return NullAudioDevice::Open(source);
}

void OfflineAudioDevice::Close() {
  NullAudioDevice::Close();
  m_writer.Close();
}

// Pumped devices render on the main thread, so logging a failed write here is allowed.
void OfflineAudioDevice::Consume(const float* frames, int count) {
  if (m_keepInMemory) m_recorded.insert(m_recorded.end(), frames, frames + 2 * static_cast<size_t>(count));
  if (m_writer.IsOpen() && !m_writer.Write(frames, count) && !m_reportedFailure) {
    m_reportedFailure = true;
    Log::Error("Audio: the recording stopped: " + m_writer.Error());
  }
}

}  // namespace engine
