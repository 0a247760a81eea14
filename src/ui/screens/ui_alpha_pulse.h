// A glow that breathes: the alpha of a text (or, without one, an image) ramps up, holds, ramps down
// and rests, over and over, on real time so a paused game still pulses. FadeOut ends it: the alpha
// drains away and the pulse's object switches itself off.
#pragma once

#include "engine/core/component.h"

namespace engine {
class UiGraphic;
class UiImage;
class UiText;
}  // namespace engine

namespace Qel {

class UIAlphaPulse : public engine::Behaviour {
 public:
  enum class State { OFF = 0, RAMP_UP = 1, ON = 2, RAMP_DOWN = 3, FADE_OUT = 4 };

  // Optional; looked up on the pulse's own object when not set.
  engine::UiText* m_text = nullptr;
  engine::UiImage* m_image = nullptr;
  float m_speed = 2.0f;    // timer units per real second: a ramp takes 1 / m_speed seconds
  float m_onTime = 1.5f;   // timer units held at the top (0.75 s at speed 2)
  float m_offTime = 0.2f;  // timer units held at the bottom (0.1 s at speed 2)
  float m_minAlpha = 0.05f;
  float m_maxAlpha = 1.0f;

  // alpha := min + clamp(v, 0, 1) x (max - min), on the text when there is one, else on the image.
  void Set(float v);
  // Drains the alpha at 2 x m_speed per second, then deactivates the pulse's object. A pulse with
  // only an image drains the image the same way.
  void FadeOut();
  State GetState() const { return m_state; }
  float Timer() const { return m_timer; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void FindTargets();
  // What Set and FadeOut act on: the text, else the image; null when there is neither.
  engine::UiGraphic* Target();
  void Advance(State next);

  float m_timer = 0.0f;
  State m_state = State::OFF;
};

}  // namespace Qel
