// One pool of copies of a source entity: makes copies ahead of time by calling the source's scene
// builder, hands them out on spawn and takes them back, hidden under its container, on despawn.
// The copies belong to the scene; the pool observes them and never destroys one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "util/entities/entity_base.h"

namespace Qel::Entities {

class EntityPool {
 public:
  // `sourceBuilder` is the registered scene builder of the source entity ("Entities/ripple").
  EntityPool(std::string sourceBuilder, int preAlloc = 1, int allocBlock = 1);
  ~EntityPool();
  EntityPool(const EntityPool&) = delete;
  EntityPool& operator=(const EntityPool&) = delete;

  // Builds the source entity once (kept inactive, never spawned); false when the builder is missing
  // or its root carries no EntityBase. The source gives the pool its name, scale and rotation.
  bool BuildSource();
  // Parks the source under `container` and makes PreAlloc copies; false without a source.
  bool Init(engine::SceneObject* container);

  // A free copy, made active at the top level of the scene; none when no copy could be made.
  EntityBase* Spawn();
  // Takes back a copy this pool made; anything else is ignored.
  void Despawn(engine::SceneObject* object);
  // Returns every active copy at once, in spawn order.
  void DespawnAll();

  bool IsValid() const { return Source() != nullptr; }
  EntityBase* Source() const { return m_entitySource.Get(); }
  // The source entity's name, empty without one.
  const std::string& SourceName() const;
  const std::string& SourceBuilder() const { return m_sourceBuilder; }
  int GetNumActive() const { return static_cast<int>(m_active.size()); }
  int GetNumInactive() const { return m_pool ? static_cast<int>(m_pool->size()) : 0; }
  // Copies handed out and not yet returned; never below 0.
  int SpawnCount() const { return m_spawnCount; }
  engine::SceneObject* Container() const { return m_container; }
  // Spawned entities in order of spawning. Spawning or despawning invalidates the view.
  std::span<EntityBase* const> ActiveEntities() const { return m_active; }
  const std::vector<EntityBase*>& ActiveEntityList() const { return m_active; }

  // Calls fn(entity) for each active entity in list order, and gives the number of calls. An entity
  // that despawns itself from inside fn does not make the next one miss its turn.
  template <typename F>
  int ForEachActive(F&& fn) const {
    int calls = 0;
    for (size_t i = 0; i < m_active.size();) {
      EntityBase* entity = m_active[i];
      fn(entity);
      ++calls;
      if (i < m_active.size() && m_active[i] == entity) ++i;
    }
    return calls;
  }

  // Entities made when the pool is initialised, and the starting capacity of its lists.
  int PreAlloc = 1;
  // Entities made at once when a spawn finds no free one.
  int AllocBlock = 1;

 private:
  friend class EntityBase;

  void Allocate(int count);
  EntityBase* MakeCopy(int number);
  EntityBase* Pop();
  void Push(EntityBase* entity, bool dontRemove);
  void ReserveFor(size_t total);
  // A copy being destroyed by the scene leaves both lists.
  void Forget(EntityBase* entity);

  std::string m_sourceBuilder;
  engine::ObjectRef<EntityBase> m_entitySource;
  std::optional<std::vector<EntityBase*>> m_pool;  // free copies, a stack; none until Init
  std::vector<EntityBase*> m_active;
  int m_spawnCount = 0;
  engine::SceneObject* m_container = nullptr;
};

}  // namespace Qel::Entities
