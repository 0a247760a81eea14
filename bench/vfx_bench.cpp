// Visual effects: one frame of 2,000 live particles simulated (rate emission, gravity, drag,
// rotation, the lifetime blends) and meshed into camera-facing quads. Budget: 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"

namespace {

engine::ParticleSystemSettings SteadyTwoThousand(engine::SimulationSpace space) {
  engine::ParticleSystemSettings s;
  s.looping = true;
  s.duration = 1.0f;
  s.emissionRate = 2000.0f;  // with a 1 s life: 2,000 alive in the steady state
  s.startLifetime = 1.0f;
  s.startSpeed = {1.0f, 3.0f};
  s.startSize = {0.05f, 0.2f};
  s.rotationSpeed = {-90.0f, 90.0f};
  s.gravity = {0.0f, -2.0f, 0.0f};
  s.drag = 0.5f;
  s.colorOverLifetimeEnd = {1.0f, 0.5f, 0.2f, 0.0f};
  s.sizeOverLifetimeEnd = 0.2f;
  s.shape = engine::EmissionShape::Circle;
  s.shapeRadius = 0.5f;
  s.simulationSpace = space;
  s.maxParticles = 2100;
  s.playOnAwake = false;
  return s;
}

void BM_SimulateAndMesh2000(benchmark::State& state) {
  const auto space = state.range(0) == 0 ? engine::SimulationSpace::World : engine::SimulationSpace::Local;
  engine::Engine e;
  engine::SceneObject* object = engine::SceneObject::Create("fx");
  auto* system = object->AddComponent<engine::ParticleSystem>(SteadyTwoThousand(space));
  auto* renderer = object->AddComponent<engine::ParticleRenderer>();
  system->Play();
  for (int i = 0; i < 90; ++i) {  // warm: the steady state, and the mesh at full capacity
    e.Frame();
    renderer->UpdateMesh();
  }
  float x = 0.0f;
  for (auto _ : state) {
    x += 0.05f;  // a moving emitter, so the path spreading is paid for too
    object->GetTransform().SetPosition({x, 0.0f, 0.0f});
    e.Frame();
    renderer->UpdateMesh();
    benchmark::DoNotOptimize(renderer->GetMesh().vertices.data());
  }
  state.counters["particles"] = static_cast<double>(system->ParticleCount());
  state.counters["quads"] = static_cast<double>(renderer->QuadCount());
}
BENCHMARK(BM_SimulateAndMesh2000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
