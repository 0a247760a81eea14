// Both tests read IsSpawned, the one flag a pool clears on despawn.
#include "util/entities/entity_extensions.h"

#include "util/entities/entity_base.h"

namespace Qel::Entities {

bool EntityExtensions::NotNullOrDespawned(const EntityBase* ent) { return ent && ent->IsSpawned(); }

bool EntityExtensions::IsNullOrDespawned(const EntityBase* ent) { return !ent || !ent->IsSpawned(); }

}  // namespace Qel::Entities
