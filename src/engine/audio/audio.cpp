// The facade: device choice and fallback, one-shots on the DSP clock, the per-frame hand-over.
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/audio/null_audio_device.h"
#include "engine/audio/offline_audio_device.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::unique_ptr<AudioDevice> MakeDevice(const AudioSettings& settings) {
  switch (settings.device) {
    case AudioSettings::Device::Null: return std::make_unique<NullAudioDevice>();
    case AudioSettings::Device::Offline:
      return std::make_unique<OfflineAudioDevice>(settings.recordPath, settings.keepInMemory);
    // Sdl lands here, as does a value outside the enum.
    default: return std::make_unique<SdlAudioDevice>(settings.sdlDeviceName, settings.bufferFrames);
  }
}

}  // namespace

Audio::Audio(const AudioSettings& settings) : Audio(MakeDevice(settings)) {}

// The mixer is built in the initialiser list because the controllers take a reference to it and
// the device may pull from it as soon as it opens.
Audio::Audio(std::unique_ptr<AudioDevice> device) : m_mixer(std::make_unique<Mixer>()) {
  for (auto& controller : m_playlists) controller = std::make_unique<PlaylistController>(*m_mixer, m_library);
  OpenDevice(std::move(device));
}

Audio::~Audio() {
  if (m_device) m_device->Close();  // no callback may run into a mixer that is going away
}

void Audio::OpenDevice(std::unique_ptr<AudioDevice> device) {
  // A null device takes the same path as one that fails to open, so the constructor still ends
  // with a device in place.
  if (device && device->Open(*m_mixer)) {
    m_device = std::move(device);
    m_mixer->SetDeviceBufferFrames(m_device->BufferFrames());
    if (m_device->IsPumped())
      Log::Info(std::string("Audio: ") + m_device->Name() + " device, rendered by the frame loop");
    else
      Log::Info(std::string("Audio: ") + m_device->Name() + " device, " + std::to_string(m_device->BufferFrames()) +
                "-frame buffer, " + std::to_string(std::lround(m_mixer->OutputLatencySeconds() * 1000.0)) +
                " ms output latency");
    return;
  }
  std::string why = device ? std::string(device->Name()) + " device did not open" : "no device";
  // This pointer borrows from the parameter, which keeps the failed device alive until the
  // function returns.
  const auto* sdl = dynamic_cast<SdlAudioDevice*>(device.get());
  if (sdl) why = sdl->OpenError();
  // An empty name means the system default was asked for, which is logged quietly; a device
  // requested by name, or one of another kind, earns a warning.
  if (sdl && sdl->RequestedDeviceName().empty()) {
    // Nothing a player can do about a machine without sound: one plain line, the details for the log.
    Log::Info("Audio: no sound device; the game plays silently");
    Log::Debug("Audio: " + why);
  } else {
    Log::Warning("Audio: no sound device (" + why + "); falling back to the null device");
  }
  UseNullDevice();
}

// Keeps m_device non-null, which CheckDevice, PumpHeadless and Device() rely on when they
// dereference it unchecked.
void Audio::UseNullDevice() {
  m_device = std::make_unique<NullAudioDevice>();
  m_device->Open(*m_mixer);
  m_mixer->SetDeviceBufferFrames(0);
}

PlaylistController& Audio::Playlist(int index) {
  if (index < 0 || index >= PLAYLIST_CONTROLLERS) {
    Log::Error("Audio: there is no playlist controller " + std::to_string(index) + "; using controller 0");
    index = 0;
  }
  return *m_playlists[index];
}

VoiceHandle Audio::PlayOneShot(const AudioClipPtr& clip, float volume, float pitch, double delaySeconds,
                               AudioBus bus) {
  VoiceParams params;
  params.clip = clip;
  params.volume = volume;
  params.pitch = pitch;
  params.bus = bus;
  // A delay of 0.5 s at DSP frame 48000 gives start frame 48000 + 24000 = 72000. A negative delay
  // counts as zero, so the start is never placed before the current DSP frame.
  params.startFrame = m_mixer->DspFrames() + std::max<int64_t>(0, Mixer::SecondsToFrames(delaySeconds));
  // A null clip is refused in Mixer::Play, which returns an invalid handle.
  return m_mixer->Play(params);
}

VoiceHandle Audio::PlayOneShot(const std::string& soundName, float volume, float pitch, double delaySeconds,
                               AudioBus bus) {
  // With no sound library set, the name is treated like an unknown sound.
  AudioClipPtr clip = m_sounds ? m_sounds(soundName) : nullptr;
  if (!clip) {
    Log::Warning("Audio: no sound named '" + soundName + "'");
    return {};
  }
  return PlayOneShot(clip, volume, pitch, delaySeconds, bus);
}

int Audio::StopAllNamed(const std::string& name) { return m_mixer->StopAllNamed(name); }

double Audio::DspTime() const { return m_mixer->DspTime(); }
int64_t Audio::DspFrames() const { return m_mixer->DspFrames(); }
double Audio::OutputLatencySeconds() const { return m_mixer->OutputLatencySeconds(); }
float Audio::MasterVolume() const { return m_mixer->MasterVolume(); }
void Audio::SetMasterVolume(float volume) { m_mixer->SetMasterVolume(volume); }

// The device check comes first, then the mixer gathers the notices that TakeEndedVoices hands out.
// Each notice goes to both controllers, since nothing here knows which of them owns the voice.
void Audio::Update() {
  CheckDevice();
  m_mixer->Update();
  for (const VoiceEnded& ended : m_mixer->TakeEndedVoices())
    for (auto& controller : m_playlists) controller->OnVoiceEnded(ended);
}

void Audio::CheckDevice() {
  if (!m_device->HasFailed()) return;
  Log::Warning(std::string("Audio: the ") + m_device->Name() + " device failed (" + m_device->FailureReason() +
               "); falling back to the null device");
  // Closing before the swap ends the old device's pulls, so two devices never render from the
  // mixer at once.
  m_device->Close();
  UseNullDevice();
}

void Audio::PumpHeadless(double seconds) {
  if (m_device->IsPumped()) m_device->Pump(seconds);
}

OfflineAudioDevice* Audio::Recording() { return dynamic_cast<OfflineAudioDevice*>(m_device.get()); }

}  // namespace engine
