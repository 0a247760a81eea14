// The sound card through SDL2: a float32 stereo 48 kHz device whose callback, on SDL's audio thread,
// pulls from the mixer. SDL converts to whatever the hardware wants. Built with SDL only when the
// engine links SDL2; without it Open() fails and the caller falls back to the null device.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr int DEFAULT_BUFFER_FRAMES = 512;  // --audio-buffer; 10.7 ms at 48 kHz
  static constexpr int MIN_BUFFER_FRAMES = 64;
  static constexpr int MAX_BUFFER_FRAMES = 8192;
  // Frame-loop seconds (each frame counted at most 0.1 s) with no callback before the device is
  // judged dead; a game coming back from the background is not mistaken for a dead device.
  static constexpr double STALL_SECONDS = 1.0;

  // `deviceName` empty: the system's default output. `bufferFrames` is rounded to a power of two.
  explicit SdlAudioDevice(std::string deviceName = {}, int bufferFrames = DEFAULT_BUFFER_FRAMES);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // True when this build has SDL audio in it.
  static bool Compiled();

  const char* Name() const override { return "sdl"; }
  // Opens and starts the device; false with OpenError() set when there is none to open.
  bool Open(AudioRenderSource& source) override;
  void Close() override;
  int BufferFrames() const override { return m_obtainedFrames; }
  bool HasFailed() override;
  std::string FailureReason() const override { return m_failure; }
  const std::string& OpenError() const { return m_openError; }
  // The device asked for by name; empty: the system's default.
  const std::string& RequestedDeviceName() const { return m_deviceName; }

  // SDL's audio thread only: fills `bytes` bytes of float stereo.
  void Pull(uint8_t* stream, int bytes);

 private:
  std::string m_deviceName;
  int m_requestedFrames;
  int m_obtainedFrames = 0;
  uint32_t m_device = 0;  // SDL_AudioDeviceID, 0 = closed
  bool m_subsystemStarted = false;
  AudioRenderSource* m_source = nullptr;
  std::atomic<uint64_t> m_pulls{0};
  uint64_t m_pullsSeen = 0;
  uint64_t m_lastCheckMs = 0;
  double m_stalledSeconds = 0.0;
  std::string m_openError;
  std::string m_failure;
};

}  // namespace engine
