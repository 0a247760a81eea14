// SDL2 audio. SDL2's CMake target puts its own include folder on the path, so <SDL.h> is found
// exactly when the engine links SDL2: the SDL code compiles and links together, or not at all.
#include "engine/audio/sdl_audio_device.h"

#include <algorithm>

#include "engine/audio/alsa_messages.h"
#include "engine/audio/audio_clip.h"

#if __has_include(<SDL.h>)
#include <SDL.h>
#define ORBDREAM_SDL_AUDIO 1
#else
#define ORBDREAM_SDL_AUDIO 0
#endif

namespace engine {
namespace {

int RoundToPowerOfTwo(int frames) {
  frames = std::clamp(frames, SdlAudioDevice::MIN_BUFFER_FRAMES, SdlAudioDevice::MAX_BUFFER_FRAMES);
  int p = SdlAudioDevice::MIN_BUFFER_FRAMES;
  while (p < frames) p *= 2;
  return p;
}

#if ORBDREAM_SDL_AUDIO
void SDLCALL AudioCallback(void* userdata, Uint8* stream, int len) {
  static_cast<SdlAudioDevice*>(userdata)->Pull(stream, len);
}
#endif

}  // namespace

SdlAudioDevice::SdlAudioDevice(std::string deviceName, int bufferFrames)
    : m_deviceName(std::move(deviceName)), m_requestedFrames(RoundToPowerOfTwo(bufferFrames)) {}

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Compiled() { return ORBDREAM_SDL_AUDIO != 0; }

void SdlAudioDevice::Pull(uint8_t* stream, int bytes) {
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  m_source->Render(reinterpret_cast<float*>(stream), frames);
  m_pulls.fetch_add(1, std::memory_order_release);
}

#if ORBDREAM_SDL_AUDIO

bool SdlAudioDevice::Open(AudioRenderSource& source) {
  Close();
  AlsaMessages::RouteToDebugLog();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    m_openError = std::string("SDL audio did not start: ") + SDL_GetError();
    return false;
  }
  m_subsystemStarted = true;
  m_source = &source;
  SDL_AudioSpec want{};
  want.freq = AUDIO_SAMPLE_RATE;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(m_requestedFrames);
  want.callback = AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the hardware's format behind the callback.
  m_device = SDL_OpenAudioDevice(m_deviceName.empty() ? nullptr : m_deviceName.c_str(), 0, &want, &have, 0);
  if (m_device == 0) {
    m_openError = (m_deviceName.empty() ? std::string("the default device") : "'" + m_deviceName + "'") +
                  " did not open: " + SDL_GetError();
    Close();
    return false;
  }
  m_obtainedFrames = have.samples;
  m_pullsSeen = 0;
  m_stalledSeconds = 0.0;
  m_lastCheckMs = SDL_GetTicks64();
  SDL_PauseAudioDevice(m_device, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (m_device != 0) {
    SDL_CloseAudioDevice(m_device);  // returns once the callback has finished for good
    m_device = 0;
  }
  if (m_subsystemStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystemStarted = false;
  }
  m_source = nullptr;
}

bool SdlAudioDevice::HasFailed() {
  if (m_device == 0) return false;
  if (!m_failure.empty()) return true;
  const SDL_AudioStatus status = SDL_GetAudioDeviceStatus(m_device);
  if (status == SDL_AUDIO_STOPPED) {
    m_failure = "the device was removed";
    return true;
  }
  const uint64_t now = SDL_GetTicks64();
  if (status == SDL_AUDIO_PAUSED) {  // paused by the system (the app in the background): not dead
    m_lastCheckMs = now;
    m_stalledSeconds = 0.0;
    return false;
  }
  const double gap = std::min(0.1, static_cast<double>(now - m_lastCheckMs) / 1000.0);
  m_lastCheckMs = now;
  const uint64_t pulls = m_pulls.load(std::memory_order_acquire);
  m_stalledSeconds = pulls != m_pullsSeen ? 0.0 : m_stalledSeconds + gap;
  m_pullsSeen = pulls;
  if (m_stalledSeconds >= STALL_SECONDS) {
    m_failure = "the device stopped asking for sound";
    return true;
  }
  return false;
}

#else  // built without SDL

bool SdlAudioDevice::Open(AudioRenderSource&) {
  m_openError = "this build has no SDL audio";
  return false;
}

void SdlAudioDevice::Close() {}

bool SdlAudioDevice::HasFailed() { return false; }

#endif

}  // namespace engine
