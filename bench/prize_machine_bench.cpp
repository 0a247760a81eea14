// One physics step of the prize machine's table in play: the machine's own step (the pull to the
// centre and the speed cap), its spinning parts turned by a step, and the world's step with the
// orb among about 40 bumpers and bubbles and the 72 pieces of the rim. The table is rebuilt,
// untimed, every 10 s of play so that popped bumpers do not thin it out. Budget: 0.1 ms a step.
// A second case times a whole frame of the table (every behaviour, sequences and tweens).
//
// The third case is the table's tuning gauge rather than a timing: it plays 600 turns the way the
// bot does (launched 0.25-3 s after the machine is made, from wherever the orb's circle has it
// then, either way round) and reports how long they take in game time from the launch to the
// win. The table is tuned for 5-20 s a turn, never above 30 s; the counters say how it stands:
//   orbdream_bench --benchmark_filter=TurnLengths
// "taken:0" is a fresh player's table (five energy bundles round the primary), "taken:1" a table
// with one to five secondary slots already won (their dud bumpers in place). The orb's circle is
// stepped on the physics clock, so launches leave from 300 places round the pad (every 1.2
// degrees) only; the fairness test (tests/prize/prize_machine_fairness_test.cpp) launches from
// anywhere on the circle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/slow_mo_control.h"
#include "economy/catalog_item_definition.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "prize/prize_machine.h"
#include "prize/prize_machine_bumper.h"
#include "prize/prize_machine_prize.h"
#include "prize/rotate.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int STEPS_PER_TABLE = 600;

void UseShippedAssets() {
  engine::Resources::SetAssetRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
}

struct Table {
  engine::Engine engine;
  Qel::SlowMoControl slowMo;
  PrizeMachine* machine = nullptr;
  engine::SceneObject* root = nullptr;
  int steps = 0;

  Table() {
    UseShippedAssets();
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

// --- Turn lengths ------------------------------------------------------------------------------

constexpr int TURNS = 600;
constexpr float MIN_TURN = 5.0f;  // game seconds, launch to win
constexpr float MAX_TURN = 20.0f;
constexpr float NEVER_ABOVE = 30.0f;
constexpr float GIVE_UP = 90.0f;         // game seconds: a turn still running then counts as lost
constexpr int MAX_CLOCK_PHASE = 180;     // frames: where the game's clock stands when the turn starts
constexpr int SLOW_STEPS_PER_FRAME = 5;  // slow-motion steps in the time of one full step
constexpr int MIN_LAUNCH_WAIT = 15;      // frames after the machine is made: the bot's 0.25-3 s
constexpr int MAX_LAUNCH_WAIT = 180;

struct Turn {
  float gameSeconds = 0.0f;
  int pops = 0;
  bool won = false;
  bool slowFinish = false;  // the win came in slow motion
};

// One turn on a machine of its own: the orb circles its pad for the bot's wait, is launched and
// runs until a bubble is won. Taken secondary slots are the first `taken` ones (the economy clears
// them in that order).
Turn PlayTurn(int taken, const Qel::CatalogItemDefinition& skin, const Qel::CatalogItemDefinition& bundle) {
  engine::Engine engine;
  Qel::SlowMoControl slowMo;
  slowMo.Init();
  auto frame = [&] {
    slowMo.UpdateTimeScale();
    engine.Frame();
  };
  // Where the game's physics clock stands, which sets where the orb's circle is at each moment: a
  // multiple of 1/300 s, as the slow-motion steps of earlier turns leave it.
  for (int i = engine::Random::Range(0, MAX_CLOCK_PHASE); i > 0; --i) frame();
  slowMo.SetTimeScaleMod(PrizeMachine::TIME_CONTEXT_PRIZE_MACHINE, PrizeMachine::SLOW_DOWN_FACTOR);
  for (int i = engine::Random::Range(0, SLOW_STEPS_PER_FRAME); i > 0; --i) frame();
  slowMo.ReleaseTimeScaleMod(PrizeMachine::TIME_CONTEXT_PRIZE_MACHINE);
  engine::SceneObject* root = engine::Resources::Instantiate(PrizeMachine::RESOURCE);
  auto* machine = root->GetComponent<PrizeMachine>();
  PrizeMachineContext context;
  context.slowMo = &slowMo;
  machine->SetContext(context);
  machine->Init();
  const PrizeMachine::Parts& parts = machine->GetParts();
  for (size_t slot = 0; slot < parts.prizes.size(); ++slot) {
    const bool empty = slot > 0 && static_cast<int>(slot) <= taken;
    parts.prizes[slot]->Init(slot == 0 ? &skin : (empty ? nullptr : &bundle));
    if (slot > 0) parts.dudPrizes[slot - 1]->GetSceneObject()->SetActive(empty);
  }
  for (int i = engine::Random::Range(MIN_LAUNCH_WAIT, MAX_LAUNCH_WAIT + 1); i > 0; --i) frame();
  machine->Launch(nullptr);
  Turn turn;
  const double launchedAt = engine::Time::GetTime();
  while (machine->State() != PrizeMachine::PrizeState::COMPLETED && engine::Time::GetTime() - launchedAt < GIVE_UP) {
    turn.slowFinish = machine->State() == PrizeMachine::PrizeState::SLOW_DOWN;
    frame();
  }
  turn.gameSeconds = static_cast<float>(engine::Time::GetTime() - launchedAt);
  turn.won = machine->State() == PrizeMachine::PrizeState::COMPLETED;
  for (const PrizeMachineBumper* b : parts.bumpers) turn.pops += b->NumHits() >= 2;
  engine::Destroy(root);
  engine.Frame();
  return turn;
}

float Percentile(std::vector<float> values, float p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * static_cast<float>(values.size() - 1))];
}

void BM_PrizeMachineTurnLengths(benchmark::State& state) {
  UseShippedAssets();
  PrizeMachine::RegisterBuilder();
  Qel::CatalogItemDefinition skin;
  skin.Id = "skin.glow";
  skin.ItemClass = "skin";
  Qel::CatalogItemDefinition bundle;
  bundle.Id = "bundle.energy1";
  bundle.ItemClass = "bundle";
  const bool someTaken = state.range(0) != 0;
  std::vector<Turn> turns;
  for (auto _ : state) {
    engine::Random::InitState(someTaken ? 2 : 1);
    turns.clear();
    for (int i = 0; i < TURNS; ++i)
      turns.push_back(PlayTurn(someTaken ? engine::Random::Range(1, 6) : 0, skin, bundle));
  }
  std::vector<float> seconds;
  int within = 0, above = 0, lost = 0, pops = 0, slow = 0;
  for (const Turn& t : turns) {
    seconds.push_back(t.gameSeconds);
    within += t.won && t.gameSeconds >= MIN_TURN && t.gameSeconds <= MAX_TURN;
    above += t.gameSeconds > NEVER_ABOVE;
    lost += !t.won;
    pops += t.pops;
    slow += t.slowFinish;
  }
  const auto n = static_cast<double>(turns.size());
  state.counters["p10"] = Percentile(seconds, 0.1f);
  state.counters["p50"] = Percentile(seconds, 0.5f);
  state.counters["p90"] = Percentile(seconds, 0.9f);
  state.counters["max"] = Percentile(seconds, 1.0f);
  state.counters["within5to20"] = within / n;  // share of the turns
  state.counters["above30"] = above;
  state.counters["lost"] = lost;
  state.counters["pops"] = pops / n;  // bumpers popped per turn
  state.counters["slowFinish"] = slow / n;
}

}  // namespace

BENCHMARK(BM_PrizeMachineStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrizeMachineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrizeMachineTurnLengths)->ArgName("taken")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
