// A pumped device that keeps what it renders: into a 16-bit stereo 48 kHz WAV file (for
// --record-audio) and, when asked, in memory as floats (for tests that look at the mix).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/null_audio_device.h"
#include "engine/audio/wav_writer.h"

namespace engine {

class OfflineAudioDevice final : public NullAudioDevice {
 public:
  // `wavPath` empty: no file. `keepInMemory`: Recorded() holds every frame rendered.
  OfflineAudioDevice(std::string wavPath, bool keepInMemory);
  ~OfflineAudioDevice() override;

  const char* Name() const override { return "offline"; }
  // False (with an error logged) when the WAV file cannot be created.
  bool Open(AudioRenderSource& source) override;
  // Finishes the WAV file.
  void Close() override;

  const std::string& WavPath() const { return m_path; }
  bool WavFailed() const { return m_writer.Failed(); }
  // Interleaved stereo, everything rendered since Open (or the last ClearRecording).
  const std::vector<float>& Recorded() const { return m_recorded; }
  int64_t RecordedFrames() const { return static_cast<int64_t>(m_recorded.size() / 2); }
  void ClearRecording() { m_recorded.clear(); }

 protected:
  void Consume(const float* frames, int count) override;

 private:
  std::string m_path;
  bool m_keepInMemory;
  bool m_reportedFailure = false;
  WavWriter m_writer;
  std::vector<float> m_recorded;
};

}  // namespace engine
