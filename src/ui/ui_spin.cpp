#include "ui/ui_spin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace Qel {

// Every spin is measured from this rotation, so successive entries do not add up.
void UISpin::OnAwake() { m_startRotation = GetTransform().Rotation(); }

float UISpin::ShorterTurn(float degrees) {
  // Keeps the sign: 450 gives 90, and -270 gives 90 after the second correction.
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

void UISpin::ApplyTransition(float p) {
  const float angle = ShorterTurn(Current().spinSpeed) * std::clamp(p, 0.0f, 1.0f);
  GetTransform().SetRotation(m_startRotation * engine::Quat::Euler(0.0f, 0.0f, angle));
}

}  // namespace Qel
