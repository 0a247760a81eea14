// RIFF/WAVE with one "fmt " chunk (PCM, 2 channels, 48 kHz, 16 bits) and one "data" chunk.
#include "engine/audio/wav_writer.h"

#include <cerrno>
#include <cstring>
#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

constexpr int CHANNELS = 2;
constexpr int BYTES_PER_FRAME = CHANNELS * 2;
// 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of "data" chunk header; samples start right
// after.
constexpr int HEADER_BYTES = 44;
// The data size field is 32 bits: stop short of it rather than write a broken file (about 6 hours).
constexpr int64_t MAX_DATA_BYTES = 0xFFFFFFFFLL - HEADER_BYTES;

// Splitting by shifts gives the little-endian order WAV needs, whatever the byte order of the
// host.
void Put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void Put32(unsigned char* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path) {
  // Finishes a file still open from an earlier Open before m_frames, which its header depends on,
  // is reset.
  Close();
  m_path = path;
  m_failed = false;
  m_error.clear();
  m_frames = 0;
  m_file = std::fopen(path.c_str(), "wb");
  if (m_file == nullptr) {
    Fail(std::strerror(errno));
    return false;
  }
  return WriteHeader();
}

bool WavWriter::Write(const float* frames, int count) {
  // An empty write succeeds on a healthy open file; a failure sticks until the next Open.
  if (m_file == nullptr || m_failed || count <= 0) return !m_failed && m_file != nullptr;
  if ((m_frames + count) * BYTES_PER_FRAME > MAX_DATA_BYTES) {
    Fail("the recording is longer than a WAV file can hold");
    return false;
  }
  std::vector<unsigned char>& bytes = m_bytes;
  bytes.resize(static_cast<size_t>(count) * BYTES_PER_FRAME);
  for (int i = 0; i < count * CHANNELS; ++i) {
    const auto s = static_cast<uint16_t>(AudioClip::ToSample(frames[i]));
    Put16(&bytes[static_cast<size_t>(i) * 2], s);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
    Fail(std::strerror(errno));
    return false;
  }
  m_frames += count;
  // WriteHeader leaves the file position at the end, so the next Write appends after these
  // samples.
  return WriteHeader();
}

void WavWriter::Close() {
  if (m_file == nullptr) return;
  // After a failure the header is left as it is, but the file is still closed.
  if (!m_failed) WriteHeader();
  std::fclose(m_file);
  m_file = nullptr;
}

bool WavWriter::WriteHeader() {
  const auto dataBytes = static_cast<uint32_t>(m_frames * BYTES_PER_FRAME);
  unsigned char h[HEADER_BYTES];
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 480 frames make 1920 data bytes and a size of
  // 1956. MAX_DATA_BYTES keeps this sum within 32 bits.
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);  // fmt chunk size
  Put16(h + 20, 1);   // PCM
  Put16(h + 22, CHANNELS);
  Put32(h + 24, AUDIO_SAMPLE_RATE);
  Put32(h + 28, AUDIO_SAMPLE_RATE * BYTES_PER_FRAME);
  Put16(h + 32, BYTES_PER_FRAME);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
  const bool ok = std::fseek(m_file, 0, SEEK_SET) == 0 && std::fwrite(h, 1, HEADER_BYTES, m_file) == HEADER_BYTES &&
                  std::fseek(m_file, 0, SEEK_END) == 0 && std::fflush(m_file) == 0;
  if (!ok) Fail(std::strerror(errno));
  return ok;
}

void WavWriter::Fail(const std::string& what) {
  m_failed = true;
  m_error = m_path + ": " + what;
}

}  // namespace engine
