// Helpers take the next index from a shared counter until none are left.
#include "engine/audio/synth_parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace engine {

// Shares a loop's indices between the caller and its helper threads through one atomic counter, so
// no index runs twice and a slow item does not hold up the rest.
int SynthThreadCount(int threads, size_t count) {
  int wanted = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0, which becomes one thread here.
  wanted = std::clamp(wanted, 1, SYNTH_MAX_THREADS);
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(wanted), std::max<size_t>(count, 1)));
}

void SynthParallelFor(size_t count, int threads, const std::function<void(size_t)>& fn) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) fn(i);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < SynthThreadCount(threads, count); ++t) helpers.emplace_back(work);
  work();
  // The helpers use `next` and `fn` by reference, so they must end before this returns.
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace engine
