// One class of pooled entity: its pool, the container its free copies wait under, and which update
// passes its kind takes part in. Also the record that pool assets describe a class with.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "util/entities/entity_pool.h"

namespace engine {
class SceneObject;
}

namespace Qel::Entities {

// One class of an "entityManager" or "particles" asset:
//   {"source": "Entities/ripple", "PreAlloc": 8, "AllocBlock": 2, "templates": ["Entities/rippleWide"]}
// Members left out keep these defaults; templates mean something to entity-manager classes only.
struct EntityClassSettings {
  std::string source;  // scene builder of the source entity
  int PreAlloc = 1;    // copies made at start-up
  int AllocBlock = 1;  // copies made at once when the pool runs dry
  std::vector<std::string> templates;  // scene builders of the template objects
};
void from_json(const nlohmann::json& j, EntityClassSettings& settings);

// The "classes" list of a pool asset, a null entry standing for an absent class. None, with an
// error naming `owner`, when the asset is missing or does not fit.
std::optional<std::vector<std::optional<EntityClassSettings>>> LoadEntityClassList(std::string_view assetName,
                                                                                  std::string_view owner);

class SimpleEntityClass {
 public:
  static constexpr engine::Vec3 INITIAL_OBJECT_SCALE{1.0f, 1.0f, 1.0f};

  explicit SimpleEntityClass(std::string sourceBuilder, int preAlloc = 1, int allocBlock = 1);
  explicit SimpleEntityClass(const EntityClassSettings& settings);
  virtual ~SimpleEntityClass() = default;
  SimpleEntityClass(const SimpleEntityClass&) = delete;
  SimpleEntityClass& operator=(const SimpleEntityClass&) = delete;

  // The source entity's name; empty until the source is built.
  const std::string& EntityId() const { return m_pool.SourceName(); }
  bool IsValid() const { return m_pool.IsValid(); }

  // Builds the source, makes the class's container under `parent` (null: the top level), reads the
  // kind's update passes and fills the pool. False when there is no source entity.
  virtual bool Init(engine::SceneObject* parent);

  // A spawned entity at a top-level placement; rotation defaults to identity, scale to
  // INITIAL_OBJECT_SCALE. None when the pool cannot hand one out.
  EntityBase* Spawn(engine::Vec3 position, std::optional<engine::Quat> rotation = std::nullopt,
                    std::optional<engine::Vec3> scale = std::nullopt);

  EntityPool& GetPool() { return m_pool; }
  const EntityPool& GetPool() const { return m_pool; }
  std::span<EntityBase* const> ActiveEntities() const { return m_pool.ActiveEntities(); }
  engine::SceneObject* Container() const { return m_container; }

  // One pass over the active entities, for kinds that take part in it.
  void UpdateEntities();
  void UpdateEntitiesFixed();
  void UpdateEntitiesLate();

 protected:
  EntityPool m_pool;
  engine::SceneObject* m_container = nullptr;
  bool m_hasUpdate = false;
  bool m_hasUpdateFixed = false;
  bool m_hasUpdateLate = false;
};

}  // namespace Qel::Entities
