// Making copies in blocks, the free stack and the active list. Both lists are reserved to the number
// of copies made, so spawning and despawning a warm pool allocates nothing.
#include "util/entities/entity_pool.h"

#include <algorithm>

#include "engine/core/resources.h"
#include "app/logging.h"

namespace Qel::Entities {

// Nothing is built here. BuildSource must succeed before Init, and Init must run before Spawn can
// give anything, because the free stack does not exist until then. From there a copy sits in one
// of two lists: Spawn moves it from the free stack to the active list, and Despawn or DespawnAll
// moves it back.
EntityPool::EntityPool(std::string sourceBuilder, int preAlloc, int allocBlock)
    : PreAlloc(preAlloc), AllocBlock(allocBlock), m_sourceBuilder(std::move(sourceBuilder)) {}

EntityPool::~EntityPool() {
  // The copies outlive the pool in the scene; they must not call back into it.
  for (EntityBase* e : m_active) e->m_parent = nullptr;
  if (m_pool)
    for (EntityBase* e : *m_pool) e->m_parent = nullptr;
}

const std::string& EntityPool::SourceName() const {
  static const std::string none;
  EntityBase* source = Source();
  return source ? source->Name() : none;
}

// May be called again: a live source is kept and reported as success. A root without an EntityBase
// is destroyed, so a failed build leaves no stray object.
bool EntityPool::BuildSource() {
  if (IsValid()) return true;
  if (m_sourceBuilder.empty()) return false;
  engine::SceneObject* root = engine::Resources::Instantiate(m_sourceBuilder, nullptr);
  if (!root) return false;
  root->SetActive(false);
  EntityBase* source = root->GetComponent<EntityBase>();
  if (!source) {
    Logging::LogError("EntityPool: " + m_sourceBuilder + " builds no EntityBase on its root");
    engine::Destroy(root);
    return false;
  }
  m_entitySource = source;
  return true;
}

bool EntityPool::Init(engine::SceneObject* container) {
  EntityBase* source = Source();
  if (!source) return false;
  m_container = container;
  source->GetSceneObject()->SetParent(container, false);
  // The stack must exist before ReserveFor and Allocate, which dereference it. A negative PreAlloc
  // counts as 0, since casting it straight to size_t would ask for a huge capacity.
  m_pool.emplace();
  ReserveFor(static_cast<size_t>(std::max(0, PreAlloc)));
  Allocate(PreAlloc);
  return true;
}

// Each list gets room for all the copies, because they may all be free or all be active at once.
void EntityPool::ReserveFor(size_t total) {
  m_pool->reserve(total);
  m_active.reserve(total);
}

void EntityPool::Allocate(int count) {
  if (count <= 0) return;
  // With 3 active, none free and a count of 2, both lists get room for 5 and the new copies are
  // numbered 3 and 4.
  ReserveFor(m_active.size() + m_pool->size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    EntityBase* entity = MakeCopy(i + GetNumActive());
    // The first failure ends the block; copies already made stay in the pool.
    if (!entity) return;
    m_pool->push_back(entity);
  }
}

EntityBase* EntityPool::MakeCopy(int number) {
  engine::SceneObject* copy = engine::Resources::Instantiate(m_sourceBuilder, nullptr);
  if (!copy) return nullptr;
  EntityBase* entity = copy->GetComponent<EntityBase>();
  if (!entity) {
    Logging::LogError("EntityPool: " + m_sourceBuilder + " builds no EntityBase on its root");
    engine::Destroy(copy);
    return nullptr;
  }
  copy->SetName(SourceName() + std::to_string(number));
  try {
    entity->OnAllocate(this);
  } catch (...) {
    // A kind that refuses its copy (a configuration error) leaves no half-made copy behind.
    entity->m_parent = nullptr;
    engine::Destroy(copy);
    // The exception passes through Allocate to whoever called Init or Spawn.
    throw;
  }
  copy->SetParent(m_container, true);
  copy->SetActive(false);
  return entity;
}

EntityBase* EntityPool::Spawn() {
  if (!m_pool) return nullptr;
  // An AllocBlock of 0 or less makes nothing here, so the pool stays at its present size and Spawn
  // gives null once it runs dry.
  if (m_pool->empty()) Allocate(AllocBlock);
  EntityBase* entity = Pop();
  if (!entity) return nullptr;
  // A reused copy may still carry the scale and rotation of its last life, so the source's are put
  // back before it becomes active.
  if (EntityBase* source = Source()) {
    entity->GetTransform().SetLocalScale(source->GetTransform().LocalScale());
    entity->GetTransform().SetLocalRotation(source->GetTransform().LocalRotation());
  }
  entity->GetSceneObject()->SetActive(true);
  return entity;
}

EntityBase* EntityPool::Pop() {
  if (m_pool->empty()) return nullptr;
  ++m_spawnCount;
  // The copy returned last is handed out first.
  EntityBase* entity = m_pool->back();
  m_pool->pop_back();
  entity->GetSceneObject()->SetParent(nullptr, true);
  m_active.push_back(entity);
  return entity;
}

void EntityPool::Despawn(engine::SceneObject* object) {
  EntityBase* entity = object ? object->GetComponent<EntityBase>() : nullptr;
  // Free copies are already home: pushing one twice would hand it out twice.
  if (!entity || entity->m_parent != this || !entity->IsSpawned()) return;
  if (!m_pool) {
    Logging::LogAlways("Failed to Despawn " + object->Name() + " in EntityPool because m_pool is null");
    return;
  }
  Push(entity, false);
  entity->MarkDespawned();
}

// With dontRemove the entity stays in m_active: DespawnAll is walking that list by index and
// clears it at the end. Otherwise the erase shifts later entries down, which keeps the list in
// spawn order.
void EntityPool::Push(EntityBase* entity, bool dontRemove) {
  engine::SceneObject* object = entity->GetSceneObject();
  object->SetActive(false);
  object->SetParent(m_container, false);
  m_spawnCount = std::max(0, m_spawnCount - 1);
  if (!dontRemove) {
    auto it = std::find(m_active.begin(), m_active.end(), entity);
    if (it != m_active.end()) m_active.erase(it);
  }
  m_pool->push_back(entity);
}

void EntityPool::DespawnAll() {
  if (!m_pool) {
    Logging::LogError("Failed to DespawnAll in EntityPool because m_pool is null");
    return;
  }
  // By index: an OnDespawn may despawn another entity of this pool.
  for (size_t i = 0; i < m_active.size(); ++i) {
    EntityBase* entity = m_active[i];
    // Despawn does not call OnDespawn itself, but this loop does, while the entity is still in the
    // active list.
    entity->OnDespawn();
    Push(entity, true);
    entity->MarkDespawned();
  }
  m_active.clear();
}

void EntityPool::Forget(EntityBase* entity) {
  const auto before = m_active.size();
  std::erase(m_active, entity);
  // Only active copies are counted as spawned, so losing a free one leaves the count alone.
  if (m_active.size() != before) m_spawnCount = std::max(0, m_spawnCount - 1);
  if (m_pool) std::erase(*m_pool, entity);
}

}  // namespace Qel::Entities
