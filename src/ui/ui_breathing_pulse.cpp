/*
 * Advances a clock every frame and turns it into the object's scale and the image's alpha.
 */
#include "ui/ui_breathing_pulse.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/uikit/ui_image.h"

namespace Qel {

void UIBreathingPulse::Update() {
  m_time += engine::Time::UnscaledDeltaTime();
  // Starts near 0.5 and peaks at 1 a quarter period in: 0.4 s of the default 1.6.
  const float wave = 0.5f + 0.5f * std::sin(m_time * 6.2831853f / m_period);
  const float scale = m_minScale + (m_maxScale - m_minScale) * wave;
  GetTransform().SetLocalScale({scale, scale, 1.0f});
  if (m_image) m_image->SetAlpha(m_minAlpha + (m_maxAlpha - m_minAlpha) * wave);
}

}  // namespace Qel
