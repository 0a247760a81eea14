// Writes 16-bit stereo 48 kHz PCM WAV files from float frames. The header is brought up to date
// after every write, so a run that is killed still leaves a file that plays to its last buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (or truncates) the file. False, with Error() set, when it cannot be written.
  bool Open(const std::string& path);
  // Appends interleaved stereo frames, clamped to [-1, 1]. False once writing has failed.
  bool Write(const float* frames, int count);
  void Close();

  bool IsOpen() const { return m_file != nullptr; }
  bool Failed() const { return m_failed; }
  const std::string& Error() const { return m_error; }
  int64_t FramesWritten() const { return m_frames; }

 private:
  bool WriteHeader();
  void Fail(const std::string& what);

  std::FILE* m_file = nullptr;
  std::string m_path;
  std::string m_error;
  bool m_failed = false;
  int64_t m_frames = 0;
  std::vector<unsigned char> m_bytes;  // one write's samples, reused
};

}  // namespace engine
