// Pool start-up, the id and template-type lookups, spawning and despawning by id, and the passes.
#include "util/entities/entity_manager.h"

#include <limits>
#include <stdexcept>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"

namespace Qel::Entities {

// --- EntityManager::EntityClass ---------------------------------------------------------------

EntityManager::EntityClass::EntityClass(std::string sourceBuilder, int preAlloc, int allocBlock,
                                        std::vector<std::string> templateBuilders)
    : SimpleEntityClass(std::move(sourceBuilder), preAlloc, allocBlock),
      m_templateBuilders(std::move(templateBuilders)) {}

EntityManager::EntityClass::EntityClass(const EntityClassSettings& settings)
    : EntityClass(settings.source, settings.PreAlloc, settings.AllocBlock, settings.templates) {}

bool EntityManager::EntityClass::Init(engine::SceneObject* parent) {
  // The container (named after the source) must exist before the templates can wait under it.
  if (!SimpleEntityClass::Init(parent)) return false;
  // Whether the class is templated is decided by its kind, not by the presence of templates. A
  // templated kind with an empty lookup therefore fails to spawn with the missing-template
  // message.
  m_templated = m_pool.Source()->IsTemplated();
  // The list is built only while empty, so a repeated Init reuses the template objects. The lookup
  // is refilled from the list, which undoes earlier additions and removals by id.
  if (m_templates.empty()) BuildTemplates();
  m_templatesLookup.clear();
  for (EntityTemplateBase* t : m_templates) {
    t->Init();
    if (!m_templatesLookup.emplace(t->Id(), t).second)
      throw std::runtime_error("Entity class " + EntityId() + " has two templates named " + t->Id());
  }
  return true;
}

// A builder that fails is skipped and the rest are still built, so m_templates can be shorter than
// m_templateBuilders and the two must not be matched by index.
void EntityManager::EntityClass::BuildTemplates() {
  for (const std::string& builder : m_templateBuilders) {
    engine::SceneObject* root = engine::Resources::Instantiate(builder, m_container);
    if (!root) continue;  // the loader has said what is missing
    root->SetActive(false);
    if (auto* t = root->GetComponent<EntityTemplateBase>()) {
      m_templates.push_back(t);
      continue;
    }
    Logging::LogError("EntityManager: template " + builder + " builds no EntityTemplateBase on its root");
    // Without the component nothing would keep a pointer to this object, and it would stay unused
    // under the container.
    engine::Destroy(root);
  }
}

// The out parameter is written in both cases, so a caller that reuses its variable gets null on a
// miss and not the previous template.
bool EntityManager::EntityClass::TryGetTemplate(const std::string& name, EntityTemplateBase*& found) const {
  auto it = m_templatesLookup.find(name);
  found = it == m_templatesLookup.end() ? nullptr : it->second;
  return found != nullptr;
}

bool EntityManager::EntityClass::DoesTemplateExist(const std::string& name) const {
  if (!m_templated) return name.empty();
  return m_templatesLookup.contains(name);
}

// A null template is ignored. An added template can be spawned by name, but HasTemplate and
// PreWarmEntities read the list and do not see it.
void EntityManager::EntityClass::AddEntityTemplate(EntityTemplateBase* entityTemplate) {
  if (entityTemplate) m_templatesLookup.try_emplace(entityTemplate->Id(), entityTemplate);
}

// Only the lookup entry goes: the template object stays alive and remains in Templates(), but
// spawning by that name now fails.
void EntityManager::EntityClass::RemoveEntityTemplate(const std::string& name) { m_templatesLookup.erase(name); }

// Compares object names and not pointers, so a different object of the same name counts as
// present.
bool EntityManager::EntityClass::HasTemplate(const EntityTemplateBase* entityTemplate) const {
  if (!entityTemplate) return false;
  for (const EntityTemplateBase* t : m_templates)
    if (t->Name() == entityTemplate->Name()) return true;
  return false;
}

std::optional<std::type_index> EntityManager::EntityClass::GetTemplateType() const {
  const EntityBase* source = m_pool.Source();
  return source ? source->TemplateType() : std::nullopt;
}

EntityBase* EntityManager::EntityClass::GetClosestActive(engine::Vec2 position, double minDist) const {
  double best = std::numeric_limits<double>::max();
  EntityBase* closest = nullptr;
  for (EntityBase* e : m_pool.ActiveEntities()) {
    const double dx = static_cast<double>(e->Position().x) - position.x;
    const double dy = static_cast<double>(e->Position().y) - position.y;
    const double d = dx * dx + dy * dy;
    // No square root is taken. An entity 3 across and 4 up gives d = 25, which passes a minDist of
    // 26 but not one of 25. A second entity at 25 does not replace the first, because d < best is
    // strict.
    if (d < minDist && (d < best || !closest)) {
      best = d;
      closest = e;
    }
  }
  return closest;
}

void EntityManager::EntityClass::ShiftAll(engine::Vec3 shift) {
  for (EntityBase* e : m_pool.ActiveEntities()) e->GetTransform().Translate(shift);
}

EntityBase* EntityManager::EntityClass::Spawn(const std::string& templateName, engine::Vec3 position,
                                              engine::Quat rotation, engine::Vec3 scale) {
  if (m_templated) return SpawnTemplated(templateName, position, rotation, scale);
  EntityBase* entity = m_pool.Spawn();
  if (!entity) {
    Logging::LogAlways("Failed Spawning " + EntityId());
    return nullptr;
  }
  entity->Init(nullptr, position, rotation, scale);
  return entity;
}

EntityBase* EntityManager::EntityClass::SpawnTemplated(const std::string& templateName, engine::Vec3 position,
                                                       engine::Quat rotation, engine::Vec3 scale) {
  EntityTemplateBase* found = nullptr;
  // The template is looked up before the pool is asked, so a wrong name cannot leave an entity
  // taken from the pool without its Init.
  if (!TryGetTemplate(templateName, found)) {
    Logging::LogAlways("Spawning " + EntityId() + " Missing Template " + templateName);
    return nullptr;
  }
  EntityBase* entity = m_pool.Spawn();
  if (!entity) {
    Logging::LogAlways("Failed Spawning " + EntityId() + " Template " + templateName);
    return nullptr;
  }
  entity->Init(found->GetSceneObject(), position, rotation, scale);
  return entity;
}

// --- EntityManager ----------------------------------------------------------------------------

EntityManager::EntityManager(std::vector<std::unique_ptr<EntityClass>> entityClasses)
    : m_entityClasses(std::move(entityClasses)) {}

// An absent entry in the asset stays in the vector as a null pointer, which keeps the positions
// equal to those in the asset. Loops over m_entityClasses must test for it.
std::unique_ptr<EntityManager> EntityManager::LoadAsset(std::string_view name) {
  auto list = LoadEntityClassList(name, "EntityManager");
  if (!list) return nullptr;
  std::vector<std::unique_ptr<EntityClass>> classes;
  for (const auto& settings : *list) classes.push_back(settings ? std::make_unique<EntityClass>(*settings) : nullptr);
  return std::make_unique<EntityManager>(std::move(classes));
}

void EntityManager::Init(engine::SceneObject* container) {
  m_container = container;
  InitializePools();
}

// A class whose Init fails is not entered in the lookups, so spawning by its id reports a missing
// entity, yet it stays in m_entityClasses and the loops still visit it.
void EntityManager::InitializePools() {
  for (const auto& entityClass : m_entityClasses)
    if (entityClass && entityClass->Init(m_container)) EnterClass(entityClass.get());
}

void EntityManager::EnterClass(EntityClass* entityClass) {
  const std::string& id = entityClass->EntityId();
  // The first class keeps the id. A later one with the same id cannot be found by it, but may
  // still be reached through its template type.
  if (!m_entityClassLookup.try_emplace(id, entityClass).second)
    Logging::LogError("Multiple Entities defined with same name! " + id);
  std::optional<std::type_index> type = entityClass->GetTemplateType();
  // The first class of a template type keeps it. The error needs listed templates, so a plain kind
  // that reports no type passes silently.
  if (type && !m_entityClassByTemplate.contains(*type)) m_entityClassByTemplate.emplace(*type, entityClass);
  else if (!entityClass->Templates().empty())
    Logging::LogError("Multiple Entities defined with same template type" + id);
}

EntityManager::EntityClass* EntityManager::FindClass(const std::string& entityId) const {
  auto it = m_entityClassLookup.find(entityId);
  return it == m_entityClassLookup.end() ? nullptr : it->second;
}

EntityBase* EntityManager::Spawn(const std::string& entityId, const std::string& templateName, engine::Vec3 position,
                                 std::optional<engine::Quat> rotation, std::optional<engine::Vec3> scale) {
  EntityClass* entityClass = FindClass(entityId);
  if (!entityClass) {
    DebugLog::LogMissingEntity(entityId);
    return nullptr;
  }
  return entityClass->Spawn(templateName, position, rotation.value_or(engine::Quat::Identity()),
                            scale.value_or(SimpleEntityClass::INITIAL_OBJECT_SCALE));
}

EntityBase* EntityManager::Spawn(EntityTemplateBase* entityTemplate, engine::Vec3 position,
                                 std::optional<engine::Quat> rotation, std::optional<engine::Vec3> scale) {
  if (!entityTemplate) return nullptr;
  // The dereferenced typeid gives the template's actual type, and the map needs an exact match. A
  // template of a derived type is not found under its base, whereas GetClassByTemplate leaves that
  // decision to the kind.
  auto it = m_entityClassByTemplate.find(std::type_index(typeid(*entityTemplate)));
  if (it == m_entityClassByTemplate.end()) {
    DebugLog::LogMissingEntity(entityTemplate->Name());
    return nullptr;
  }
  // Only the name is passed on. A templated class looks it up among its ids and spawns with the
  // template registered there, so the given template has to be registered under its name.
  return it->second->Spawn(entityTemplate->Name(), position, rotation.value_or(engine::Quat::Identity()),
                           scale.value_or(SimpleEntityClass::INITIAL_OBJECT_SCALE));
}

void EntityManager::Despawn(engine::SceneObject* object) {
  if (!object) return;
  if (auto* entity = object->GetComponent<EntityBase>()) {
    entity->Despawn();
    return;
  }
  Logging::LogAlways("EntityManager:Tried to Despawn a non BaseEntity" + object->Name());
  engine::Destroy(object);
}

void EntityManager::DespawnAllOfType(const std::string& entityId) {
  if (EntityClass* entityClass = FindClass(entityId)) entityClass->DespawnAll();
}

void EntityManager::DespawnAll() {
  for (const auto& entityClass : m_entityClasses)
    if (entityClass) entityClass->DespawnAll();
}

// An id that matches no class spares nothing, so every class is emptied.
void EntityManager::DespawnAllExcept(const std::string& entityId) {
  for (const auto& entityClass : m_entityClasses)
    if (entityClass && entityClass->EntityId() != entityId) entityClass->DespawnAll();
}

// On failure the view is emptied, so the caller cannot go on reading an older one. True with an
// empty view means that the class exists but has nothing active.
bool EntityManager::GetActiveEntities(const std::string& entityId, std::span<EntityBase* const>& entities) const {
  EntityClass* entityClass = FindClass(entityId);
  if (!entityClass) {
    Logging::LogError("Entity Does Not Exist in Manager");
    entities = {};
    return false;
  }
  entities = entityClass->ActiveEntities();
  return true;
}

// Zero stands for an unknown id as well as for a class with nothing active.
int EntityManager::GetNumActiveEntities(const std::string& entityId) const {
  EntityClass* entityClass = FindClass(entityId);
  return entityClass ? entityClass->GetPool().GetNumActive() : 0;
}

// Null means an unknown class, while a class without templates gives an empty list. The pointer
// refers to the class's own list, so it is valid only as long as the class.
const std::vector<EntityTemplateBase*>* EntityManager::GetTemplateList(const std::string& entityId) const {
  EntityClass* entityClass = FindClass(entityId);
  return entityClass ? &entityClass->Templates() : nullptr;
}

bool EntityManager::DoesEntityExist(const std::string& classId, const std::string& templateName) const {
  EntityClass* entityClass = FindClass(classId);
  return entityClass && entityClass->DoesTemplateExist(templateName);
}

void EntityManager::AddEntityTemplate(const std::string& classId, EntityTemplateBase* entityTemplate) {
  if (EntityClass* entityClass = FindClass(classId)) entityClass->AddEntityTemplate(entityTemplate);
  else Logging::LogAlways("AddEntityTemplate: Missing entity class " + classId);
}

void EntityManager::RemoveEntityTemplate(const std::string& classId, const std::string& templateName) {
  if (EntityClass* entityClass = FindClass(classId)) entityClass->RemoveEntityTemplate(templateName);
  else Logging::LogAlways("RemoveEntityTemplate: Missing entity class " + classId);
}

// The id is taken by value because a coroutine keeps its own copy of such a parameter, whereas a
// reference to a temporary could dangle once the sequence is suspended.
engine::Sequence EntityManager::PreWarmEntities(std::string classId, engine::Vec2 position) {
  EntityClass* entityClass = FindClass(classId);
  if (!entityClass) co_return;
  for (EntityTemplateBase* t : entityClass->Templates())
    entityClass->Spawn(t->Id(), engine::Vec3(position, 0.0f), engine::Quat::Identity(),
                       SimpleEntityClass::INITIAL_OBJECT_SCALE);
  co_await engine::NextFrame();
  // This returns all active entities of the class, not just the ones spawned above, so a pre-warm
  // during play would also remove entities in use.
  entityClass->GetPool().DespawnAll();
}

EntityManager::EntityClass* EntityManager::GetClassByTemplate(const EntityTemplateBase* entityTemplate) const {
  if (!entityTemplate) return nullptr;
  for (const auto& entityClass : m_entityClasses) {
    // The source entity answers for its kind. A class without one, such as a class whose pool was
    // not built, is passed over.
    const EntityBase* kind = entityClass ? entityClass->GetPool().Source() : nullptr;
    if (kind && kind->AcceptsTemplate(*entityTemplate)) return entityClass.get();
  }
  return nullptr;
}

EntityManager::EntityClass* EntityManager::GetClassByEntity(const EntityBase* entity) const {
  if (!entity) return nullptr;
  for (const auto& entityClass : m_entityClasses) {
    if (!entityClass || !entityClass->IsValid()) continue;
    // The name test also finds a class for an entity that no pool made. Both tests run per class
    // in list order, so an earlier class with a matching name wins over a later one that owns the
    // pool.
    if (entity->ParentPool() == &entityClass->GetPool() || entityClass->EntityId() == entity->Name())
      return entityClass.get();
  }
  return nullptr;
}

void EntityManager::ShiftAll(engine::Vec3 shift) {
  for (const auto& entityClass : m_entityClasses)
    if (entityClass) entityClass->ShiftAll(shift);
}

// The passes walk m_entityClasses and not the id lookup, so a class whose id was already taken
// still gets its updates.
void EntityManager::UpdateEntities() {
  for (const auto& entityClass : m_entityClasses)
    if (entityClass) entityClass->UpdateEntities();
}

// The base drift by velocity belongs to this pass. HasUpdateFixed is false by default, so a kind
// that relies on SetVelocity to move has to return true there.
void EntityManager::UpdateEntitiesFixed() {
  for (const auto& entityClass : m_entityClasses)
    if (entityClass) entityClass->UpdateEntitiesFixed();
}

void EntityManager::UpdateEntitiesLate() {
  for (const auto& entityClass : m_entityClasses)
    if (entityClass) entityClass->UpdateEntitiesLate();
}

}  // namespace Qel::Entities
