// One physics step of the prize machine's table in play: the machine's own step (the pull to the
// centre and the speed cap), its spinning rings turned by a step, and the world's step with the
// orb among about 40 bumpers and bubbles and the 72 pieces of the rim. The table is rebuilt,
// untimed, every 10 s of play so that popped bumpers do not thin it out. Budget: 0.1 ms a step.
// A second case times a whole frame of the table (every behaviour, sequences and tweens).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/slow_mo_control.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "prize/prize_machine.h"
#include "prize/prize_machine_bumper.h"
#include "prize/prize_machine_prize.h"
#include "prize/rotate.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int STEPS_PER_TABLE = 600;

struct Table {
  engine::Engine engine;
  Qel::SlowMoControl slowMo;
  PrizeMachine* machine = nullptr;
  engine::SceneObject* root = nullptr;
  int steps = 0;

  Table() {
    engine::Resources::SetAssetRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
    slowMo.Init();
    PrizeMachine::RegisterBuilder();
    engine::Random::InitState(5);
    Rebuild();
  }
  void Rebuild() {
    if (root) {
      engine::Destroy(root);
      engine.Frame();
    }
    root = engine::Resources::Instantiate(PrizeMachine::RESOURCE);
    machine = root->GetComponent<PrizeMachine>();
    PrizeMachineContext context;
    context.slowMo = &slowMo;
    machine->SetContext(context);
    machine->Init();
    // A primary and five secondaries that never end the run: the bench keeps the orb in play.
    for (PrizeMachinePrize* p : machine->GetParts().prizes) p->SetMachine(nullptr);
    for (PrizeMachinePrize* p : machine->GetParts().prizes) p->GetSceneObject()->SetActive(true);
    for (PrizeMachineBumper* d : machine->GetParts().dudPrizes) d->GetSceneObject()->SetActive(false);
    machine->Launch(nullptr);
    steps = 0;
  }
  // A fresh table every STEPS_PER_TABLE steps, outside the timing, so the bench never measures a
  // table whose bumpers have all popped.
  void RebuildWhenSpent(benchmark::State& state) {
    if (steps < STEPS_PER_TABLE) return;
    state.PauseTiming();
    Rebuild();
    state.ResumeTiming();
  }
  void Step() {
    for (Rotate* r : machine->GetParts().rotators) r->Step(DT);
    machine->FixedUpdate();
    machine->World()->Step(DT);
    ++steps;
  }
};

void BM_PrizeMachineStep(benchmark::State& state) {
  Table table;
  for (auto _ : state) {
    table.RebuildWhenSpent(state);
    table.Step();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PrizeMachineFrame(benchmark::State& state) {
  Table table;
  for (auto _ : state) {
    table.RebuildWhenSpent(state);
    table.engine.Frame();
    ++table.steps;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_PrizeMachineStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrizeMachineFrame)->Unit(benchmark::kMicrosecond);
