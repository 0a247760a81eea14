/*
 * Runs a small state machine off one timer: Update adds real time scaled by the speed, writes the
 * alpha for the current state, then moves on once that state's length is reached. Advance restarts
 * the timer at each such move. FadeOut only sets the state, and later Updates do the draining.
 */
#include "ui/screens/ui_alpha_pulse.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"

namespace Qel {

void UIAlphaPulse::FindTargets() {
  if (!m_text) m_text = GetSceneObject()->GetComponent<engine::UiText>();
  if (!m_image) m_image = GetSceneObject()->GetComponent<engine::UiImage>();
}

engine::UiGraphic* UIAlphaPulse::Target() {
  FindTargets();
  if (m_text) return m_text;
  return m_image;
}

// A ramp can overshoot 0 or 1 on its last frame, which the clamp absorbs. With the default range,
// 0.5 gives 0.05 + 0.5 x 0.95 = 0.525.
void UIAlphaPulse::Set(float v) {
  if (engine::UiGraphic* target = Target())
    target->SetAlpha(m_minAlpha + std::clamp(v, 0.0f, 1.0f) * (m_maxAlpha - m_minAlpha));
}

void UIAlphaPulse::FadeOut() { m_state = State::FADE_OUT; }

void UIAlphaPulse::OnEnable() {
  FindTargets();
  if (m_text) m_text->SetAlpha(0.0f);
  if (m_image) m_image->SetAlpha(0.0f);
  m_timer = 0.0f;
  // A pulse that faded itself out starts over when it is shown again, rather than vanishing on
  // its first frame.
  if (m_state == State::FADE_OUT) m_state = State::OFF;
}

// Leaves the graphic at m_minAlpha, whereas OnEnable writes a true zero.
void UIAlphaPulse::OnDisable() { Set(0.0f); }

void UIAlphaPulse::Advance(State next) {
  m_timer = 0.0f;
  m_state = next;
}

void UIAlphaPulse::Update() {
  const float dt = engine::Time::UnscaledDeltaTime();
  m_timer += dt * m_speed;
  switch (m_state) {
    case State::OFF:
      Set(0.0f);
      if (m_timer >= m_offTime) Advance(State::RAMP_UP);
      break;
    case State::RAMP_UP:
      Set(m_timer);
      if (m_timer >= 1.0f) Advance(State::ON);
      break;
    case State::ON:
      Set(1.0f);
      if (m_timer >= m_onTime) Advance(State::RAMP_DOWN);
      break;
    case State::RAMP_DOWN:
      Set(1.0f - m_timer);
      if (m_timer >= 1.0f) Advance(State::OFF);
      break;
    case State::FADE_OUT:
      if (engine::UiGraphic* target = Target()) {
        // Starts from whatever alpha is showing, so a fade can begin in mid-ramp; at speed 2 full
        // alpha is gone in 0.25 s.
        const float alpha = target->Alpha() - 2.0f * m_speed * dt;
        target->SetAlpha(std::max(alpha, 0.0f));
        if (alpha <= 0.0f) GetSceneObject()->SetActive(false);
      } else {
        GetSceneObject()->SetActive(false);
      }
      break;
  }
}

}  // namespace Qel
