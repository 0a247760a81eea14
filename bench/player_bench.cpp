// The orb on the largest shipped level, every blob appeared:
//  - the target choice with every blob counted as close (the worst case: it scores them all);
//  - one whole frame of play (sweep, physics step with the orb's flight or grinding, its per-frame
//    update and pointer), the orb jumping on again each time it docks.
// Budget: the frame 0.5 ms. The worst-case target choice has no budget of its own; in play the
// sweep keeps only the blobs within 20 units close, so the frame figure is what counts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/mesh_renderer.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/blobs/level_builder.h"
#include "level/orb/player.h"

namespace {

using engine::Vec2;

std::string LargestLevel() {
  engine::Resources::SetAssetRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
  engine::Log::SetQuiet(true);
  std::string best;
  size_t most = 0;
  for (const std::string& n : engine::Resources::List("Levels")) {
    std::optional<nlohmann::json> j = engine::Resources::LoadJson(n);
    if (!j || !j->contains("blobs")) continue;
    if ((*j)["blobs"].size() > most) {
      most = (*j)["blobs"].size();
      best = n;
    }
  }
  return best;
}

struct OrbHost : NullLevelHost {
  std::optional<Vec2> ActiveOrbPosition() const override {
    return orb ? std::optional<Vec2>(orb->Position()) : std::nullopt;
  }
  const Player* orb = nullptr;
};

struct PlayedLevel {
  engine::Engine engine;
  engine::PhysicsWorld world;
  OrbHost host;
  Level* level = nullptr;
  Player* orb = nullptr;

  explicit PlayedLevel(const std::string& name) {
    world.Attach(engine);
    level = LevelBuilder::Instantiate(name);
    level->Init(&host, nullptr);
    for (Blob* b : level->Tracks()) {
      b->Renderer()->SetEnabled(true);
      b->Collider()->SetEnabled(true);
      b->SetIsCloseToPlayer(true);
    }
    Player::RegisterBuilder();
    orb = engine::Resources::Instantiate(Player::RESOURCE)->GetComponent<Player>();
    orb->Init();
    const Blob* first = level->Tracks().front();
    orb->GetTransform().SetPosition({first->Position() + Vec2{0.0f, 30.0f}, 0.0f});
    host.orb = orb;
    orb->InitForLevel(level->Tracks(), {0.0f, -5.0f});
  }
  void Frame() {
    level->UpdateLevel();
    engine.Frame();
    if (orb->GetState() == Player::State::ATTACHED) orb->OnJumpInput(std::nullopt);
  }
};

void BM_OrbTargetChoiceAllBlobsClose(benchmark::State& state) {
  const std::string name = LargestLevel();
  if (name.empty()) return state.SkipWithError("no level assets: run from the build folder");
  PlayedLevel played(name);
  for (auto _ : state) benchmark::DoNotOptimize(played.orb->GetTargetCollider());
  state.SetLabel(name + ", " + std::to_string(played.level->Tracks().size()) + " blobs");
}
BENCHMARK(BM_OrbTargetChoiceAllBlobsClose)->Unit(benchmark::kMicrosecond);

void BM_OrbFrameOfPlay(benchmark::State& state) {
  const std::string name = LargestLevel();
  if (name.empty()) return state.SkipWithError("no level assets: run from the build folder");
  PlayedLevel played(name);
  for (int i = 0; i < 120; ++i) played.Frame();  // settle: the sweep keeps only nearby blobs close
  for (auto _ : state) played.Frame();
  state.SetLabel(name);
}
BENCHMARK(BM_OrbFrameOfPlay)->Unit(benchmark::kMicrosecond);

}  // namespace
