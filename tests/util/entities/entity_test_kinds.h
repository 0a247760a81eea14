// Entity kinds and scene builders the pool tests spawn: a plain kind that counts its hooks, a kind
// that takes part in the per-frame pass, a templated kind with its templates, and a builder
// registry helper that counts how many copies a builder has made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "util/entities/entity_base.h"
#include "util/entities/entity_manager.h"
#include "util/entities/entity_template_base.h"
#include "util/entities/entity_templated.h"

namespace entity_test {

using Qel::Entities::EntityBase;
using Qel::Entities::EntityManager;

struct CountingEntity : EntityBase {
  int allocations = 0;
  int despawns = 0;
  int initializations = 0;
  void OnAllocate() override { ++allocations; }
  void OnDespawn() override { ++despawns; }
  void Initialize() override { ++initializations; }
};

struct OtherEntity : EntityBase {};

// Takes part in the per-frame pass; despawns itself on the update numbered `despawnOnUpdate`.
struct TickingEntity : EntityBase {
  int updates = 0;
  int despawnOnUpdate = -1;
  bool HasUpdate() const override { return true; }
  void Initialize() override { updates = 0; }
  void UpdateEntity() override {
    if (++updates == despawnOnUpdate) Despawn();
  }
};

struct SizeTemplate : Qel::Entities::EntityTemplateBase {
  float size = 1.0f;  // world units
};
struct WideTemplate : SizeTemplate {};
struct ColourTemplate : Qel::Entities::EntityTemplateBase {};

struct SizedEntity : Qel::Entities::EntityTemplated<SizeTemplate> {
  float size = 0.0f;
  bool InitTemplate() override {
    size = Template()->size;
    return true;
  }
};

// Registers `builder` to make an object named `rootName` carrying a T; counts the objects made.
template <typename T>
std::shared_ptr<int> RegisterKind(const std::string& builder, const std::string& rootName,
                                  engine::Vec3 localScale = engine::Vec3::One(),
                                  engine::Quat localRotation = engine::Quat::Identity()) {
  auto made = std::make_shared<int>(0);
  engine::Resources::RegisterBuilder(builder, [=](engine::SceneObject* parent) {
    ++*made;
    engine::SceneObject* root = engine::SceneObject::Create(rootName, parent);
    root->GetTransform().SetLocalScale(localScale);
    root->GetTransform().SetLocalRotation(localRotation);
    root->AddComponent<T>();
    return root;
  });
  return made;
}

template <typename T>
void RegisterTemplate(const std::string& builder, const std::string& name, float size = 1.0f) {
  engine::Resources::RegisterBuilder(builder, [=](engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create(name, parent);
    T* t = root->AddComponent<T>();
    if constexpr (std::is_base_of_v<SizeTemplate, T>) t->size = size;
    return root;
  });
}

inline std::unique_ptr<EntityManager::EntityClass> Class(const std::string& builder, int preAlloc = 1,
                                                          int allocBlock = 1,
                                                          std::vector<std::string> templates = {}) {
  return std::make_unique<EntityManager::EntityClass>(builder, preAlloc, allocBlock, std::move(templates));
}

// An engine, an "entityPool" container and a manager over the given classes.
struct ManagerWorld {
  explicit ManagerWorld(std::vector<std::unique_ptr<EntityManager::EntityClass>> classes)
      : manager(std::move(classes)) {
    container = engine::SceneObject::Create("entityPool");
    manager.Init(container);
  }
  engine::Engine engine;
  engine::SceneObject* container = nullptr;
  EntityManager manager;
};

inline EntityManager::EntityClass* ClassOf(const EntityManager& manager, const std::string& id) {
  for (const auto& c : manager.EntityClasses())
    if (c && c->EntityId() == id) return c.get();
  return nullptr;
}

}  // namespace entity_test
