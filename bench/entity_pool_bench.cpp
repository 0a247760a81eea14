// Pooled entities: one spawn and despawn of a warm pool (the common case for ripples and bursts),
// alone and with other entities of the same class active, so the linear removal shows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "util/entities/entity_base.h"
#include "util/entities/entity_manager.h"

namespace {

using Qel::Entities::EntityBase;
using Qel::Entities::EntityManager;

struct BenchEntity : EntityBase {};

void BM_SpawnDespawnWarmPool(benchmark::State& state) {
  const int othersActive = static_cast<int>(state.range(0));
  engine::Resources::RegisterBuilder("Bench/ripple", [](engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create("ripple", parent);
    root->AddComponent<BenchEntity>();
    return root;
  });
  engine::Engine e;
  std::vector<std::unique_ptr<EntityManager::EntityClass>> classes;
  classes.push_back(std::make_unique<EntityManager::EntityClass>("Bench/ripple", othersActive + 1, 1));
  EntityManager manager(std::move(classes));
  manager.Init(engine::SceneObject::Create("entityPool"));
  for (int i = 0; i < othersActive; ++i) manager.Spawn("ripple", "", {static_cast<float>(i), 0, 0});
  for (auto _ : state) {
    EntityBase* entity = manager.Spawn("ripple", "", {1, 2, 0});
    entity->Despawn();
    benchmark::DoNotOptimize(entity);
  }
  const auto& pool = manager.EntityClasses()[0]->GetPool();
  state.counters["copies"] = pool.GetNumActive() + pool.GetNumInactive();
}
BENCHMARK(BM_SpawnDespawnWarmPool)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kNanosecond);

}  // namespace
