// The shake sequence.
#include "util/camera/transform_shaker.h"

#include "engine/core/time.h"

namespace Qel {

// Each frame rebuilds the position from the remembered start, so offsets do not add up and other
// movement of the target is overwritten. The target is fixed at the start and must outlive the
// sequence.
engine::Sequence TransformShaker::Shake(float magnitude, float period, float time, Qel::Shake::ShakeFade fade,
                                        Qel::Shake::ShakeMovement movement) {
  engine::Transform& target = Target();
  const engine::Vec3 start = target.LocalPosition();
  m_shake.StartShake(magnitude, period, time, fade, movement);
  while (m_shake.IsShaking()) {
    co_await engine::NextFrame();
    m_shake.UpdateShake(engine::Time::DeltaTime());
    target.SetLocalPosition(start + engine::Vec3(m_shake.Offset(), 0.0f));
  }
}

}  // namespace Qel
