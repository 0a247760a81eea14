// Components and behaviours: what hangs on a scene object. Behaviours get the engine's callbacks
// (Awake, OnEnable, OnDisable, Update, LateUpdate, FixedUpdate, OnDestroy) while active and enabled.
#pragma once

#include <string>

namespace engine {

class SceneObject;
class Transform;
struct Collision2D;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject* GetSceneObject() const { return m_object; }
  Transform& GetTransform() const;
  const std::string& Name() const;

 protected:
  Component() = default;

 private:
  friend class SceneObject;
  SceneObject* m_object = nullptr;
};

class Behaviour : public Component {
 public:
  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy: the state in which callbacks run.
  bool IsActiveAndEnabled() const;
  bool HasAwoken() const { return m_awoken; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDestroy() {}

  // 2D contacts, delivered after the physics step that found them.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(const Collision2D&) {}
  virtual void OnTriggerExit2D(const Collision2D&) {}

 private:
  friend class SceneObject;
  friend class Scene;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_live = false;        // OnEnable ran and OnDisable has not
  int m_liveIndex = -1;       // slot in the scene's live list
};

}  // namespace engine
