// Benchmark of the preference store's save: a file of about 200 keys, 20 of them changed, one
// Flush(). The game flushes at checkpoints (level end, purchases), so this is a frame's hitch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

void BM_Flush20ChangedKeys(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("orbdream-prefs-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    auto store = engine::PreferenceStore::OpenFile(dir.string());
    for (int i = 0; i < 200; ++i) {
      const std::string key = "level." + std::to_string(i);
      if (i % 3 == 0) store->SetInt(key + ".stars", i % 4);
      if (i % 3 == 1) store->SetFloat(key + ".best", i * 1.5f);
      if (i % 3 == 2) store->SetString(key + ".skin", "skin-" + std::to_string(i));
    }
    if (!store->Flush()) state.SkipWithError("the first flush failed");
    int round = 0;
    for (auto _ : state) {
      ++round;
      for (int i = 0; i < 20; ++i) store->SetInt("level." + std::to_string(i * 10) + ".stars", round + i);
      if (!store->Flush()) state.SkipWithError("flush failed");
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Flush20ChangedKeys)->Unit(benchmark::kMillisecond);

}  // namespace
