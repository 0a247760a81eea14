// A slow swell of size and light on one image, on real time so that a paused game still shows it:
// the object's scale and the image's alpha follow one sine wave between their two ends.
#pragma once

#include "engine/core/component.h"

namespace engine {
class UiImage;
}

namespace Qel {

class UIBreathingPulse : public engine::Behaviour {
 public:
  float m_period = 1.6f;  // seconds
  float m_minScale = 0.92f;
  float m_maxScale = 1.08f;
  float m_minAlpha = 0.45f;
  float m_maxAlpha = 0.95f;
  engine::UiImage* m_image = nullptr;  // optional: without one only the scale breathes

  void Update() override;

 private:
  float m_time = 0.0f;
};

}  // namespace Qel
