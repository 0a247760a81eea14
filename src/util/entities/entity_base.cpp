// Spawn placement, fixed-step drift and the one-way trip back to the pool.
#include "util/entities/entity_base.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "util/entities/entity_pool.h"
#include "app/logging.h"

namespace Qel::Entities {

EntityBase::~EntityBase() {
  if (m_parent) m_parent->Forget(this);
}

engine::Vec2 EntityBase::Position() const { return GetTransform().Position().XY(); }

int EntityBase::InstanceId() const { return GetSceneObject()->InstanceId(); }

void EntityBase::UpdateEntityFixed() { GetTransform().Translate(m_velocity * engine::Time::FixedDeltaTime()); }

bool EntityBase::Init(engine::SceneObject* templateObject, engine::Vec3 position, engine::Quat rotation,
                      engine::Vec3 scale) {
  m_transform = &GetTransform();
  m_transform->SetLocalPosition(position);
  m_transform->SetLocalRotation(rotation);
  m_transform->SetLocalScale(scale);
  // Clears the drift left from the previous spawn, before Initialize so that a kind can set its
  // own velocity there.
  m_velocity = {};
  Initialize();
  return true;
}

void EntityBase::OnAllocate(EntityPool* parent) {
  // Set before the hook, so a kind can already use ParentPool there.
  m_parent = parent;
  OnAllocate();
}

void EntityBase::Despawn() {
  if (!m_transform) {
    Logging::LogError("EntityBase.Despawn Attempting double despawn on " + Name());
    return;
  }
  // The hook runs while the transform is still set, so the kind can undo changes through
  // EntityTransform; clearing it last sends a repeated Despawn into the logging branch.
  OnDespawn();
  if (m_parent) m_parent->Despawn(GetSceneObject());
  m_transform = nullptr;
}

}  // namespace Qel::Entities
