// The device that plays nothing: the frame loop pumps it with game time and it renders exactly
// that many frames, so headless DSP time advances in step with game time. It stands in whenever no
// sound card is there (servers, CI) and when one is lost while playing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
 public:
  static constexpr int CHUNK_FRAMES = 512;  // frames rendered per pull inside a pump

  NullAudioDevice();
  ~NullAudioDevice() override;

  const char* Name() const override { return "null"; }
  bool Open(AudioRenderSource& source) override;
  void Close() override;
  int BufferFrames() const override { return 0; }
  bool IsPumped() const override { return true; }
  // Game time in, frames out: the fraction of a frame left over is kept for the next pump.
  void Pump(double seconds) override;
  // Renders exactly `frames` frames (tests use odd sizes to show timing does not depend on them).
  void PumpFrames(int64_t frames);

  int64_t FramesPumped() const { return m_framesPumped; }

 protected:
  // Receives each rendered chunk (interleaved stereo).
  virtual void Consume(const float* frames, int count) {}

 private:
  AudioRenderSource* m_source = nullptr;
  std::vector<float> m_buffer;  // CHUNK_FRAMES × 2
  double m_remainder = 0.0;     // frames owed to the next pump, under one
  int64_t m_framesPumped = 0;
};

}  // namespace engine
