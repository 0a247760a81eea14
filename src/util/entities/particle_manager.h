// The game's pooled particle effects: one class per effect, looked up by a 32-bit hash of its id,
// read from an asset such as "particles", plus effects loaded and released while the game runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "util/entities/entity_particle.h"
#include "util/entities/simple_entity_class.h"

namespace engine {
class SceneObject;
}

namespace Qel::Entities {

class ParticleManager {
 public:
  ParticleManager();
  explicit ParticleManager(std::vector<std::unique_ptr<SimpleEntityClass>> particlePools);
  ParticleManager(const ParticleManager&) = delete;
  ParticleManager& operator=(const ParticleManager&) = delete;

  // The manager an asset describes (see EntityClassSettings; templates are not used here); none,
  // with an error, when it is missing or does not fit.
  static std::unique_ptr<ParticleManager> LoadAsset(std::string_view name);

  // Builds every class under `container` (null: the top level) and enters each under its hash.
  void Init(engine::SceneObject* container);

  EntityParticle* Spawn(const EntityParticle* source, engine::Vec3 position,
                        std::optional<engine::Quat> rotation = std::nullopt,
                        std::optional<engine::Vec3> scale = std::nullopt);
  EntityParticle* Spawn(const std::string& entityId, engine::Vec3 position,
                        std::optional<engine::Quat> rotation = std::nullopt,
                        std::optional<engine::Vec3> scale = std::nullopt);

  // Pools the effect built by `sourceBuilder` until it is released, in place of any class of the
  // same id. Gives the new class, or null when the builder gives no entity.
  SimpleEntityClass* LoadExternalParticle(const std::string& sourceBuilder, int numToAllocate, int allocBlock);
  // Unlists the loaded classes of that id; a built-in class of the id is looked up again.
  void ReleaseExternalParticle(const std::string& id);
  // Unlists every loaded class (built-in classes of the same ids are not looked up again); gives
  // how many there were.
  int ReleaseAllExternalParticles();

  SimpleEntityClass* GetParticlePoolByName(const std::string& name) const;
  const std::vector<std::unique_ptr<SimpleEntityClass>>& ParticlePools() const { return m_particlePools; }

  // FNV-1a, 32 bits: the lookup key of a class id.
  static uint32_t HashId(std::string_view id);

 private:
  void Unlist(size_t externalIndex);

  std::vector<std::unique_ptr<SimpleEntityClass>> m_particlePools;  // a null entry is an absent class
  engine::SceneObject* m_container = nullptr;
  std::unordered_map<uint32_t, SimpleEntityClass*> m_particleLookup;
  std::vector<std::unique_ptr<SimpleEntityClass>> m_externalEntities;
  // Released classes stay alive: their spawned entities still despawn into them.
  std::vector<std::unique_ptr<SimpleEntityClass>> m_releasedEntities;
};

}  // namespace Qel::Entities
