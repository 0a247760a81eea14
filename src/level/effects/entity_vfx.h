// A pooled visual effect that goes back to its pool by itself once its particles have died out.
// It takes part in the entity manager's per-frame pass and always lives at least MIN_UPDATES
// updates, so an effect that has not emitted yet is not taken for a finished one.
#pragma once

#include "util/entities/entity_base.h"

namespace engine {
class VisualEffect;
}

class EntityVFX : public Qel::Entities::EntityBase {
 public:
  static constexpr int MIN_UPDATES = 11;  // updates before an empty effect may despawn

  // The effect; set by the template's builder (else found on the object at allocation).
  engine::VisualEffect* VisualEffect() const { return m_vfx; }
  void SetVisualEffect(engine::VisualEffect* vfx) { m_vfx = vfx; }

  // Where the effect's renderers draw (a position in the sorting-layer order, and the order within
  // it); template settings, applied at allocation.
  void SetSorting(int sortingLayer, int sortingOrder) {
    m_sortingLayer = sortingLayer;
    m_sortingOrder = sortingOrder;
  }
  int SortingLayer() const { return m_sortingLayer; }
  int SortingOrder() const { return m_sortingOrder; }
  // Updates since the last spawn.
  int Timer() const { return m_timer; }

  bool HasUpdate() const override { return true; }
  void OnAllocate() override;
  void Initialize() override;
  void UpdateEntity() override;
  void OnDespawn() override;

 private:
  engine::VisualEffect* m_vfx = nullptr;
  int m_sortingLayer = 0;
  int m_sortingOrder = 0;
  int m_timer = 0;  // updates since spawn
};
