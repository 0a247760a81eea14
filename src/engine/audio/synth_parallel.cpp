// Helpers take the next index from a shared counter until none are left; the first exception
// stops the rest and is thrown again on the calling thread once every helper has finished.
#include "engine/audio/synth_parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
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
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto work = [&] {
    try {
      for (size_t i = next++; i < count; i = next++) fn(i);
    } catch (...) {
      next = count;  // the others stop at their next item
      std::lock_guard<std::mutex> lock(failureMutex);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < SynthThreadCount(threads, count); ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace engine
