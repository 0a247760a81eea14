// A behaviour that shakes a placement (its own object's unless told another) through a Shake, about
// where it stood when the shake began; depth is kept.
#pragma once

#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "util/camera/shake.h"

namespace Qel {

// Start its sequence with engine::StartSequence(shaker, shaker->Shake(0.2f, 0.05f, 0.5f)).
class TransformShaker : public engine::Behaviour {
 public:
  // The placement to shake; null shakes this behaviour's own object.
  void SetTarget(engine::Transform* target) { m_target = target; }
  engine::Transform& Target() const { return m_target ? *m_target : GetTransform(); }

  // Remembers the local position, starts the shake and each frame until its time has passed sets
  // the local position to that start plus the shake's offset (scaled frame time). Ends back at the
  // start position.
  engine::Sequence Shake(float magnitude, float period, float time,
                         Qel::Shake::ShakeFade fade = Qel::Shake::ShakeFade::LINEAR,
                         Qel::Shake::ShakeMovement movement = Qel::Shake::ShakeMovement::COS);

  const Qel::Shake& GetShake() const { return m_shake; }

 private:
  Qel::Shake m_shake;
  engine::Transform* m_target = nullptr;
};

}  // namespace Qel
