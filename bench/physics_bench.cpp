// One physics step of a level as large as the game has: 40 blob outlines of 100-300 points
// (circles of radius 2-6 spread over 80 × 80 units) and the kinematic orb flying among them.
// The level's proximity sweep keeps only the blobs near the orb enabled (about 6); the second case
// has all 40 enabled. Budget: 0.2 ms a step. A third case times the orb's nearest-point queries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"

namespace {

using namespace engine;

constexpr int BLOBS = 40;
constexpr float FIELD = 80.0f;    // world units a side
constexpr float DT = 1.0f / 60.0f;

struct EnterCounter : Behaviour {
  int enters = 0;
  void OnCollisionEnter2D(const Collision2D&) override { ++enters; }
};

struct Level {
  Engine engine;
  PhysicsWorld world;
  std::vector<PolygonCollider2D*> blobs;
  RigidBody2D* orb = nullptr;
  std::vector<Vec2> waypoints;  // the centres of the blobs nearest the start, visited in turn
  size_t next = 0;
  int* enters = nullptr;

  explicit Level(int enabled) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-FIELD * 0.5f, FIELD * 0.5f), radius(2.0f, 6.0f);
    std::uniform_int_distribution<int> points(100, 300);
    for (int i = 0; i < BLOBS; ++i) {
      SceneObject* o = SceneObject::Create("blob" + std::to_string(i));
      o->GetTransform().SetPosition({pos(rng), pos(rng), 0});
      std::vector<Vec2> path;
      const int n = points(rng);
      const float r = radius(rng);
      for (int k = 0; k < n; ++k) {
        float a = 2.0f * PI * static_cast<float>(k) / static_cast<float>(n);
        float wobble = 1.0f + 0.15f * std::sin(5.0f * a);  // a little concave, like authored blobs
        path.push_back({r * wobble * std::cos(a), r * wobble * std::sin(a)});
      }
      auto* c = o->AddComponent<PolygonCollider2D>();
      c->SetPath(std::move(path));
      blobs.push_back(c);
    }
    SceneObject* orbObj = SceneObject::Create("orb");
    orb = orbObj->AddComponent<RigidBody2D>(RigidBodyType2D::Kinematic);
    orbObj->AddComponent<CircleCollider2D>(0.25f);
    enters = &orbObj->AddComponent<EnterCounter>()->enters;
    // Keep the blobs nearest the orb's start enabled, as the proximity sweep would.
    std::vector<std::pair<float, PolygonCollider2D*>> byDistance;
    for (auto* c : blobs) byDistance.push_back({c->GetTransform().Position().XY().SqrLength(), c});
    std::sort(byDistance.begin(), byDistance.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (int i = enabled; i < BLOBS; ++i) byDistance[i].second->SetEnabled(false);
    for (int i = 0; i < 6; ++i) waypoints.push_back(byDistance[i].second->GetTransform().Position().XY());
  }

  // The orb flies from blob to blob at 12 units a second, through their outlines.
  void MoveOrb() {
    const float stepLength = 12.0f * DT;
    Vec2 to = waypoints[next] - orb->Position();
    if (to.Length() <= stepLength) next = (next + 1) % waypoints.size();
    orb->MovePosition(orb->Position() + to.Normalized() * stepLength);
  }
};

void StepLevel(benchmark::State& state, int enabled) {
  Level level(enabled);
  for (auto _ : state) {
    level.MoveOrb();
    level.world.Step(DT);
  }
  state.counters["enters/step"] = benchmark::Counter(*level.enters, benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}

void BM_PhysicsStepSixBlobsEnabled(benchmark::State& state) { StepLevel(state, 6); }
void BM_PhysicsStepAllBlobsEnabled(benchmark::State& state) { StepLevel(state, BLOBS); }

// What the orb asks each step in flight: the nearest outline point of each enabled blob.
void BM_ClosestPointSixBlobs(benchmark::State& state) {
  Level level(6);
  std::vector<PolygonCollider2D*> live;
  for (auto* c : level.blobs)
    if (c->IsInWorld()) live.push_back(c);
  for (auto _ : state) {
    for (auto* c : live) benchmark::DoNotOptimize(level.world.ClosestPoint(*c, {1.0f, 2.0f}));
  }
}

}  // namespace

BENCHMARK(BM_PhysicsStepSixBlobsEnabled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepAllBlobsEnabled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClosestPointSixBlobs)->Unit(benchmark::kMicrosecond);
