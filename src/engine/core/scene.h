// The scene: owns every top-level object (and through them all the others), keeps the list of live
// behaviours that receive the frame callbacks, and carries out deferred destroys.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene of the running engine (the last one made that is still alive).
  static Scene* Current();

  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  int RootCount() const { return static_cast<int>(m_roots.size()); }
  SceneObject* GetRoot(int index) const { return m_roots[index].get(); }
  // A top-level object by name, or a path from it ("Game/Ui/Home").
  SceneObject* Find(const std::string& path) const;
  SceneObject* FindWithTag(const std::string& tag) const;

  void RequestDestroy(SceneObject* object);
  void RequestDestroy(Component* component);
  // End of frame: destroys everything asked for, running OnDisable and OnDestroy first.
  void ProcessDestroys();
  // Tears the whole scene down now (OnDisable/OnDestroy run for live behaviours).
  void Clear();

  // Frame callbacks for every live behaviour, in the order they went live.
  void RunUpdate();
  void RunLateUpdate();
  void RunFixedUpdate();
  int LiveBehaviourCount() const { return m_liveCount; }

 private:
  friend class SceneObject;
  friend class Behaviour;
  int NextInstanceId() { return ++m_lastInstanceId; }
  void AddLive(Behaviour* b);
  void RemoveLive(Behaviour* b);
  template <typename F>
  void ForEachLive(F&& call);
  void CompactLive();
  std::unique_ptr<SceneObject> Detach(SceneObject* object);
  void Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent, int index = -1);
  void DestroyNow(SceneObject* object);
  void DestroyComponentNow(Component* component);

  std::vector<std::unique_ptr<SceneObject>> m_roots;
  std::vector<Behaviour*> m_live;  // null slots are compacted after each pass
  int m_liveCount = 0;
  int m_iterating = 0;
  bool m_needsCompact = false;
  std::vector<SceneObject*> m_pendingObjects;
  std::vector<Component*> m_pendingComponents;
  int m_lastInstanceId = 0;
  Scene* m_previous = nullptr;
};

}  // namespace engine
