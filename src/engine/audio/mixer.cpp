// The mixer's two halves: the main thread's voice table and requests, and the audio thread's
// command handling and mixing. The audio half never allocates, locks, logs or frees.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <tuple>

#include "engine/core/log.h"

namespace engine {
namespace {

// A published word holds the generation in its top 24 bits and the position in the low 40, so both
// are read in one atomic load. At 48 kHz, 40 bits cover about 265 days of frames.
constexpr int POSITION_BITS = 40;
constexpr uint64_t POSITION_MASK = (uint64_t{1} << POSITION_BITS) - 1;
constexpr uint32_t GENERATION_LIMIT = 0xFFFFFF;  // generations live in the top 24 bits

uint64_t Pack(uint32_t generation, int64_t position) {
  return (uint64_t{generation} << POSITION_BITS) | (static_cast<uint64_t>(position) & POSITION_MASK);
}

// Cycles through 1 to 0xFFFFFF and never yields 0: 0 becomes 1, and 0xFFFFFF % 0xFFFFFF + 1 is 1
// again. The result therefore fits the 24 bits Pack leaves for it.
uint32_t NextGeneration(uint32_t generation) { return generation % GENERATION_LIMIT + 1; }

// NaN, infinite and negative volumes all become silence, so they cannot spread into the mix.
float SafeGain(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

int32_t RampFrames(double seconds) {
  const int64_t frames = Mixer::SecondsToFrames(seconds);
  // 0.01 s gives 480 frames. Negative and non-finite times give 0, which a gain ramp treats as an
  // immediate change.
  return static_cast<int32_t>(std::clamp<int64_t>(frames, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

Mixer::Mixer() {
  for (auto& fade : m_busFade) fade = VolumeFade::Constant(1.0f);
}

Mixer::~Mixer() = default;

int64_t Mixer::SecondsToFrames(double seconds) {
  if (!std::isfinite(seconds)) return 0;
  // About 6000 years either way: sums of DSP frames and such a count stay far from overflow.
  constexpr double LIMIT_SECONDS = 1e11;
  // The limit times 48000 is 4.8e15 frames, well inside the 64-bit range.
  return std::llround(std::clamp(seconds, -LIMIT_SECONDS, LIMIT_SECONDS) * AUDIO_SAMPLE_RATE);
}

// ---------------------------------------------------------------------------------------------
// Main thread

bool Mixer::Push(const MixerCommand& command) {
  // A full queue loses the command instead of waiting. Callers change their own records only after
  // a successful push, so the main thread's view does not run ahead of what was queued.
  if (m_commands.TryPush(command)) return true;
  ++m_droppedCommands;
  return false;
}

bool Mixer::Validate(const VoiceParams& params) const {
  if (!params.clip) {
    Log::Warning("Audio: asked to play a missing clip");
    return false;
  }
  const AudioClip& clip = *params.clip;
  if ((clip.channels != 1 && clip.channels != 2) || clip.sampleRate <= 0) {
    Log::Warning("Audio: clip '" + clip.name + "' has " + std::to_string(clip.channels) + " channels at " +
                 std::to_string(clip.sampleRate) + " Hz; only mono and stereo clips play");
    return false;
  }
  return true;
}

int Mixer::FindFreeSlot() const {
  for (int i = 0; i < MAX_VOICES; ++i)
    if (!m_slots[i].live) return i;
  return -1;
}

// Songs give way only when nothing else is playing; among the rest the quietest, then the oldest.
int Mixer::PickVictim() const {
  // Tuples compare left to right and false sorts before true, so songs come last. On a bus at 0.5,
  // an effect at volume 0.5 (loudness 0.25) is taken before one at 0.8 (0.4). On a muted bus the
  // loudness is 0, and the lower order, meaning the older voice, breaks ties.
  auto key = [this](const SlotRecord& r) {
    const float loudness = r.volume * (IsBusMuted(r.bus) ? 0.0f : BusVolume(r.bus));
    return std::make_tuple(r.isSong, loudness, r.order);
  };
  int best = -1;
  for (int i = 0; i < MAX_VOICES; ++i)
    if (m_slots[i].live && (best < 0 || key(m_slots[i]) < key(m_slots[best]))) best = i;
  return best;
}

MixerCommand Mixer::StartCommand(const VoiceParams& params, int slot, uint32_t generation, int64_t clipStart) {
  MixerCommand c;
  c.type = MixerCommand::Type::StartVoice;
  c.slot = static_cast<uint16_t>(slot);
  c.generation = generation;
  c.bus = static_cast<uint8_t>(params.bus);
  c.loop = params.loop;
  c.isSong = params.isSong;
  // The command carries a bare pointer because queue items must be trivially copyable. The slot
  // record holds the shared pointer that keeps the clip alive until the voice's end notice
  // arrives.
  c.clip = params.clip.get();
  c.startFrame = params.startFrame < 0 ? VoiceParams::START_NOW : params.startFrame;
  c.clipFrame = clipStart;
  c.value = SafeGain(params.volume);
  c.pitch = params.pitch;
  c.pan = params.pan;
  c.lowPassHz = params.lowPassHz;
  c.highPassHz = params.highPassHz;
  return c;
}

VoiceHandle Mixer::Play(const VoiceParams& params) {
  if (!Validate(params)) return {};
  int slot = FindFreeSlot();
  if (slot < 0) {
    // Voices may have ended since the last Update; reading their notices now can free a slot and
    // avoid a steal. The notices stay in m_ended for TakeEndedVoices.
    CollectNotices();
    slot = FindFreeSlot();
  }
  const bool steal = slot < 0;
  if (steal) slot = PickVictim();
  SlotRecord& r = m_slots[slot];
  const uint32_t generation = NextGeneration(r.generation);
  const int64_t clipStart = std::clamp<int64_t>(params.clipStartFrame, 0, params.clip->Frames());
  const MixerCommand c = StartCommand(params, slot, generation, clipStart);
  // Pushing comes before any change to the record: if the queue is full, the voice that would have
  // been stolen stays live and keeps its handle.
  if (!Push(c)) return {};

  if (steal) {  // the audio thread may still be reading the old clip until it reports the steal
    // The old clip is filed under its own generation so that CollectNotices can release exactly
    // that one. A slot stolen several times before the audio thread catches up holds several
    // entries.
    r.retired.emplace_back(r.generation, std::move(r.clip));
    ++m_stolenVoices;
  }
  r.generation = generation;
  r.live = true;
  r.clip = params.clip;
  r.bus = params.bus;
  r.isSong = params.isSong;
  r.volume = c.value;
  r.order = ++m_order;
  r.clipStartFrame = clipStart;
  return {static_cast<uint16_t>(slot), generation};
}

const Mixer::SlotRecord* Mixer::Live(VoiceHandle voice) const {
  if (!voice.Valid() || voice.slot >= MAX_VOICES) return nullptr;
  const SlotRecord& r = m_slots[voice.slot];
  // The generation tells a reused slot from the voice the handle was made for, so an old handle
  // reads as not playing instead of reaching the newcomer.
  return r.live && r.generation == voice.generation ? &r : nullptr;
}

bool Mixer::PushVoiceCommand(VoiceHandle voice, MixerCommand::Type type, float value, int rampFrames) {
  // This filters on what the main thread knows so far. The voice may still end before the command
  // is read, so ApplyVoice checks the generation again.
  if (Live(voice) == nullptr) return false;
  MixerCommand c;
  c.type = type;
  c.slot = voice.slot;
  c.generation = voice.generation;
  c.value = value;
  c.rampFrames = rampFrames;
  return Push(c);
}

bool Mixer::Stop(VoiceHandle voice) { return PushVoiceCommand(voice, MixerCommand::Type::StopVoice, 0.0f); }

int Mixer::StopAllNamed(const std::string& clipName) {
  uint64_t mask = 0;
  int count = 0;
  for (int i = 0; i < MAX_VOICES; ++i) {
    const SlotRecord& r = m_slots[i];
    if (r.live && r.clip->name == clipName) {
      // One bit per slot: matches in slots 3 and 5 give 8 + 32 = 40. The mask has 64 bits, so
      // MAX_VOICES must not exceed 64. A single command also means the matches are all queued for
      // stopping or none are.
      mask |= uint64_t{1} << i;
      ++count;
    }
  }
  if (mask == 0) return 0;
  MixerCommand c;
  c.type = MixerCommand::Type::StopVoices;
  c.mask = mask;
  return Push(c) ? count : 0;
}

bool Mixer::SetVolume(VoiceHandle voice, float volume, double rampSeconds) {
  const float gain = SafeGain(volume);
  if (!PushVoiceCommand(voice, MixerCommand::Type::SetVolume, gain, RampFrames(rampSeconds))) return false;
  // Records the target at once, even while the audible gain is still ramping; PickVictim ranks
  // voices by this value.
  m_slots[voice.slot].volume = gain;
  return true;
}

bool Mixer::SetPitch(VoiceHandle voice, float pitch) {
  return PushVoiceCommand(voice, MixerCommand::Type::SetPitch, pitch);
}

bool Mixer::SetPan(VoiceHandle voice, float pan) { return PushVoiceCommand(voice, MixerCommand::Type::SetPan, pan); }

bool Mixer::SetLowPass(VoiceHandle voice, float hz) {
  return PushVoiceCommand(voice, MixerCommand::Type::SetLowPass, hz);
}

bool Mixer::SetHighPass(VoiceHandle voice, float hz) {
  return PushVoiceCommand(voice, MixerCommand::Type::SetHighPass, hz);
}

bool Mixer::IsPlaying(VoiceHandle voice) const { return Live(voice) != nullptr; }

const Mixer::Snapshot& Mixer::Current() const {
  // The copy is reused until Update marks it stale, so positions and the frame count read within
  // one frame belong to the same published buffer.
  if (!m_snapshotStale) return m_snapshot;
  for (;;) {
    // The count is even when the data is at rest. If it reads 6 here and 8 after the copy, a
    // publish happened in between and the copy may mix two buffers, so the loop starts over.
    const uint32_t before = m_publishSequence.load(std::memory_order_acquire);
    if ((before & 1) != 0) {  // mid-publish: a few dozen stores away from done
      std::this_thread::yield();
      continue;
    }
    // Acquire loads keep the second look at the count after them; a value from a publish in
    // progress brings its odd count with it, so that read is retried.
    for (int i = 0; i < MAX_VOICES; ++i) m_snapshot.positions[i] = m_published[i].load(std::memory_order_acquire);
    m_snapshot.frames = m_framesRendered.load(std::memory_order_acquire);
    if (m_publishSequence.load(std::memory_order_relaxed) == before) break;
  }
  m_snapshotStale = false;
  return m_snapshot;
}

int64_t Mixer::PositionFrames(VoiceHandle voice) const {
  const SlotRecord* r = Live(voice);
  if (r == nullptr) return -1;
  const uint64_t published = Current().positions[voice.slot];
  // The slot's published word still belongs to an earlier voice until the audio thread has applied
  // the start and published, so the requested clip start is reported meanwhile.
  if ((published >> POSITION_BITS) != voice.generation) return r->clipStartFrame;  // not read yet
  return static_cast<int64_t>(published & POSITION_MASK);
}

const AudioClipPtr& Mixer::Clip(VoiceHandle voice) const {
  // A static empty pointer gives the returned reference something to refer to when the voice is
  // not live.
  static const AudioClipPtr none;
  const SlotRecord* r = Live(voice);
  return r != nullptr ? r->clip : none;
}

int Mixer::PlayingCount() const {
  return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const SlotRecord& r) { return r.live; }));
}

bool Mixer::SetBusVolume(AudioBus bus, float volume) {
  MixerCommand c;
  c.type = MixerCommand::Type::SetBusVolume;
  c.bus = static_cast<uint8_t>(bus);
  c.value = SafeGain(volume);
  c.rampFrames = VOLUME_RAMP_FRAMES;
  if (!Push(c)) return false;
  m_busFade[Index(bus)] = VolumeFade::Constant(c.value);
  return true;
}

bool Mixer::FadeBus(AudioBus bus, float to, double seconds) {
  MixerCommand c;
  c.type = MixerCommand::Type::SetBusVolume;
  c.bus = static_cast<uint8_t>(bus);
  c.value = SafeGain(to);
  c.rampFrames = RampFrames(seconds);
  // Read before the record is replaced, so a fade begun during another one starts from the level
  // reached, not from the old target.
  const float from = BusVolume(bus);
  if (!Push(c)) return false;
  m_busFade[Index(bus)] = {from, c.value, DspFrames(), c.rampFrames};
  return true;
}

float Mixer::BusVolume(AudioBus bus) const { return m_busFade[Index(bus)].At(DspFrames()); }

bool Mixer::SetBusMuted(AudioBus bus, bool muted) {
  MixerCommand c;
  c.type = MixerCommand::Type::SetBusMuted;
  c.bus = static_cast<uint8_t>(bus);
  // Mute is a separate gain from the bus volume, so unmuting returns to whatever volume or fade is
  // then in force.
  c.value = muted ? 1.0f : 0.0f;
  if (!Push(c)) return false;
  m_busMuted[Index(bus)] = muted;
  return true;
}

bool Mixer::SetMasterVolume(float volume) {
  MixerCommand c;
  c.type = MixerCommand::Type::SetMasterVolume;
  c.value = SafeGain(volume);
  c.rampFrames = VOLUME_RAMP_FRAMES;
  if (!Push(c)) return false;
  m_master = c.value;
  return true;
}

void Mixer::Update() {
  CollectNotices();
  LogProblems();
  m_snapshotStale = true;
}

void Mixer::CollectNotices() {
  VoiceEnded notice;
  while (m_notices.TryPop(notice)) {
    SlotRecord& r = m_slots[notice.voice.slot];
    // A matching generation means the slot's current voice ended. Otherwise the slot has been
    // restarted and the notice concerns a stolen voice, whose clip waits in the retired list. In
    // both cases the mixer lets go of its clip on the main thread, never on the audio thread.
    if (r.live && r.generation == notice.voice.generation) {
      r.live = false;
      r.clip.reset();
    } else {
      std::erase_if(r.retired, [&](const auto& e) { return e.first == notice.voice.generation; });
    }
    m_ended.push_back(notice);
  }
}

std::vector<VoiceEnded> Mixer::TakeEndedVoices() {
  std::vector<VoiceEnded> out;
  // Swapping empties m_ended, so a notice is handed out once.
  out.swap(m_ended);
  return out;
}

MixerStats Mixer::Stats() const {
  MixerStats s;
  s.droppedCommands = m_droppedCommands;
  s.stolenVoices = m_stolenVoices;
  s.lateStarts = m_lateStarts.load(std::memory_order_relaxed);
  s.delayedNotices = m_delayedNotices.load(std::memory_order_relaxed);
  return s;
}

void Mixer::LogProblems() {
  // The counters run for the whole session, and only the growth since the last report is logged: 5
  // reported and 8 now logs 3.
  const MixerStats now = Stats();
  if (now.droppedCommands > m_reported.droppedCommands)
    Log::Warning("Audio: the command queue was full; dropped " +
                 std::to_string(now.droppedCommands - m_reported.droppedCommands) + " commands");
  if (now.delayedNotices > m_reported.delayedNotices)
    Log::Warning("Audio: the notice queue was full; " +
                 std::to_string(now.delayedNotices - m_reported.delayedNotices) + " ended-voice notices had to wait");
  if (now.stolenVoices > m_reported.stolenVoices)
    Log::Info("Audio: all " + std::to_string(MAX_VOICES) + " voices were busy; " +
              std::to_string(now.stolenVoices - m_reported.stolenVoices) + " gave way to newer sounds");
  m_reported = now;
}

// ---------------------------------------------------------------------------------------------
// Audio thread

void Mixer::Render(float* out, int frames) {
  // Commands are taken in once per device buffer, before mixing, so a request made during a buffer
  // waits for the next one.
  ProcessCommands();
  int done = 0;
  while (done < frames) {
    // The bus and scratch buffers are filled one block at a time, so a larger device buffer is
    // split into blocks of at most MAX_BLOCK_FRAMES.
    const int n = std::min(MAX_BLOCK_FRAMES, frames - done);
    MixBlock(out + 2 * done, n);
    m_renderFrame += n;
    done += n;
  }
  Publish();
}

// False when the notice queue is still full; the voice stays pending and is retried next buffer.
bool Mixer::EndVoice(int slot, VoiceEndReason reason) {
  Voice& v = m_voices[slot];
  // m_renderFrame advances after a block is mixed, so a voice ending inside a block is reported
  // with that block's first frame.
  const VoiceEnded notice{{static_cast<uint16_t>(slot), v.Generation()}, reason,
                          v.IsSong() && reason == VoiceEndReason::Finished, m_renderFrame};
  if (m_notices.TryPush(notice)) {
    if (v.GetState() == Voice::State::EndPending) --m_pendingNotices;
    // The voice is freed only once its notice is queued. The notice is what lets the main thread
    // drop the clip, so losing it would keep the clip and slot occupied.
    v.Free();
    return true;
  }
  // A voice already pending is neither marked nor counted again, so a notice retried over many
  // buffers adds one to the delayed total.
  if (v.GetState() != Voice::State::EndPending) {
    v.SetEndPending(reason);
    ++m_pendingNotices;
    m_delayedNotices.fetch_add(1, std::memory_order_relaxed);
  }
  return false;
}

bool Mixer::FlushPendingNotices() {
  for (int i = 0; i < MAX_VOICES && m_pendingNotices > 0; ++i) {
    Voice& v = m_voices[i];
    // The first refusal ends the pass, since the remaining voices need room in the same queue.
    if (v.GetState() == Voice::State::EndPending && !EndVoice(i, v.EndReason())) return false;
  }
  return true;
}

void Mixer::ProcessCommands() {
  if (m_pendingNotices > 0) FlushPendingNotices();
  while (const MixerCommand* c = m_commands.Front()) {
    // Later commands wait behind a blocked start even if they concern other voices, because
    // reordering could apply a change to a voice before its start.
    if (!Apply(*c)) break;  // kept in place, in order, until the notice queue has room
    m_commands.Pop();
  }
}

bool Mixer::Apply(const MixerCommand& c) {
  switch (c.type) {
    case MixerCommand::Type::StartVoice: return ApplyStart(c);
    case MixerCommand::Type::StopVoices: ApplyStopMask(c.mask); return true;
    case MixerCommand::Type::SetBusVolume: m_buses[c.bus].volume.Set(c.value, c.rampFrames); return true;
    case MixerCommand::Type::SetBusMuted:
      // The flag travels as 1 or 0 in a float; it becomes a gain of 0 when muted and 1 when not,
      // ramped to avoid a click.
      m_buses[c.bus].mute.Set(c.value > 0.5f ? 0.0f : 1.0f, VOLUME_RAMP_FRAMES);
      return true;
    case MixerCommand::Type::SetMasterVolume: m_masterGain.Set(c.value, c.rampFrames); return true;
    default: ApplyVoice(c); return true;
  }
}

bool Mixer::ApplyStart(const MixerCommand& c) {
  Voice& v = m_voices[c.slot];
  if (v.GetState() == Voice::State::EndPending) {
    // The previous voice's notice must go out before Begin overwrites the slot, or its generation
    // would be lost and its retired clip never released. Returning false leaves the start at the
    // head of the queue.
    if (!EndVoice(c.slot, v.EndReason())) return false;
  } else if (v.GetState() != Voice::State::Free) {
    if (!EndVoice(c.slot, VoiceEndReason::Stolen)) return false;
  }
  // Negative start frames mean no set time and are not counted as late.
  if (c.startFrame >= 0 && c.startFrame < m_renderFrame) m_lateStarts.fetch_add(1, std::memory_order_relaxed);
  v.Begin(c);
  return true;
}

void Mixer::ApplyVoice(const MixerCommand& c) {
  Voice& v = m_voices[c.slot];
  if (!v.Sounding() || v.Generation() != c.generation) return;  // already ended or replaced
  switch (c.type) {
    case MixerCommand::Type::StopVoice:
      // When Stop returns true the voice is over and is reported here. Otherwise it keeps sounding
      // and MixBlock reports it once Render says it has ended.
      if (v.Stop()) EndVoice(c.slot, VoiceEndReason::Stopped);
      break;
    case MixerCommand::Type::SetVolume: v.SetVolume(c.value, c.rampFrames); break;
    case MixerCommand::Type::SetPitch: v.SetPitch(c.value); break;
    case MixerCommand::Type::SetPan: v.SetPan(c.value); break;
    case MixerCommand::Type::SetLowPass: v.SetLowPass(c.value); break;
    case MixerCommand::Type::SetHighPass: v.SetHighPass(c.value); break;
    default: break;
  }
}

void Mixer::ApplyStopMask(uint64_t mask) {
  for (int i = 0; i < MAX_VOICES; ++i) {
    // No generation check is needed: commands are applied in order, so a start queued after this
    // stop has not been applied yet. The slot holds either the voice StopAllNamed saw or one that
    // no longer sounds.
    if ((mask & (uint64_t{1} << i)) == 0 || !m_voices[i].Sounding()) continue;
    if (m_voices[i].Stop()) EndVoice(i, VoiceEndReason::Stopped);
  }
}

void Mixer::MixBlock(float* out, int frames) {
  for (int b = 0; b < AUDIO_BUS_COUNT; ++b) {
    // Without clearing, a bus with no voices would repeat the previous block's sound.
    std::memset(m_busLeft[b], 0, sizeof(float) * frames);
    std::memset(m_busRight[b], 0, sizeof(float) * frames);
  }
  for (int i = 0; i < MAX_VOICES; ++i) {
    Voice& v = m_voices[i];
    if (!v.Sounding()) continue;
    const int b = Index(v.Bus());
    if (v.Render(m_renderFrame, frames, m_scratchLeft, m_scratchRight, m_busLeft[b], m_busRight[b]))
      EndVoice(i, v.EndReason());
  }
  for (int i = 0; i < frames; ++i) {
    float left = 0.0f, right = 0.0f;
    for (int b = 0; b < AUDIO_BUS_COUNT; ++b) {
      // Both ramps step once per output frame even when the bus is silent, so fades keep time with
      // the DSP clock.
      const float g = m_buses[b].volume.Next() * m_buses[b].mute.Next();
      left += m_busLeft[b][i] * g;
      right += m_busRight[b][i] * g;
    }
    const float master = m_masterGain.Next();
    out[2 * i] = left * master;
    out[2 * i + 1] = right * master;
  }
}

void Mixer::Publish() {
  // Release stores: whoever reads one of these values also sees the odd count stored before it.
  const uint32_t sequence = m_publishSequence.load(std::memory_order_relaxed);
  // Going from even to odd, say 6 to 7, tells Current that the values are in flux; the last store
  // makes it 8 and releases them as a set.
  m_publishSequence.store(sequence + 1, std::memory_order_relaxed);
  for (int i = 0; i < MAX_VOICES; ++i) {
    const Voice& v = m_voices[i];
    // A free slot keeps its last published word. Readers are not misled, because PositionFrames
    // first asks Live and then compares generations.
    if (v.GetState() == Voice::State::Free) continue;
    m_published[i].store(Pack(v.Generation(), v.PositionFrames()), std::memory_order_release);
  }
  m_framesRendered.store(m_renderFrame, std::memory_order_release);
  m_publishSequence.store(sequence + 2, std::memory_order_release);
}

}  // namespace engine
