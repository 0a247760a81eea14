// A pooled particle effect: the entity's own particle system is restarted at every spawn, and the
// entity goes back to its pool by itself once the system has died out (unless told otherwise).
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/tween.h"
#include "engine/render/particle_system.h"
#include "util/entities/entity_base.h"

namespace Qel::Entities {

class EntityParticle : public EntityBase {
 public:
  using EntityBase::OnAllocate;

  engine::ParticleSystem* Particle() const { return m_particle; }
  // The systems SetStartColor recolours; the effect's builder fills this in.
  std::vector<engine::ParticleSystem*>& ParticlesToRecolor() { return m_particlesToRecolor; }
  const std::vector<engine::ParticleSystem*>& ParticlesToRecolor() const { return m_particlesToRecolor; }

  // Whether the entity despawns itself when its particle system stops (default true).
  void SetAutoDespawn(bool despawnAutomatically) { m_despawnAutomatically = despawnAutomatically; }
  bool DespawnsAutomatically() const { return m_despawnAutomatically; }
  // Despawns after `delay` seconds of scaled time; a despawn before then cancels it.
  void DelayedDespawn(float delay);
  // Despawns if still spawned.
  void OnDelayedDespawn();
  void SetStartColor(engine::Rgba color);

  // Finds the particle system on its own object; throws std::runtime_error when there is none.
  void OnAllocate() override;
  void OnDespawn() override;
  // The base spawn, then the system and its children start again from the beginning.
  bool Init(engine::SceneObject* templateObject, engine::Vec3 position, engine::Quat rotation,
            engine::Vec3 scale) override;

 private:
  void OnParticleStopped();

  bool m_despawnAutomatically = true;
  engine::ParticleSystem* m_particle = nullptr;  // on the entity's own object
  std::vector<engine::ParticleSystem*> m_particlesToRecolor;
  engine::TweenHandle m_delayedDespawn;
};

}  // namespace Qel::Entities
