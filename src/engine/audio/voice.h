// One playing sound on the audio thread: reads its clip at a pitch (linear interpolation), runs its
// filters, and adds itself with its gain and pan into its bus. Only the audio thread touches it.
#pragma once

#include <cstdint>

#include "engine/audio/audio_bus.h"
#include "engine/audio/biquad_filter.h"
#include "engine/audio/gain_ramp.h"
#include "engine/audio/mixer_command.h"
#include "engine/audio/voice_handle.h"

namespace engine {

class Voice {
 public:
  enum class State : uint8_t {
    Free,
    Scheduled,   // waiting for its start frame
    Playing,
    Releasing,   // fading out after a stop
    EndPending,  // ended, but its notice has not gone out yet (the notice queue was full)
  };

  static constexpr int RELEASE_FRAMES = 240;  // 5 ms fade-out on a stop
  static constexpr float MIN_PITCH = 1.0f / 16.0f;
  static constexpr float MAX_PITCH = 16.0f;

  void Begin(const MixerCommand& start);
  // Starts the release; true when the voice never sounded and so ends at once.
  bool Stop();
  void SetVolume(float gain, int rampFrames) {
    if (m_state != State::Releasing) m_gain.Set(gain, rampFrames);  // a stop's fade-out wins
  }
  void SetPitch(float pitch);
  void SetPan(float pan);
  void SetLowPass(float hz) { m_lowPass.SetCutoff(hz); }
  void SetHighPass(float hz) { m_highPass.SetCutoff(hz); }

  // Adds frames [blockStart, blockStart + frames) of DSP time into busLeft/busRight, using the
  // two scratch buffers (at least `frames` long). True when the voice ended in this block.
  bool Render(int64_t blockStart, int frames, float* scratchLeft, float* scratchRight, float* busLeft,
              float* busRight);

  State GetState() const { return m_state; }
  void SetEndPending(VoiceEndReason reason) {
    m_state = State::EndPending;
    m_endReason = reason;
  }
  void Free() { m_state = State::Free; }
  bool Sounding() const {
    return m_state == State::Scheduled || m_state == State::Playing || m_state == State::Releasing;
  }
  uint32_t Generation() const { return m_generation; }
  AudioBus Bus() const { return m_bus; }
  bool IsSong() const { return m_isSong; }
  VoiceEndReason EndReason() const { return m_endReason; }
  int64_t PositionFrames() const { return static_cast<int64_t>(m_position); }

 private:
  int Read(int from, int to, float* left, float* right);
  template <int CHANNELS>
  void ReadClear(int at, int count, float* left, float* right);
  void ReadEdgeFrame(int at, float* left, float* right);
  bool WrapOrFinish();
  void Accumulate(int from, int to, const float* left, const float* right, float* busLeft, float* busRight);

  State m_state = State::Free;
  uint32_t m_generation = 0;
  AudioBus m_bus = AudioBus::Sfx;
  bool m_isSong = false;
  bool m_loop = false;
  bool m_finished = false;
  VoiceEndReason m_endReason = VoiceEndReason::Finished;

  const int16_t* m_samples = nullptr;
  int m_channels = 1;
  int m_clipRate = AUDIO_SAMPLE_RATE;
  int64_t m_frames = 0;
  int64_t m_loopStart = 0;
  double m_end = 0.0;       // clip frame where reading stops (or wraps, when looping)
  double m_position = 0.0;  // clip frames
  double m_step = 1.0;      // clip frames per output frame = pitch × clip rate / 48000
  int64_t m_startFrame = -1;

  GainRamp m_gain;
  float m_panLeft = 1.0f;
  float m_panRight = 1.0f;
  BiquadFilter m_lowPass{BiquadFilter::Kind::LowPass};
  BiquadFilter m_highPass{BiquadFilter::Kind::HighPass};
};

}  // namespace engine
