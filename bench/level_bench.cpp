// The level on the largest shipped level (the one with the most control points):
//  - loading it: building the tree from the asset, then Level::Init (meshes and colliders); budget 10 ms;
//  - Level::UpdateLevel with every blob appeared and the orb flying round (the world steps
//    untimed between frames); budget 20 us a frame;
//  - one physics step with the orb (a kinematic circle) flying from blob to blob through their
//    outlines while the sweep keeps the nearby colliders on; budget 0.2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/mesh_renderer.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/blobs/level_builder.h"

namespace {

using engine::Vec2;

constexpr float DT = 1.0f / 60.0f;
constexpr float ORB_SPEED = 12.0f;  // world units per second

void UseAssets() {
  engine::Resources::SetAssetRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
  engine::Log::SetQuiet(true);  // a theme that is not there yet would log on every load
}

const std::string& LargestLevel() {
  static const std::string name = [] {
    UseAssets();
    std::string best;
    size_t most = 0;
    for (const std::string& n : engine::Resources::List("Levels")) {
      std::optional<nlohmann::json> j = engine::Resources::LoadJson(n);
      if (!j || !j->contains("blobs")) continue;
      size_t points = 0;
      for (const auto& b : (*j)["blobs"]) points += b.value("points", nlohmann::json::array()).size();
      if (points > most) {
        most = points;
        best = n;
      }
    }
    return best;
  }();
  return name;
}

struct FlyingOrbHost : NullLevelHost {
  std::optional<Vec2> ActiveOrbPosition() const override { return orb; }
  Vec2 orb;
};

// The largest level, every blob appeared, and an orb that flies from blob to blob.
struct PlayedLevel {
  engine::Engine engine;
  engine::PhysicsWorld world;
  FlyingOrbHost host;
  Level* level = nullptr;
  engine::RigidBody2D* orb = nullptr;
  size_t next = 1;

  PlayedLevel() {
    level = LevelBuilder::Instantiate(LargestLevel());
    level->Init(&host, nullptr);
    for (Blob* b : level->Tracks()) {
      b->Renderer()->SetEnabled(true);
      b->Collider()->SetEnabled(true);
      b->SetIsCloseToPlayer(true);
    }
    engine::SceneObject* o = engine::SceneObject::Create("orb");
    o->GetTransform().SetPosition({level->Tracks()[0]->Position().x, level->Tracks()[0]->Position().y, 0.0f});
    orb = o->AddComponent<engine::RigidBody2D>(engine::RigidBodyType2D::Kinematic);
    o->AddComponent<engine::CircleCollider2D>(0.25f);
    host.orb = orb->Position();
    // A few sweeps, so only the nearby colliders stay on from here.
    for (size_t i = 0; i <= level->Tracks().size() / Level::NUM_CHECKS_PER_FRAME; ++i) level->UpdateLevel();
  }

  void MoveOrb() {
    const float step = ORB_SPEED * DT;
    const Vec2 target = level->Tracks()[next]->Position();
    Vec2 to = target - host.orb;
    if (to.Length() <= step) next = (next + 1) % level->Tracks().size();
    host.orb = host.orb + (to.Length() > 0.0f ? to.Normalized() * std::min(step, to.Length()) : Vec2{});
    orb->MovePosition(host.orb);
  }
};

// The asset folder is found from this file's path as compiled, so run the benchmarks from the
// build folder.
bool HaveLevels(benchmark::State& state) {
  if (!LargestLevel().empty()) return true;
  state.SkipWithError("no level assets found: run from the build folder");
  return false;
}

void BM_LoadLargestLevel(benchmark::State& state) {
  if (!HaveLevels(state)) return;
  const std::string& name = LargestLevel();
  engine::Engine eng;
  engine::PhysicsWorld world;
  size_t blobs = 0;
  for (auto _ : state) {
    Level* level = LevelBuilder::Instantiate(name);
    level->Init(nullptr, nullptr);
    blobs = level->Tracks().size();
    state.PauseTiming();
    engine::Destroy(level->GetSceneObject());
    eng.Frame();
    state.ResumeTiming();
  }
  state.SetLabel(name + ", " + std::to_string(blobs) + " blobs");
}

void BM_UpdateLevel(benchmark::State& state) {
  if (!HaveLevels(state)) return;
  PlayedLevel played;
  for (auto _ : state) {
    played.MoveOrb();
    played.level->UpdateLevel();
    // The world steps between frames in the game; without it Box2D's move buffer only grows and
    // every collider switched off would cost more than the last.
    state.PauseTiming();
    played.world.Step(DT);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(played.level->ClosestUnlitBlob());
}

void BM_PhysicsStepLargestLevel(benchmark::State& state) {
  if (!HaveLevels(state)) return;
  PlayedLevel played;
  int live = 0;
  for (auto _ : state) {
    played.MoveOrb();
    played.level->UpdateLevel();
    played.world.Step(DT);
  }
  for (Blob* b : played.level->Tracks()) live += b->Collider()->Enabled() ? 1 : 0;
  state.counters["collidersOn"] = live;
}

}  // namespace

BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepLargestLevel)->Unit(benchmark::kMicrosecond);
