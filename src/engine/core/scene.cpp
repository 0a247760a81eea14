// Scene ownership, the live-behaviour list and deferred destruction.
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {
// Owns the object tree through the root list and each object's child list, and drives frame
// callbacks from a separate list of live behaviours. Activation code in SceneObject enters and
// leaves that list through AddLive and RemoveLive. Destroy requests are only queued;
// ProcessDestroys later disables the behaviours, calls OnDestroy and then frees the memory. A new
// scene becomes the current one and remembers its predecessor.
Scene* s_current = nullptr;

void MarkPending(SceneObject* o) {
  // Everything below goes with it, so weak handles to children turn null at once too.
  auto life = o->Life().lock();
  if (life) life->destroyPending = true;
  for (int i = 0; i < o->ChildCount(); ++i) MarkPending(o->GetChild(i));
}
}  // namespace

Scene::Scene() : m_previous(s_current) { s_current = this; }

Scene::~Scene() {
  Clear();
  // Only the current scene hands back to its predecessor, which is a raw pointer, so nested scenes
  // must end in reverse order of creation.
  if (s_current == this) s_current = m_previous;
}

Scene* Scene::Current() { return s_current; }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> obj(new SceneObject(this, std::move(name)));
  SceneObject* raw = obj.get();
  Adopt(std::move(obj), parent);
  return raw;
}

// For "Game/Ui" the head "Game" picks a root and "Ui" is searched below it. If several roots share
// the name, the next one is tried when the rest of the path is not found.
SceneObject* Scene::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (const auto& r : m_roots) {
    if (r->Name() != head) continue;
    if (slash == std::string::npos) return r.get();
    if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

static SceneObject* FindTagIn(SceneObject* o, const std::string& tag) {
  if (o->ActiveInHierarchy() && o->CompareTag(tag)) return o;
  for (int i = 0; i < o->ChildCount(); ++i)
    if (SceneObject* f = FindTagIn(o->GetChild(i), tag)) return f;
  return nullptr;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
  for (const auto& r : m_roots)
    if (SceneObject* f = FindTagIn(r.get(), tag)) return f;
  return nullptr;
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject* object) {
  // The object must still be in its parent's list or among the roots, as the search result is used
  // unchecked. Ownership passes to the caller, and dropping the returned pointer deletes the whole
  // subtree.
  auto& list = object->m_parent ? object->m_parent->m_children : m_roots;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == object; });
  std::unique_ptr<SceneObject> owned = std::move(*it);
  list.erase(it);
  object->m_parent = nullptr;
  return owned;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent, int index) {
  object->m_parent = parent;
  auto& list = parent ? parent->m_children : m_roots;
  if (index < 0 || index > static_cast<int>(list.size())) list.push_back(std::move(object));
  else list.insert(list.begin() + index, std::move(object));
}

void Scene::RequestDestroy(SceneObject* object) {
  // MarkPending also marks descendants, so asking for a child after its parent adds nothing to the
  // queue.
  if (!object || object->IsDestroyPending()) return;
  MarkPending(object);
  m_pendingObjects.push_back(object);
}

void Scene::RequestDestroy(Component* component) {
  if (!component) return;
  // A second entry for the same component would point to freed memory once the first had been
  // carried out.
  if (std::find(m_pendingComponents.begin(), m_pendingComponents.end(), component) != m_pendingComponents.end())
    return;
  m_pendingComponents.push_back(component);
}

static void DisableSubtree(SceneObject* o) {
  for (size_t i = 0; i < o->Components().size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(o->Components()[i].get())) b->SetEnabled(false);
  for (int i = 0; i < o->ChildCount(); ++i) DisableSubtree(o->GetChild(i));
}

static void CollectAwoken(SceneObject* o, std::vector<Behaviour*>& out);

void Scene::DestroyNow(SceneObject* object) {
  DisableSubtree(object);  // OnDisable for every live behaviour below
  // Awoken behaviours are gathered before any OnDestroy runs, so callbacks that change the tree
  // cannot disturb the walk. Behaviours that never woke get no OnDestroy.
  std::vector<Behaviour*> awoken;
  CollectAwoken(object, awoken);
  for (Behaviour* b : awoken) b->OnDestroy();
  // The object stays attached until its callbacks are done, so they can still reach its parent and
  // siblings.
  std::unique_ptr<SceneObject> owned = Detach(object);
  owned.reset();
}

void Scene::DestroyComponentNow(Component* component) {
  SceneObject* owner = component->GetSceneObject();
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    b->SetEnabled(false);
    if (b->HasAwoken()) b->OnDestroy();
  }
  auto& list = owner->m_components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == component; });
  if (it != list.end()) list.erase(it);
}

void Scene::ProcessDestroys() {
  // Destroy callbacks may ask for more destroys; keep going until nothing is left (bounded).
  for (int round = 0; round < 16 && (!m_pendingObjects.empty() || !m_pendingComponents.empty()); ++round) {
    std::vector<Component*> comps;
    // Swapping empties the queue first, so requests made by callbacks wait for the next round
    // instead of changing the vector being walked.
    comps.swap(m_pendingComponents);
    for (Component* c : comps) {
      // A component whose object is going anyway leaves with the object.
      if (!c->GetSceneObject()->IsDestroyPending()) DestroyComponentNow(c);
    }
    std::vector<std::weak_ptr<LifeToken>> lives;
    std::vector<SceneObject*> objects;
    objects.swap(m_pendingObjects);
    // Tokens are taken before anything is freed. If A and B are queued and B is then moved under
    // A, destroying A frees both, and B's expired token stops a second delete.
    for (SceneObject* o : objects) lives.push_back(o->Life());
    for (size_t i = 0; i < objects.size(); ++i) {
      if (lives[i].expired()) continue;  // went with an ancestor
      DestroyNow(objects[i]);
    }
  }
}

void Scene::Clear() {
  for (auto& r : m_roots) MarkPending(r.get());
  while (!m_roots.empty()) DestroyNow(m_roots.back().get());
  // The queues may hold pointers to objects and components just freed, so they are dropped before
  // a later ProcessDestroys could follow them.
  m_pendingObjects.clear();
  m_pendingComponents.clear();
}

void Scene::AddLive(Behaviour* b) {
  // The stored index lets RemoveLive find the slot without a search, so it must be updated
  // whenever an entry moves.
  b->m_liveIndex = static_cast<int>(m_live.size());
  m_live.push_back(b);
  ++m_liveCount;
}

void Scene::RemoveLive(Behaviour* b) {
  if (b->m_liveIndex >= 0 && b->m_liveIndex < static_cast<int>(m_live.size()) && m_live[b->m_liveIndex] == b) {
    // The slot is nulled rather than erased, because shifting later entries during a pass would
    // make ForEachLive skip one.
    m_live[b->m_liveIndex] = nullptr;
    m_needsCompact = true;
  }
  b->m_liveIndex = -1;
  --m_liveCount;
  if (m_iterating == 0) CompactLive();
}

void Scene::CompactLive() {
  if (!m_needsCompact) return;
  // Live entries slide down in order: [A, null, C] becomes [A, C], and C's index changes from 2 to
  // 1.
  size_t w = 0;
  for (size_t r = 0; r < m_live.size(); ++r) {
    if (!m_live[r]) continue;
    m_live[w] = m_live[r];
    m_live[w]->m_liveIndex = static_cast<int>(w);
    ++w;
  }
  m_live.resize(w);
  m_needsCompact = false;
}

template <typename F>
void Scene::ForEachLive(F&& call) {
  // A counter rather than a flag, so a pass started inside another leaves compaction to the
  // outermost one.
  ++m_iterating;
  // Behaviours that go live during the pass wait for the next one.
  const size_t n = m_live.size();
  // Each slot is read just before its call, so a behaviour removed earlier in the pass is skipped.
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = m_live[i]) call(b);
  --m_iterating;
  if (m_iterating == 0) CompactLive();
}

void Scene::RunUpdate() {
  ForEachLive([](Behaviour* b) { b->Update(); });
}
void Scene::RunLateUpdate() {
  ForEachLive([](Behaviour* b) { b->LateUpdate(); });
}
void Scene::RunFixedUpdate() {
  ForEachLive([](Behaviour* b) { b->FixedUpdate(); });
}

// Lists an object's own behaviours before those of its children, which sets the order of
// OnDestroy.
static void CollectAwoken(SceneObject* o, std::vector<Behaviour*>& out) {
  for (const auto& c : o->Components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->HasAwoken()) out.push_back(b);
  for (int i = 0; i < o->ChildCount(); ++i) CollectAwoken(o->GetChild(i), out);
}

}  // namespace engine
