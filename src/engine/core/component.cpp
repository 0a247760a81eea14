// Component access to the owning object, and behaviour enabling.
#include "engine/core/component.h"

#include "engine/core/scene_object.h"

namespace engine {

// Needs an owning object: m_object starts null and is used here unchecked.
Transform& Component::GetTransform() const { return m_object->GetTransform(); }
const std::string& Component::Name() const { return m_object->Name(); }

void Behaviour::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // m_enabled is already updated, so the object sees the new state; without an object only the
  // flag changes.
  if (SceneObject* o = GetSceneObject()) o->RefreshBehaviour(this, o->ActiveInHierarchy());
}

bool Behaviour::IsActiveAndEnabled() const {
  return m_enabled && GetSceneObject() && GetSceneObject()->ActiveInHierarchy();
}

}  // namespace engine
