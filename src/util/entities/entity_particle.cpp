// Restarting the effect at spawn and despawning on its Stopped notice or after a delay.
#include "util/entities/entity_particle.h"

#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace Qel::Entities {

void EntityParticle::OnAllocate() {
  m_particle = GetSceneObject()->GetComponent<engine::ParticleSystem>();
  if (!m_particle) throw std::runtime_error("EntityParticle with no Particle System! " + Name());
  // The system lives and dies with this object, so the subscription needs no removal.
  m_particle->Stopped.Add([this] { OnParticleStopped(); });
}

bool EntityParticle::Init(engine::SceneObject* templateObject, engine::Vec3 position, engine::Quat rotation,
                          engine::Vec3 scale) {
  EntityBase::Init(templateObject, position, rotation, scale);
  m_particle->Stop(true);
  m_particle->Play(true);
  return true;
}

void EntityParticle::OnDespawn() { m_delayedDespawn.Kill(); }

void EntityParticle::OnParticleStopped() {
  if (m_despawnAutomatically && IsSpawned()) Despawn();
}

void EntityParticle::DelayedDespawn(float delay) {
  m_delayedDespawn.Kill();
  m_delayedDespawn = engine::Tweens().DelayedCall(GetSceneObject(), delay, [this] { OnDelayedDespawn(); });
}

void EntityParticle::OnDelayedDespawn() {
  if (IsSpawned()) Despawn();
}

void EntityParticle::SetStartColor(engine::Rgba color) {
  for (engine::ParticleSystem* system : m_particlesToRecolor)
    if (system) system->SetStartColor(color);
}

}  // namespace Qel::Entities
