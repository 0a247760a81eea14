// A scene object: name, tag, layer, active flag, a transform, owned components and owned children.
// Objects belong to the scene; destroying one is deferred to the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// Shared by everything that must notice an object going away (sequences, tweens, weak handles).
struct LifeToken {
  bool destroyPending = false;
};

class SceneObject {
 public:
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // Makes an object in the current scene, at the top level or under `parent`.
  static SceneObject* Create(std::string name, SceneObject* parent = nullptr);

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& Tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return m_tag == tag; }
  int Layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }
  int InstanceId() const { return m_instanceId; }
  Scene* GetScene() const { return m_scene; }

  Transform& GetTransform() { return m_transform; }
  const Transform& GetTransform() const { return m_transform; }

  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  SceneObject* Parent() const { return m_parent; }
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  SceneObject* GetChild(int index) const { return m_children[index].get(); }
  // A direct child by name, or a path of names separated by '/'.
  SceneObject* Find(const std::string& path) const;
  bool IsChildOf(const SceneObject* ancestor) const;
  // Moves this object under `parent` (nullptr: the top level). With `worldPositionStays` the world
  // placement is kept; otherwise the local values are kept.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : m_components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }

  // Depth first, this object included; inactive objects only on request.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    GetComponents<T>(out);
    for (const auto& child : m_children) child->GetComponentsInChildren<T>(out, includeInactive);
  }

  // This object first, then up through its parents.
  template <typename T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
  void RemoveComponent(Component* component);  // deferred like Destroy

  // True from the moment Destroy is asked until the object is gone.
  bool IsDestroyPending() const { return m_life->destroyPending; }
  std::weak_ptr<LifeToken> Life() const { return m_life; }

 private:
  friend class Scene;
  friend class Behaviour;
  SceneObject(Scene* scene, std::string name);

  void Attach(std::unique_ptr<Component> component);
  // Runs Awake/OnEnable or OnDisable for every behaviour whose live state no longer matches.
  void RefreshLiveState();
  void RefreshBehaviour(Behaviour* b, bool activeInHierarchy);

  Scene* m_scene;
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  int m_instanceId;
  bool m_activeSelf = true;
  SceneObject* m_parent = nullptr;
  Transform m_transform{this};
  std::vector<std::unique_ptr<Component>> m_components;
  std::vector<std::unique_ptr<SceneObject>> m_children;
  std::shared_ptr<LifeToken> m_life = std::make_shared<LifeToken>();
};

// Ask for an object (with its children) or a component to go away at the end of the frame.
void Destroy(SceneObject* object);
void Destroy(Component* component);

// A pointer that turns null once its object is destroyed (or its destroy is pending).
template <typename T = SceneObject>
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(T* ptr) : m_ptr(ptr) {  // NOLINT: implicit by design
    if (ptr) m_life = Owner(ptr)->Life();
  }
  T* Get() const {
    auto life = m_life.lock();
    return (life && !life->destroyPending) ? m_ptr : nullptr;
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  static SceneObject* Owner(T* p) {
    if constexpr (std::is_base_of_v<SceneObject, T>) return p;
    else return p->GetSceneObject();
  }
  T* m_ptr = nullptr;
  std::weak_ptr<LifeToken> m_life;
};

}  // namespace engine
