// Scene object hierarchy, activation and the behaviour callbacks that activation drives.
#include "engine/core/scene_object.h"

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

// Maintains the object tree and turns changes of activation into Awake, OnEnable and OnDisable.
// SetActive, SetParent and Attach all lead to RefreshBehaviour, which compares the wanted state
// with the behaviour's live flag and updates the scene's live list to match. Changes of parent go
// through the scene's Detach and Adopt, and Destroy only queues a request with the scene.
SceneObject::SceneObject(Scene* scene, std::string name)
    : m_scene(scene), m_name(std::move(name)), m_instanceId(scene->NextInstanceId()) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
  // A given parent decides the scene, even when another scene is current.
  Scene* scene = parent ? parent->GetScene() : Scene::Current();
  if (!scene) {
    Log::Error("SceneObject::Create with no scene for " + name);
    return nullptr;
  }
  return scene->CreateObject(std::move(name), parent);
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->m_parent)
    if (!o->m_activeSelf) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  // The flag is set first because the refresh reads it. Under an inactive parent the flag changes
  // but nothing becomes live.
  RefreshLiveState();
}

SceneObject* SceneObject::Find(const std::string& path) const {
  std::string_view rest = path;
  const SceneObject* at = this;
  while (!rest.empty() && at) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    const SceneObject* next = nullptr;
    // The first child with a matching name is taken for good; a later sibling of the same name is
    // not tried if the rest of the path fails.
    for (const auto& c : at->m_children)
      if (c->m_name == part) {
        next = c.get();
        break;
      }
    at = next;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  // An empty path never leaves this object and counts as not found.
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->m_parent)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  // Such a move would cut the subtree off from the scene in a cycle. IsChildOf is also true for
  // the object itself, so parenting to itself is refused too.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: " + m_name + " cannot go under its own child " + parent->m_name);
    return;
  }
  // World values depend on the parent chain, so they are read before the move.
  Vec3 worldPos = m_transform.Position();
  Quat worldRot = m_transform.Rotation();
  Vec3 worldScale = m_transform.LossyScale();
  std::unique_ptr<SceneObject> self = m_scene->Detach(this);
  m_scene->Adopt(std::move(self), parent);
  m_transform.MarkDirty();
  if (worldPositionStays) {
    m_transform.SetPosition(worldPos);
    m_transform.SetRotation(worldRot);
    Vec3 ps = parent ? parent->GetTransform().LossyScale() : Vec3::One();
    // A world scale of 6 under a parent scale of 2 becomes a local 3. A parent scale of zero has
    // no quotient, so the world value is used as the local one.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    m_transform.SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
  }
  RefreshLiveState();
}

int SceneObject::SiblingIndex() const {
  const auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
  int from = SiblingIndex();
  if (from < 0) return;
  // The list still holds this object, so the last valid index is size - 1. Moving A to 2 in [A, B,
  // C] erases it to [B, C] and inserts at the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto owned = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(owned));
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->m_object = this;
  Component* raw = component.get();
  m_components.push_back(std::move(component));
  // The component is stored and knows its owner before this call, so Awake can already use both.
  // On an active object Awake runs before AddComponent returns.
  if (auto* b = dynamic_cast<Behaviour*>(raw)) RefreshBehaviour(b, ActiveInHierarchy());
}

void SceneObject::RemoveComponent(Component* component) { m_scene->RequestDestroy(component); }

void SceneObject::RefreshBehaviour(Behaviour* b, bool activeInHierarchy) {
  if (activeInHierarchy && !b->m_awoken) {
    // Set before the call so that a refresh triggered from inside Awake does not run it twice. A
    // disabled behaviour on an active object still wakes.
    b->m_awoken = true;
    b->Awake();
  }
  // Worked out after Awake, so a behaviour that Awake disabled, or whose object it asked to
  // destroy, is not enabled.
  bool want = activeInHierarchy && b->m_enabled && !m_life->destroyPending;
  if (want && !b->m_live) {
    b->m_live = true;
    m_scene->AddLive(b);
    b->OnEnable();
  } else if (!want && b->m_live) {
    b->m_live = false;
    m_scene->RemoveLive(b);
    b->OnDisable();
  }
}

void SceneObject::RefreshLiveState() {
  bool active = ActiveInHierarchy();
  // Indices, not iterators: callbacks may add components or children.
  for (size_t i = 0; i < m_components.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(m_components[i].get())) RefreshBehaviour(b, active);
  // Children come after this object's own behaviours, and each works out its active state again.
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->RefreshLiveState();
}

void Destroy(SceneObject* object) {
  if (object) object->GetScene()->RequestDestroy(object);
}

void Destroy(Component* component) {
  // A null component, or one not attached to an object, is ignored.
  if (component && component->GetSceneObject()) component->GetSceneObject()->GetScene()->RequestDestroy(component);
}

}  // namespace engine
