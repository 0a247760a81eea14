// A pooled burst of a visual effect: plays at spawn and, when its template gives it a lifetime,
// stops and goes back to its pool by itself once that time has passed; with a lifetime of 0 it
// plays until its owner calls Stop().
#pragma once

#include "util/entities/entity_base.h"

namespace engine {
class VisualEffect;
}

class BurstVFX : public Qel::Entities::EntityBase {
 public:
  // The effect; set by the template's builder (else found on the object at allocation).
  engine::VisualEffect* Vfx() const { return m_vfx; }
  void SetVfx(engine::VisualEffect* vfx) { m_vfx = vfx; }

  // Seconds of scaled time the burst lives; 0 keeps it until Stop(). A template setting.
  float EffectSeconds() const { return m_effectSeconds; }
  void SetEffectSeconds(float seconds) { m_effectSeconds = seconds < 0.0f ? 0.0f : seconds; }
  // Seconds left before it stops itself (meaningful while DespawnsWhenDone()).
  float Timer() const { return m_timer; }
  bool DespawnsWhenDone() const { return m_despawnWhenDone; }

  // Stops the effect and returns the burst to its pool. A burst already back in its pool is left
  // alone (its holder may call this after the burst has ended by itself).
  void Stop();

  void OnAllocate() override;
  void Initialize() override;
  void OnDespawn() override;
  void Update() override;

 private:
  engine::VisualEffect* m_vfx = nullptr;
  float m_effectSeconds = 1.0f;  // seconds; 0 = until stopped
  float m_timer = 0.0f;          // seconds left
  bool m_despawnWhenDone = false;
};
