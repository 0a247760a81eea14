// Tests on an entity that a holder may have kept past its despawn (or never had).
#pragma once

namespace Qel::Entities {

class EntityBase;

class EntityExtensions {
 public:
  // The entity exists and is spawned.
  static bool NotNullOrDespawned(const EntityBase* ent);
  // The entity is absent or back in its pool.
  static bool IsNullOrDespawned(const EntityBase* ent);
};

}  // namespace Qel::Entities
