// Start-up cost of the pictures: every default texture of the library generated from nothing, and
// the cached look-up that follows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/texture_library.h"

namespace {

void BM_GenerateAllDefaultTextures(benchmark::State& state) {
  engine::TextureLibrary::Clear();
  const std::vector<std::string> names = engine::TextureLibrary::Names();
  for (auto _ : state) {
    engine::TextureLibrary::Clear();
    for (const std::string& name : names) benchmark::DoNotOptimize(engine::TextureLibrary::Get(name));
  }
  state.counters["textures"] = static_cast<double>(names.size());
}
BENCHMARK(BM_GenerateAllDefaultTextures)->Unit(benchmark::kMillisecond);

void BM_CachedGet(benchmark::State& state) {
  engine::TextureLibrary::Clear();
  engine::TextureLibrary::Get("Sprites/circle");
  for (auto _ : state) benchmark::DoNotOptimize(engine::TextureLibrary::Get("Sprites/circle"));
}
BENCHMARK(BM_CachedGet);

}  // namespace
