#include "prize/rotate.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

void Rotate::Update() { Step(engine::Time::DeltaTime()); }

void Rotate::Step(float seconds) {
  if (m_speed == 0.0f || seconds <= 0.0f) return;
  engine::Transform& t = GetTransform();
  // About the world's view axis, whatever the parent's turn.
  t.SetRotation(engine::Quat::AngleAxis(m_speed * seconds, {0.0f, 0.0f, 1.0f}) * t.Rotation());
}
