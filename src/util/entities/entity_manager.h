// The game's pooled entities: one class (and pool) per entity id, read from an asset such as
// "entityManager", with spawning by id or by template, despawning, queries and the update passes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "util/entities/entity_base.h"
#include "util/entities/entity_template_base.h"
#include "util/entities/simple_entity_class.h"
#include "app/logging.h"

namespace engine {
class SceneObject;
}

namespace Qel::Entities {

class EntityManager {
 public:
  // A class that may also carry named templates, handed to its kind at spawn.
  class EntityClass : public SimpleEntityClass {
   public:
    explicit EntityClass(std::string sourceBuilder, int preAlloc = 1, int allocBlock = 1,
                         std::vector<std::string> templateBuilders = {});
    explicit EntityClass(const EntityClassSettings& settings);

    // The class start-up, then the templates: each is built once (inactive, under the container),
    // initialised and looked up by its id. Two templates of one name throw std::runtime_error.
    bool Init(engine::SceneObject* parent) override;

    const std::vector<EntityTemplateBase*>& Templates() const { return m_templates; }
    bool IsTemplated() const { return m_templated; }
    bool TryGetTemplate(const std::string& name, EntityTemplateBase*& found) const;
    // Templated class: whether the name is looked up. Untemplated: true exactly for an empty name.
    bool DoesTemplateExist(const std::string& name) const;
    // Adds to the lookup (not to the list) unless the id is taken. The template is the caller's.
    void AddEntityTemplate(EntityTemplateBase* entityTemplate);
    void RemoveEntityTemplate(const std::string& name);
    // Whether a listed template's object has the same name as the given one's.
    bool HasTemplate(const EntityTemplateBase* entityTemplate) const;
    std::optional<std::type_index> GetTemplateType() const;

    // The active entity nearest `position` whose squared distance is below `minDist` (which is
    // therefore a squared distance too); ties keep the earlier entity.
    EntityBase* GetClosestActive(engine::Vec2 position, double minDist) const;
    void DespawnAll() { m_pool.DespawnAll(); }
    // Moves every active entity by `shift`, world units.
    void ShiftAll(engine::Vec3 shift);

    using SimpleEntityClass::Spawn;
    // A templated class spawns with the named template; an untemplated one ignores the name.
    EntityBase* Spawn(const std::string& templateName, engine::Vec3 position, engine::Quat rotation,
                      engine::Vec3 scale);

   private:
    void BuildTemplates();
    EntityBase* SpawnTemplated(const std::string& templateName, engine::Vec3 position, engine::Quat rotation,
                               engine::Vec3 scale);

    std::vector<std::string> m_templateBuilders;
    std::vector<EntityTemplateBase*> m_templates;  // objects live under the container
    std::unordered_map<std::string, EntityTemplateBase*> m_templatesLookup;
    bool m_templated = false;
  };

  EntityManager() = default;
  explicit EntityManager(std::vector<std::unique_ptr<EntityClass>> entityClasses);
  EntityManager(const EntityManager&) = delete;
  EntityManager& operator=(const EntityManager&) = delete;

  // The manager an asset describes (see EntityClassSettings); none, with an error, when it is
  // missing or does not fit.
  static std::unique_ptr<EntityManager> LoadAsset(std::string_view name);

  // Stores the container of all class containers and builds every pool.
  void Init(engine::SceneObject* container);

  EntityBase* Spawn(const std::string& entityId, const std::string& templateName, engine::Vec3 position,
                    std::optional<engine::Quat> rotation = std::nullopt,
                    std::optional<engine::Vec3> scale = std::nullopt);
  EntityBase* Spawn(EntityTemplateBase* entityTemplate, engine::Vec3 position,
                    std::optional<engine::Quat> rotation = std::nullopt,
                    std::optional<engine::Vec3> scale = std::nullopt);

  // A spawn that must give a T. An entity of another kind goes straight back to its pool.
  template <typename T>
  T* Spawn(const std::string& entityId, const std::string& templateName, engine::Vec3 position,
           std::optional<engine::Quat> rotation = std::nullopt, std::optional<engine::Vec3> scale = std::nullopt) {
    EntityBase* entity = Spawn(entityId, templateName, position, rotation, scale);
    if (!entity) {
      Logging::LogError("EntityManager: Didnt spawn " + entityId);
      return nullptr;
    }
    return AsKind<T>(entity, templateName);
  }
  template <typename T>
  T* Spawn(EntityTemplateBase* entityTemplate, engine::Vec3 position,
           std::optional<engine::Quat> rotation = std::nullopt, std::optional<engine::Vec3> scale = std::nullopt) {
    EntityBase* entity = Spawn(entityTemplate, position, rotation, scale);
    return AsKind<T>(entity, entityTemplate ? entityTemplate->Name() : std::string());
  }

  // Despawns the object's entity; an object that carries none is logged and destroyed.
  void Despawn(engine::SceneObject* object);
  void DespawnAllOfType(const std::string& entityId);
  void DespawnAll();
  void DespawnAllExcept(const std::string& entityId);

  // The class's active entities (a view that spawning or despawning invalidates).
  bool GetActiveEntities(const std::string& entityId, std::span<EntityBase* const>& entities) const;
  int GetNumActiveEntities(const std::string& entityId) const;
  // Calls the action on each active entity as a T (null where it is of another kind); gives the count.
  template <typename T>
  int DoOnActiveEntities(const std::string& classId, const std::function<void(T*)>& action) {
    EntityClass* entityClass = FindClass(classId);
    if (!entityClass) return 0;
    return entityClass->GetPool().ForEachActive([&action](EntityBase* e) { action(dynamic_cast<T*>(e)); });
  }
  template <typename T>
  T* GetTemplate(const std::string& entityId, const std::string& templateName) const {
    EntityClass* entityClass = FindClass(entityId);
    EntityTemplateBase* found = nullptr;
    if (!entityClass || !entityClass->TryGetTemplate(templateName, found)) return nullptr;
    return dynamic_cast<T*>(found);
  }
  const std::vector<EntityTemplateBase*>* GetTemplateList(const std::string& entityId) const;
  bool DoesEntityExist(const std::string& classId, const std::string& templateName) const;
  template <typename T>
  T* GetClosestActiveOfType(const std::string& entityId, engine::Vec2 position, double minDist) const {
    EntityClass* entityClass = FindClass(entityId);
    return entityClass ? dynamic_cast<T*>(entityClass->GetClosestActive(position, minDist)) : nullptr;
  }
  void AddEntityTemplate(const std::string& classId, EntityTemplateBase* entityTemplate);
  void RemoveEntityTemplate(const std::string& classId, const std::string& templateName);

  // Spawns each of the class's templates at `position` for one frame, then returns them all, so
  // that whatever they load on first use is loaded before play.
  engine::Sequence PreWarmEntities(std::string classId, engine::Vec2 position);

  // The first class whose kind takes this template (the template is of its type or derived from it).
  EntityClass* GetClassByTemplate(const EntityTemplateBase* entityTemplate) const;
  // The first class whose pool made the entity or whose source has the entity's name.
  EntityClass* GetClassByEntity(const EntityBase* entity) const;
  // Moves every active entity of every class, world units.
  void ShiftAll(engine::Vec3 shift);

  void UpdateEntities();
  void UpdateEntitiesFixed();
  void UpdateEntitiesLate();

  const std::vector<std::unique_ptr<EntityClass>>& EntityClasses() const { return m_entityClasses; }

 private:
  void InitializePools();
  void EnterClass(EntityClass* entityClass);
  EntityClass* FindClass(const std::string& entityId) const;
  template <typename T>
  T* AsKind(EntityBase* entity, const std::string& templateName) {
    T* kind = dynamic_cast<T*>(entity);
    if (kind) return kind;
    Logging::LogError("EntityManager: Incorrect type trying to spawn " + templateName);
    if (entity) entity->Despawn();  // nobody would ever return it
    return nullptr;
  }

  std::vector<std::unique_ptr<EntityClass>> m_entityClasses;  // a null entry is an absent class
  engine::SceneObject* m_container = nullptr;
  std::unordered_map<std::string, EntityClass*> m_entityClassLookup;
  std::unordered_map<std::type_index, EntityClass*> m_entityClassByTemplate;
};

}  // namespace Qel::Entities
