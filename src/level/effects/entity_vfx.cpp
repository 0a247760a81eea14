// Self-ending effects: sorting at allocation, the update count, and the despawn once nothing is left.
#include "level/effects/entity_vfx.h"

#include "engine/core/scene_object.h"
#include "engine/render/visual_effect.h"

void EntityVFX::OnAllocate() {
  if (!m_vfx) m_vfx = GetSceneObject()->GetComponent<engine::VisualEffect>();
  if (!m_vfx) return;
  m_vfx->SetSortingLayer(m_sortingLayer);
  m_vfx->SetSortingOrder(m_sortingOrder);
}

void EntityVFX::Initialize() { m_timer = 0; }

void EntityVFX::UpdateEntity() {
  EntityBase::UpdateEntity();
  const bool empty = !m_vfx || m_vfx->AliveParticleCount() == 0;
  if (m_timer > MIN_UPDATES - 1 && empty) {
    if (m_vfx) m_vfx->Stop();
    Despawn();
    return;
  }
  ++m_timer;
}

void EntityVFX::OnDespawn() {
  if (m_vfx) m_vfx->Stop();
}
