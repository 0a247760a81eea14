// The synthesiser's start-up and song costs: synthesising every sound of the bank (budget 200 ms
// in all, on the worker pool and on one thread), rendering one song (the prize song, the longest
// ones and a music layer), and the resident bytes of all sounds and of each song.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/song_renderer_cache.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"

namespace {

void UseShippedAssets() {
  if (engine::Resources::Exists(engine::SoundBank::INDEX)) return;
  engine::Resources::SetAssetRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM": resident now, resident at the peak; Linux).
double StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) * 1024.0;
  return 0.0;
}

void BM_SynthesiseEverySound(benchmark::State& state) {
  UseShippedAssets();
  engine::Log::SetQuiet(true);
  size_t bytes = 0, sounds = 0;
  for (auto _ : state) {
    engine::SoundBank bank;
    benchmark::DoNotOptimize(bank.LoadAll(static_cast<int>(state.range(0))));
    bytes = bank.MemoryBytes();
    sounds = bank.Names().size();
  }
  state.counters["soundBytes"] = static_cast<double>(bytes);
  state.counters["sounds"] = static_cast<double>(sounds);
}
BENCHMARK(BM_SynthesiseEverySound)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderSong(benchmark::State& state, const std::string& id) {
  UseShippedAssets();
  engine::SongRendererCache cache;
  cache.LoadDefinitions();
  engine::SongDefinition song = cache.FindSong(id);
  engine::SongChordTable chords = cache.Chords();
  engine::SongRenderer::InstrumentTable instruments;
  for (const engine::SongPart& part : song.arrangement.parts) {
    std::optional<nlohmann::json> json = engine::Resources::LoadJson(std::string(engine::SongRendererCache::INSTRUMENT_FOLDER) + part.instrument);
    if (json) instruments[part.instrument] = engine::ParseSoundRecipe(*json);
  }
  size_t bytes = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    engine::AudioClip clip = engine::SongRenderer::Render(song, chords, instruments, static_cast<int>(state.range(0)));
    bytes = clip.MemoryBytes();
    seconds = clip.LengthSeconds();
    benchmark::DoNotOptimize(clip.samples.data());
  }
  state.counters["songBytes"] = static_cast<double>(bytes);
  state.counters["songSeconds"] = seconds;
}
BENCHMARK_CAPTURE(BM_RenderSong, Nightwalk, std::string("Nightwalk"))->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderSong, Tidepool, std::string("Tidepool"))->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderSong, spaceMusic, std::string("spaceMusic"))->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// What sits in memory: every sound plus the three largest songs the cache may hold, by clip bytes,
// and the growth of the process's resident set after every song has been rendered once (now and at
// its peak, while rendering), in a fresh process (run it alone: --benchmark_filter=Resident).
void BM_ResidentAudio(benchmark::State& state) {
  UseShippedAssets();
  engine::Log::SetQuiet(true);
  double before = StatusBytes("VmRSS");
  engine::SoundBank bank;
  bank.LoadAll();
  engine::SongRendererCache cache(engine::SongRendererCache::DEFAULT_CAPACITY);
  cache.LoadDefinitions();
  std::vector<size_t> songBytes;
  for (const std::string& id : cache.SongIds()) songBytes.push_back(cache.Get(id)->MemoryBytes());
  std::sort(songBytes.rbegin(), songBytes.rend());
  for (auto _ : state) benchmark::DoNotOptimize(cache.ResidentBytes());
  size_t largest = 0;
  for (size_t i = 0; i < std::min<size_t>(3, songBytes.size()); ++i) largest += songBytes[i];
  state.counters["soundBytes"] = static_cast<double>(bank.MemoryBytes());
  state.counters["largestSongBytes"] = static_cast<double>(songBytes.empty() ? 0 : songBytes[0]);
  state.counters["worstResidentBytes"] = static_cast<double>(bank.MemoryBytes() + largest);
  state.counters["cachedBytes"] = static_cast<double>(cache.ResidentBytes());
  state.counters["rssGrowthBytes"] = StatusBytes("VmRSS") - before;
  state.counters["peakRssGrowthBytes"] = StatusBytes("VmHWM") - before;
}
BENCHMARK(BM_ResidentAudio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
