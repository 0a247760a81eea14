// One engine frame with a busy scene: 1,000 behaviours, 1,000 running tweens, 1,000 live sequences.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace {

struct Spinner : engine::Behaviour {
  float angle = 0.0f;
  // The angle grows by 90 a second whatever the frame rate; a frame of 1/60 s adds 1.5.
  void Update() override { angle += engine::Time::DeltaTime() * 90.0f; }
};

engine::Sequence CoTicker(int* counter) {
  // The loop has no exit, so a started sequence stays live for the whole run and the count of
  // 1,000 holds.
  while (true) {
    co_await engine::WaitForSeconds(0.05f);
    ++*counter;
  }
}

void BM_FrameWithThousands(benchmark::State& state) {
  engine::Engine e;
  int ticks = 0;
  // Sized once and not resized afterwards: the tweens are given the addresses of its elements, and
  // growing it would move them.
  std::vector<float> values(1000);
  for (int i = 0; i < 1000; ++i) {
    engine::SceneObject* o = engine::SceneObject::Create("o" + std::to_string(i));
    o->AddComponent<Spinner>();
    engine::StartSequence(o, CoTicker(&ticks));
  }
  auto startTweens = [&] {
    for (int i = 0; i < 1000; ++i)
      e.GetTweens().Value(&values[i], 0.0f, 1.0f, 1e6f, [&values, i](float v) { values[i] = v; });
  };
  startTweens();
  for (auto _ : state) {
    e.Frame();
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = e.GetTweens().RunningCount();
  state.counters["sequences"] = e.Sequences().RunningCount();
  state.counters["behaviours"] = e.GetScene().LiveBehaviourCount();
}
BENCHMARK(BM_FrameWithThousands)->Unit(benchmark::kMicrosecond);

}  // namespace
