// The audio thread's per-voice work: scheduled start on its exact frame, resampling, filters, gain.
#include "engine/audio/voice.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float SAMPLE_SCALE = 1.0f / 32767.0f;

}  // namespace

void Voice::Begin(const MixerCommand& start) {
  const AudioClip& clip = *start.clip;
  m_state = State::Scheduled;
  m_generation = start.generation;
  m_bus = static_cast<AudioBus>(start.bus);
  m_isSong = start.isSong;
  m_loop = start.loop;
  m_finished = false;
  m_endReason = VoiceEndReason::Finished;

  m_samples = clip.samples.data();
  m_channels = clip.channels;
  m_clipRate = clip.sampleRate;
  m_frames = clip.Frames();
  // A looping voice wraps over the clip's loop region when it has a sound one, else the whole clip.
  m_loopStart = 0;
  int64_t loopEnd = m_frames;
  if (clip.loopStartFrame >= 0 && clip.loopStartFrame < m_frames) {
    const int64_t end = clip.loopEndFrame < 0 ? m_frames : std::min(clip.loopEndFrame, m_frames);
    if (end > clip.loopStartFrame) {
      m_loopStart = clip.loopStartFrame;
      loopEnd = end;
    }
  }
  m_end = static_cast<double>(m_loop ? loopEnd : m_frames);
  m_position = static_cast<double>(std::clamp<int64_t>(start.clipFrame, 0, m_frames));
  m_startFrame = start.startFrame;
  SetPitch(start.pitch);
  SetPan(start.pan);
  m_gain.Set(start.value, 0);  // full volume on the first sample: the start lands exactly
  if (start.lowPassHz > 0.0f) m_lowPass.Reset(start.lowPassHz); else m_lowPass.Disable();
  if (start.highPassHz > 0.0f) m_highPass.Reset(start.highPassHz); else m_highPass.Disable();
}

bool Voice::Stop() {
  if (m_state == State::Scheduled) return true;  // never sounded: ends at once
  if (m_state == State::Playing) {
    m_gain.Set(0.0f, RELEASE_FRAMES);
    m_state = State::Releasing;
  }
  return false;
}

void Voice::SetPitch(float pitch) {
  if (!std::isfinite(pitch)) pitch = 1.0f;
  pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
  m_step = static_cast<double>(pitch) * m_clipRate / AUDIO_SAMPLE_RATE;
}

void Voice::SetPan(float pan) {
  if (!std::isfinite(pan)) pan = 0.0f;
  pan = std::clamp(pan, -1.0f, 1.0f);
  // Balance law: the centre keeps both sides at full gain, a side turns the other one down.
  m_panLeft = std::min(1.0f, 1.0f - pan);
  m_panRight = std::min(1.0f, 1.0f + pan);
}

bool Voice::Render(int64_t blockStart, int frames, float* scratchLeft, float* scratchRight, float* busLeft,
                   float* busRight) {
  int from = 0;
  if (m_state == State::Scheduled) {
    if (m_startFrame >= blockStart + frames) return false;
    from = m_startFrame > blockStart ? static_cast<int>(m_startFrame - blockStart) : 0;
    m_state = State::Playing;
  }
  float* right = m_channels == 2 ? scratchRight : nullptr;
  const int to = Read(from, frames, scratchLeft, right);
  if (to > from) {
    float* r = right != nullptr ? right + from : nullptr;
    m_highPass.Process(scratchLeft + from, r, to - from);
    m_lowPass.Process(scratchLeft + from, r, to - from);
    Accumulate(from, to, scratchLeft, right, busLeft, busRight);
  }
  if (m_state == State::Releasing && (!m_gain.Ramping() || m_finished)) {
    m_endReason = VoiceEndReason::Stopped;
    return true;
  }
  if (m_finished) {
    m_endReason = VoiceEndReason::Finished;
    return true;
  }
  return false;
}

// Reads [from, to) of the block; returns where it stopped (before `to` when a one-shot ran out).
// Far from the end a tight loop runs with no checks; near it, one frame at a time, with the wrap
// done as soon as the position passes a loop's end, so it never reads past the clip.
int Voice::Read(int from, int to, float* left, float* right) {
  if (!WrapOrFinish()) return from;
  int i = from;
  while (i < to) {
    // Frames whose next sample is still inside the clip: one fewer than the exact count, for the
    // rounding of the running sum.
    const double room = (m_end - 1.0 - m_position) / m_step;
    const int clear = room > 2.0 ? std::min(to - i, static_cast<int>(room) - 1) : 0;
    if (clear > 0) {
      if (right == nullptr) ReadClear<1>(i, clear, left, nullptr);
      else ReadClear<2>(i, clear, left, right);
      i += clear;
      continue;
    }
    ReadEdgeFrame(i, left, right);
    ++i;
    if (m_position >= m_end && !WrapOrFinish()) return i;
  }
  return to;
}

template <int CHANNELS>
void Voice::ReadClear(int at, int count, float* left, float* right) {
  const int16_t* s = m_samples;
  const double start = m_position;
  const double step = m_step;
  for (int k = 0; k < count; ++k) {
    const double position = start + step * k;  // no running sum: frames are independent
    const int64_t i0 = static_cast<int64_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(i0));
    if constexpr (CHANNELS == 1) {
      const float a = s[i0], b = s[i0 + 1];
      left[at + k] = (a + (b - a) * frac) * SAMPLE_SCALE;
    } else {
      const float al = s[2 * i0], bl = s[2 * i0 + 2];
      const float ar = s[2 * i0 + 1], br = s[2 * i0 + 3];
      left[at + k] = (al + (bl - al) * frac) * SAMPLE_SCALE;
      right[at + k] = (ar + (br - ar) * frac) * SAMPLE_SCALE;
    }
  }
  m_position = start + step * count;
}

// One frame next to the end: the frame after the last is the loop start when looping, and a
// one-shot holds its last frame.
void Voice::ReadEdgeFrame(int at, float* left, float* right) {
  const int64_t last = static_cast<int64_t>(m_end) - 1;
  const int64_t i0 = static_cast<int64_t>(m_position);
  const float frac = static_cast<float>(m_position - static_cast<double>(i0));
  const int64_t i1 = i0 < last ? i0 + 1 : (m_loop ? m_loopStart : i0);
  if (right == nullptr) {
    const float a = m_samples[i0], b = m_samples[i1];
    left[at] = (a + (b - a) * frac) * SAMPLE_SCALE;
  } else {
    const float al = m_samples[2 * i0], bl = m_samples[2 * i1];
    const float ar = m_samples[2 * i0 + 1], br = m_samples[2 * i1 + 1];
    left[at] = (al + (bl - al) * frac) * SAMPLE_SCALE;
    right[at] = (ar + (br - ar) * frac) * SAMPLE_SCALE;
  }
  m_position += m_step;
}

// False (and finished) when the position is past the end of a one-shot.
bool Voice::WrapOrFinish() {
  if (m_position < m_end) return true;
  const double loopLength = m_end - static_cast<double>(m_loopStart);
  if (!m_loop || loopLength <= 0.0) {
    m_finished = true;
    return false;
  }
  m_position = static_cast<double>(m_loopStart) + std::fmod(m_position - static_cast<double>(m_loopStart), loopLength);
  return true;
}

void Voice::Accumulate(int from, int to, const float* left, const float* right, float* busLeft, float* busRight) {
  if (right == nullptr) right = left;  // mono: the same signal on both sides
  if (!m_gain.Ramping()) {
    const float gl = m_gain.Value() * m_panLeft, gr = m_gain.Value() * m_panRight;
    for (int i = from; i < to; ++i) {
      busLeft[i] += left[i] * gl;
      busRight[i] += right[i] * gr;
    }
    return;
  }
  for (int i = from; i < to; ++i) {
    const float g = m_gain.Next();
    busLeft[i] += left[i] * g * m_panLeft;
    busRight[i] += right[i] * g * m_panRight;
  }
}

}  // namespace engine
