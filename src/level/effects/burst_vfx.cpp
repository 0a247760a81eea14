// Bursts: play at spawn, count down the template's lifetime on scaled time, stop and despawn.
#include "level/effects/burst_vfx.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/visual_effect.h"

void BurstVFX::OnAllocate() {
  if (!m_vfx) m_vfx = GetSceneObject()->GetComponent<engine::VisualEffect>();
}

void BurstVFX::Initialize() {
  if (m_vfx) m_vfx->Play();
  m_despawnWhenDone = m_effectSeconds != 0.0f;
  m_timer = m_despawnWhenDone ? m_effectSeconds : 0.0f;
}

void BurstVFX::OnDespawn() { m_despawnWhenDone = false; }

void BurstVFX::Update() {
  if (!m_despawnWhenDone || !IsSpawned()) return;
  m_timer -= engine::Time::DeltaTime();
  if (m_timer <= 0.0f) Stop();
}

void BurstVFX::Stop() {
  if (!IsSpawned()) return;
  if (m_vfx) m_vfx->Stop();
  Despawn();
}
