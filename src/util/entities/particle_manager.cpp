// Particle classes by hash, spawning that insists on an EntityParticle, and run-time effects.
#include "util/entities/particle_manager.h"

#include "engine/core/scene_object.h"
#include "app/logging.h"

namespace Qel::Entities {

// The lookup holds plain pointers, while the classes are owned by the built-in, external and
// released lists. Init should come before loading external effects, since it sets the container
// they are built under.
ParticleManager::ParticleManager() { m_externalEntities.reserve(1); }

ParticleManager::ParticleManager(std::vector<std::unique_ptr<SimpleEntityClass>> particlePools)
    : ParticleManager() {
  m_particlePools = std::move(particlePools);
}

std::unique_ptr<ParticleManager> ParticleManager::LoadAsset(std::string_view name) {
  auto list = LoadEntityClassList(name, "ParticleManager");
  if (!list) return nullptr;
  std::vector<std::unique_ptr<SimpleEntityClass>> classes;
  // An absent entry stays in the list as a null class, so the others keep their positions. An
  // empty list still gives a manager; only a failed load gives null.
  for (const auto& settings : *list)
    classes.push_back(settings ? std::make_unique<SimpleEntityClass>(*settings) : nullptr);
  return std::make_unique<ParticleManager>(std::move(classes));
}

// Each byte is XORed in before the multiplication, which wraps modulo 2^32. Reading bytes as
// unsigned keeps those above 127 from being sign-extended. An empty id gives 2166136261, and "a"
// gives 0xE40C292C.
uint32_t ParticleManager::HashId(std::string_view id) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : id) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

void ParticleManager::Init(engine::SceneObject* container) {
  m_container = container;
  for (const auto& particleClass : m_particlePools) {
    // A class that cannot be built is skipped and gets no lookup entry, so spawning its id reports
    // a missing entity.
    if (!particleClass || !particleClass->Init(m_container)) continue;
    const std::string& id = particleClass->EntityId();
    // try_emplace keeps the first class under a key; a later duplicate stays in m_particlePools
    // but is not reached through the lookup.
    if (!m_particleLookup.try_emplace(HashId(id), particleClass.get()).second)
      Logging::LogError("Multiple Particle Entities defined with same name! " + id);
  }
}

EntityParticle* ParticleManager::Spawn(const EntityParticle* source, engine::Vec3 position,
                                       std::optional<engine::Quat> rotation, std::optional<engine::Vec3> scale) {
  if (!source) return nullptr;
  // Only the source's name matters: the entity comes from the class registered under it.
  return Spawn(source->Name(), position, rotation, scale);
}

EntityParticle* ParticleManager::Spawn(const std::string& entityId, engine::Vec3 position,
                                       std::optional<engine::Quat> rotation, std::optional<engine::Vec3> scale) {
  auto it = m_particleLookup.find(HashId(entityId));
  if (it == m_particleLookup.end()) {
    DebugLog::LogMissingEntity(entityId);
    return nullptr;
  }
  EntityBase* entity = it->second->Spawn(position, rotation, scale);
  if (!entity) return nullptr;
  // A class can pool any kind of EntityBase, so the type is known only once an entity has been
  // spawned.
  if (auto* particle = dynamic_cast<EntityParticle*>(entity)) return particle;
  Logging::LogAlways("SpawnParticle " + entityId + " not a particle");
  entity->Despawn();  // nobody would ever return it
  return nullptr;
}

SimpleEntityClass* ParticleManager::LoadExternalParticle(const std::string& sourceBuilder, int numToAllocate,
                                                         int allocBlock) {
  if (sourceBuilder.empty()) return nullptr;
  auto particleClass = std::make_unique<SimpleEntityClass>(sourceBuilder, numToAllocate, allocBlock);
  // Init runs before anything is registered, so a failure leaves the lookup and the lists as they
  // were.
  if (!particleClass->Init(m_container)) return nullptr;
  SimpleEntityClass* entered = particleClass.get();
  // Assignment replaces an existing entry, unlike the try_emplace in Init. The pointer stays good
  // after the move below, which transfers ownership without moving the class.
  m_particleLookup[HashId(entered->EntityId())] = entered;
  m_externalEntities.push_back(std::move(particleClass));
  return entered;
}

void ParticleManager::ReleaseExternalParticle(const std::string& id) {
  // Runs backwards because Unlist erases entry i: only entries already visited shift down. The
  // test comes before the decrement, so the unsigned index stops cleanly at 0.
  for (size_t i = m_externalEntities.size(); i-- > 0;) {
    if (m_externalEntities[i]->EntityId() != id) continue;
    if (SimpleEntityClass* builtIn = GetParticlePoolByName(id)) m_particleLookup[HashId(id)] = builtIn;
    else m_particleLookup.erase(HashId(id));
    Unlist(i);
  }
}

int ParticleManager::ReleaseAllExternalParticles() {
  const int count = static_cast<int>(m_externalEntities.size());
  while (!m_externalEntities.empty()) {
    // The key is erased first, while the last entry still holds its class. Erasing a key already
    // gone, as when two loaded classes share an id, does nothing.
    m_particleLookup.erase(HashId(m_externalEntities.back()->EntityId()));
    Unlist(m_externalEntities.size() - 1);
  }
  return count;
}

// Changes ownership only; callers must correct the lookup themselves.
void ParticleManager::Unlist(size_t externalIndex) {
  m_releasedEntities.push_back(std::move(m_externalEntities[externalIndex]));
  m_externalEntities.erase(m_externalEntities.begin() + static_cast<std::ptrdiff_t>(externalIndex));
}

SimpleEntityClass* ParticleManager::GetParticlePoolByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  // Compares full ids rather than hashes and searches built-in classes only, which lets
  // ReleaseExternalParticle find what a loaded class had replaced.
  for (const auto& particleClass : m_particlePools)
    if (particleClass && particleClass->IsValid() && particleClass->EntityId() == name) return particleClass.get();
  return nullptr;
}

}  // namespace Qel::Entities
