// A gain that moves to its target in a straight line over a set number of frames. Volumes, mutes,
// fades and stops all go through one, so no change ever lands as a click.
#pragma once

namespace engine {

class GainRamp {
 public:
  explicit GainRamp(float value = 1.0f) : m_value(value), m_target(value) {}

  // Heads for `target` over `frames` output frames (0: at once). Lands exactly on the target.
  void Set(float target, int frames) {
    m_target = target;
    if (frames <= 0) {
      m_value = target;
      m_remaining = 0;
      return;
    }
    m_remaining = frames;
    m_step = (target - m_value) / static_cast<float>(frames);
  }
  float Next() {
    if (m_remaining > 0) {
      m_value += m_step;
      if (--m_remaining == 0) m_value = m_target;
    }
    return m_value;
  }
  float Value() const { return m_value; }
  float Target() const { return m_target; }
  bool Ramping() const { return m_remaining > 0; }

 private:
  float m_value;
  float m_target;
  float m_step = 0.0f;
  int m_remaining = 0;  // frames left on the ramp
};

}  // namespace engine
