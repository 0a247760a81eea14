// The base of every pooled entity: a behaviour on the root of a pooled copy that knows its pool,
// whether it is spawned, and its per-step drift. Entity kinds override the virtual hooks.
#pragma once

#include <optional>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {
class SceneObject;
}

namespace Qel::Entities {

class EntityPool;
class EntityTemplateBase;

class EntityBase : public engine::Behaviour {
 public:
  EntityBase() = default;
  // A copy that goes away (its scene was torn down, say) takes itself off its pool's lists.
  ~EntityBase() override;

  // The entity's own placement while spawned; null while it waits in its pool.
  engine::Transform* EntityTransform() const { return m_transform; }
  // x and y of the world position, in world units.
  engine::Vec2 Position() const;
  engine::Vec2 Velocity() const { return m_velocity.XY(); }
  bool IsSpawned() const { return m_transform != nullptr; }
  // The engine's instance number of the entity's scene object.
  int InstanceId() const;
  EntityPool* ParentPool() const { return m_parent; }

  virtual bool IsTemplated() const { return false; }
  virtual std::optional<std::type_index> TemplateType() const { return std::nullopt; }
  // Whether a template object suits this kind (templated kinds: it is, or derives from, their type).
  virtual bool AcceptsTemplate(const EntityTemplateBase& entityTemplate) const { return false; }

  // Which update passes of the entity manager this kind takes part in. A kind that overrides
  // UpdateEntity, UpdateEntityFixed or UpdateEntityLate says so here, or the pass skips it.
  virtual bool HasUpdate() const { return false; }
  virtual bool HasUpdateFixed() const { return false; }
  virtual bool HasUpdateLate() const { return false; }

  // Once in the entity's life, when its pool has made it.
  virtual void OnAllocate() {}
  // Each time it goes back to its pool: undo whatever the kind changed while it was out.
  virtual void OnDespawn() {}
  virtual void UpdateEntity() {}
  virtual void UpdateEntityLate() {}
  // Drifts the world position by the velocity over one physics step.
  virtual void UpdateEntityFixed();
  // World units per second; each physics step drifts the entity by velocity × the step.
  virtual void SetVelocity(engine::Vec3 velocity) { m_velocity = velocity; }
  // Called by Init at every spawn, after the placement is set.
  virtual void Initialize() {}
  // Spawns the entity at a top-level placement (so these are world values); the template object is
  // null for classes without templates. Gives whether the kind accepted it.
  virtual bool Init(engine::SceneObject* templateObject, engine::Vec3 position, engine::Quat rotation,
                    engine::Vec3 scale);

  // Remembers the pool that made this entity and runs the kind's OnAllocate.
  void OnAllocate(EntityPool* parent);
  // Marks the entity as no longer spawned, without touching its pool.
  void MarkDespawned() { m_transform = nullptr; }
  // Returns the entity to its pool; a second despawn only logs.
  void Despawn();

 private:
  friend class EntityPool;

  engine::Transform* m_transform = nullptr;
  engine::Vec3 m_velocity;  // world units per second
  EntityPool* m_parent = nullptr;
};

}  // namespace Qel::Entities
