// The seam between the mixer and whatever plays its output: a device pulls 48 kHz stereo float
// frames from a render source, either on its own thread (a sound card) or when the frame loop
// pumps it (the null and offline devices, which keep headless audio time exact).
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Whatever fills the device's buffers; the mixer is one.
class AudioRenderSource {
 public:
  virtual ~AudioRenderSource() = default;
  // Fills `frames` interleaved stereo frames (2 × frames floats). Called from the device's thread.
  virtual void Render(float* out, int frames) = 0;
  // A pumped device calls this after each pump, on the pumping (main) thread.
  virtual void AfterPump() {}
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual const char* Name() const = 0;  // "sdl", "null", "offline"
  // Starts pulling from `source`. False when the device cannot run; the caller falls back.
  virtual bool Open(AudioRenderSource& source) = 0;
  // Stops pulling; after it returns the source is never called again. Safe to call twice.
  virtual void Close() = 0;
  // Frames asked for per pull (the device buffer), 0 for a pumped device.
  virtual int BufferFrames() const = 0;

  // Pumped devices render only inside Pump(), from the thread that calls it.
  virtual bool IsPumped() const { return false; }
  // Renders exactly the frames that `seconds` of game time add up to (pumped devices only).
  virtual void Pump(double seconds) {}
  // Polled once a frame on the main thread: true once a running device has died (removed, or it
  // stopped asking for sound); FailureReason() says why, for the log.
  virtual bool HasFailed() { return false; }
  virtual std::string FailureReason() const { return {}; }
};

}  // namespace engine
