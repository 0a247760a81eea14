// Class start-up (source, container, update flags, pool), spawning and the update passes, plus the
// reader of the class list that pool assets share.
#include "util/entities/simple_entity_class.h"

#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "app/logging.h"

namespace Qel::Entities {

// A missing key takes the default of EntityClassSettings. A value of the wrong type throws, and
// LoadEntityClassList turns that into a logged failure.
void from_json(const nlohmann::json& j, EntityClassSettings& s) {
  const EntityClassSettings d;
  s.source = j.value("source", d.source);
  s.PreAlloc = j.value("PreAlloc", d.PreAlloc);
  s.AllocBlock = j.value("AllocBlock", d.AllocBlock);
  s.templates = j.value("templates", d.templates);
}

namespace {

// Without "classes" the list is empty, which is not an error. A null entry keeps its slot: [null,
// {"PreAlloc": 4}] gives two entries, the first empty and the second with defaults apart from
// PreAlloc.
std::vector<std::optional<EntityClassSettings>> ReadClassList(const nlohmann::json& asset) {
  std::vector<std::optional<EntityClassSettings>> classes;
  if (!asset.is_object()) throw std::invalid_argument("the asset is not a JSON object");
  if (!asset.contains("classes")) return classes;
  for (const nlohmann::json& entry : asset.at("classes")) {
    if (entry.is_null()) classes.emplace_back(std::nullopt);
    else classes.emplace_back(entry.get<EntityClassSettings>());
  }
  return classes;
}

}  // namespace

// No value means the asset could not be used, whereas an empty list is a valid result, so callers
// must test the optional itself.
std::optional<std::vector<std::optional<EntityClassSettings>>> LoadEntityClassList(std::string_view assetName,
                                                                                  std::string_view owner) {
  const std::string who(owner), name(assetName);
  if (!engine::Resources::Exists(assetName)) {
    Logging::LogError(who + ": asset " + name + " not found");
    return std::nullopt;
  }
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(assetName);
  if (!json) return std::nullopt;  // the loader has named the file and the parse error
  try {
    return ReadClassList(*json);
  } catch (const std::exception& e) {
    Logging::LogError(who + ": asset " + name + " does not fit: " + e.what());
    return std::nullopt;
  }
}

// Only stores the pool's settings; the source, container and copies are made by Init.
SimpleEntityClass::SimpleEntityClass(std::string sourceBuilder, int preAlloc, int allocBlock)
    : m_pool(std::move(sourceBuilder), preAlloc, allocBlock) {}

SimpleEntityClass::SimpleEntityClass(const EntityClassSettings& settings)
    : SimpleEntityClass(settings.source, settings.PreAlloc, settings.AllocBlock) {}

bool SimpleEntityClass::Init(engine::SceneObject* parent) {
  if (m_container) return IsValid();  // once only: a second Init would make a second container
  // The source comes first: if it cannot be built, no container is made and a later Init may try
  // again.
  if (!m_pool.BuildSource()) return false;
  m_container = engine::SceneObject::Create(EntityId(), parent);
  const EntityBase* kind = m_pool.Source();
  // The source answers once for all its copies, so the update passes can skip a whole class
  // without touching its entities.
  m_hasUpdate = kind->HasUpdate();
  m_hasUpdateFixed = kind->HasUpdateFixed();
  m_hasUpdateLate = kind->HasUpdateLate();
  return m_pool.Init(m_container);
}

EntityBase* SimpleEntityClass::Spawn(engine::Vec3 position, std::optional<engine::Quat> rotation,
                                     std::optional<engine::Vec3> scale) {
  EntityBase* entity = m_pool.Spawn();
  if (!entity) return nullptr;
  // The pool has already activated the entity when its Init runs. No template is passed, and an
  // omitted rotation or scale becomes identity or INITIAL_OBJECT_SCALE.
  entity->Init(nullptr, position, rotation.value_or(engine::Quat::Identity()), scale.value_or(INITIAL_OBJECT_SCALE));
  return entity;
}

void SimpleEntityClass::UpdateEntities() {
  // An entity may despawn itself during its update. With A, B and C active, B leaving moves C to
  // index 1, and the walk stays at 1, so C still gets its turn. An entity spawned into this pool
  // meanwhile joins the end and is updated in the same pass.
  if (m_hasUpdate) m_pool.ForEachActive([](EntityBase* e) { e->UpdateEntity(); });
}

void SimpleEntityClass::UpdateEntitiesFixed() {
  if (m_hasUpdateFixed) m_pool.ForEachActive([](EntityBase* e) { e->UpdateEntityFixed(); });
}

void SimpleEntityClass::UpdateEntitiesLate() {
  if (m_hasUpdateLate) m_pool.ForEachActive([](EntityBase* e) { e->UpdateEntityLate(); });
}

}  // namespace Qel::Entities
