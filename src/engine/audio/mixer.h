// The game's mixer: up to 64 voices on two buses under a master volume, 48 kHz stereo float, with a
// DSP clock that counts rendered frames. The main thread asks for things through a lock-free queue;
// the audio thread renders and reports ended voices back through another. Sounds start on their
// scheduled frame exactly, which is what keeps notes on the beat.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_bus.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/gain_ramp.h"
#include "engine/audio/lock_free_queue.h"
#include "engine/audio/mixer_command.h"
#include "engine/audio/voice.h"
#include "engine/audio/voice_handle.h"
#include "engine/audio/volume_fade.h"

namespace engine {

// What to play. Everything but the clip has a usable default.
struct VoiceParams {
  static constexpr int64_t START_NOW = -1;

  AudioClipPtr clip;
  AudioBus bus = AudioBus::Sfx;
  float volume = 1.0f;            // linear gain, usually 0..1
  float pitch = 1.0f;             // playback-rate factor: 2 = an octave up in half the time
  float pan = 0.0f;               // -1 left .. 0 centre .. 1 right
  bool loop = false;              // loops the clip's loop region, or the whole clip
  int64_t startFrame = START_NOW; // DSP frame of the first sample (SecondsToFrames(t) for a time t);
                                  // a frame already rendered starts at once
  int64_t clipStartFrame = 0;     // where in the clip to begin, clip frames
  float lowPassHz = 0.0f;         // 0 = no low-pass
  float highPassHz = 0.0f;        // 0 = no high-pass
  bool isSong = false;            // playlist songs: reported as song-ended, stolen only as a last resort
};

// Counters of things that went wrong or were worked around; totals since the mixer was made.
struct MixerStats {
  int64_t droppedCommands = 0;  // the command queue was full
  int64_t stolenVoices = 0;     // the voice table was full
  int64_t lateStarts = 0;       // scheduled for a frame already rendered: started at once
  int64_t delayedNotices = 0;   // the notice queue was full: an ended notice waited a buffer
};

class Mixer final : public AudioRenderSource {
 public:
  static constexpr int MAX_VOICES = 64;
  static constexpr int MAX_BLOCK_FRAMES = 256;     // frames mixed at a time inside one Render
  static constexpr size_t COMMAND_CAPACITY = 1024;
  static constexpr size_t NOTICE_CAPACITY = 1024;
  static constexpr int VOLUME_RAMP_FRAMES = 240;   // 5 ms: a volume or mute change without a click

  Mixer();
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // ---- main thread ----
  // Starts a voice. An invalid handle when the clip is missing or unplayable, or the command queue
  // is full. When all voices are busy, the quietest sound effect (then the oldest) gives way.
  VoiceHandle Play(const VoiceParams& params);
  bool Stop(VoiceHandle voice);  // a 5 ms release, then it ends
  // Stops every voice whose clip has this name; returns how many.
  int StopAllNamed(const std::string& clipName);
  bool SetVolume(VoiceHandle voice, float volume, double rampSeconds = VOLUME_RAMP_FRAMES / double(AUDIO_SAMPLE_RATE));
  bool SetPitch(VoiceHandle voice, float pitch);
  bool SetPan(VoiceHandle voice, float pan);
  bool SetLowPass(VoiceHandle voice, float hz);   // glides there; 0 glides out and turns it off
  bool SetHighPass(VoiceHandle voice, float hz);
  // True from Play() until the audio thread's end notice has been collected.
  bool IsPlaying(VoiceHandle voice) const;
  // Clip frames played so far (as of the last rendered buffer), from the start offset; -1 when not playing.
  int64_t PositionFrames(VoiceHandle voice) const;
  const AudioClipPtr& Clip(VoiceHandle voice) const;  // null when not playing
  int PlayingCount() const;

  bool SetBusVolume(AudioBus bus, float volume);
  bool FadeBus(AudioBus bus, float to, double seconds);
  float BusVolume(AudioBus bus) const;  // follows a fade as DSP time advances
  bool SetBusMuted(AudioBus bus, bool muted);
  bool IsBusMuted(AudioBus bus) const { return m_busMuted[Index(bus)]; }
  bool SetMasterVolume(float volume);
  float MasterVolume() const { return m_master; }

  // The DSP clock: frames rendered so far, and the same in seconds. Like the voice positions it is
  // read from one snapshot per frame (taken at the first read after Update() or a pump), so a note
  // scheduled from a song's position lands on the beat even if a buffer is rendered in between.
  int64_t DspFrames() const { return Current().frames; }
  double DspTime() const { return static_cast<double>(DspFrames()) / AUDIO_SAMPLE_RATE; }
  static int64_t SecondsToFrames(double seconds);

  // The device's buffer, so OutputLatencySeconds can count it (0 for pumped devices).
  void SetDeviceBufferFrames(int frames) { m_deviceBufferFrames = frames; }
  // Time from a request to its sound leaving the speaker: the buffer being played plus the one
  // being filled, in which a new command waits.
  double OutputLatencySeconds() const { return 2.0 * m_deviceBufferFrames / AUDIO_SAMPLE_RATE; }

  // Once a frame (the Audio facade calls it): collects notices, logs problems, and lets the next
  // read of the clock or of a position take a fresh snapshot.
  void Update();
  // Reads the audio thread's notices: ended voices release their clips and are kept for
  // TakeEndedVoices().
  void CollectNotices();
  std::vector<VoiceEnded> TakeEndedVoices();
  MixerStats Stats() const;

  // ---- audio thread ----
  void Render(float* out, int frames) override;
  // A pumped device rendered on the main thread: the snapshot is out of date.
  void AfterPump() override { m_snapshotStale = true; }

 private:
  // The main thread's record of a voice slot. It holds the clip alive for the audio thread.
  struct SlotRecord {
    uint32_t generation = 0;
    bool live = false;
    AudioClipPtr clip;
    std::vector<std::pair<uint32_t, AudioClipPtr>> retired;  // stolen voices not yet reported ended
    AudioBus bus = AudioBus::Sfx;
    bool isSong = false;
    float volume = 1.0f;
    uint64_t order = 0;          // start order, for "oldest"
    int64_t clipStartFrame = 0;  // reported until the audio thread publishes a position
  };
  // What the audio thread last published, read in one piece.
  struct Snapshot {
    int64_t frames = 0;
    std::array<uint64_t, MAX_VOICES> positions{};  // generation << 40 | position
  };
  struct BusState {
    GainRamp volume{1.0f};
    GainRamp mute{1.0f};
  };

  static int Index(AudioBus bus) { return static_cast<int>(bus); }
  bool Push(const MixerCommand& command);
  bool PushVoiceCommand(VoiceHandle voice, MixerCommand::Type type, float value, int rampFrames = 0);
  int FindFreeSlot() const;
  int PickVictim() const;
  static MixerCommand StartCommand(const VoiceParams& params, int slot, uint32_t generation, int64_t clipStart);
  bool Validate(const VoiceParams& params) const;
  const SlotRecord* Live(VoiceHandle voice) const;
  const Snapshot& Current() const;
  // Logs each problem counter that grew since the last call.
  void LogProblems();

  bool FlushPendingNotices();
  void ProcessCommands();
  bool Apply(const MixerCommand& command);
  bool ApplyStart(const MixerCommand& command);
  void ApplyVoice(const MixerCommand& command);
  void ApplyStopMask(uint64_t mask);
  bool EndVoice(int slot, VoiceEndReason reason);
  void MixBlock(float* out, int frames);
  void Publish();

  // Main thread.
  std::array<SlotRecord, MAX_VOICES> m_slots;
  std::vector<VoiceEnded> m_ended;
  uint64_t m_order = 0;
  VolumeFade m_busFade[AUDIO_BUS_COUNT];
  bool m_busMuted[AUDIO_BUS_COUNT] = {false, false};
  float m_master = 1.0f;
  int m_deviceBufferFrames = 0;
  int64_t m_droppedCommands = 0;
  int64_t m_stolenVoices = 0;
  MixerStats m_reported;
  mutable Snapshot m_snapshot;
  mutable bool m_snapshotStale = true;

  // Shared.
  LockFreeQueue<MixerCommand, COMMAND_CAPACITY> m_commands;
  LockFreeQueue<VoiceEnded, NOTICE_CAPACITY> m_notices;
  // Written by the audio thread at the end of each Render under a sequence count (odd while
  // writing); the main thread retries a read that saw the count change. The writer never waits.
  std::atomic<uint32_t> m_publishSequence{0};
  std::atomic<int64_t> m_framesRendered{0};
  std::array<std::atomic<uint64_t>, MAX_VOICES> m_published;  // generation << 40 | position
  std::atomic<int64_t> m_lateStarts{0};
  std::atomic<int64_t> m_delayedNotices{0};

  // Audio thread.
  std::array<Voice, MAX_VOICES> m_voices;
  int m_pendingNotices = 0;
  int64_t m_renderFrame = 0;
  BusState m_buses[AUDIO_BUS_COUNT];
  GainRamp m_masterGain{1.0f};
  alignas(64) float m_scratchLeft[MAX_BLOCK_FRAMES];
  float m_scratchRight[MAX_BLOCK_FRAMES];
  float m_busLeft[AUDIO_BUS_COUNT][MAX_BLOCK_FRAMES];
  float m_busRight[AUDIO_BUS_COUNT][MAX_BLOCK_FRAMES];
};

}  // namespace engine
