// A small parallel loop for the synthesiser's start-up and song rendering: work items are
// independent and write their results by index, so the output never depends on the scheduling.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

inline constexpr int SYNTH_MAX_THREADS = 8;

// The threads a loop uses for `threads` (0: one per core), at most SYNTH_MAX_THREADS and `count`.
int SynthThreadCount(int threads, size_t count);
// Calls fn(i) for every i in [0, count), on the calling thread and up to SynthThreadCount − 1
// helpers; returns when all calls are done. When a call throws, the items not yet started are
// skipped and the first exception is thrown here, after every helper has stopped.
void SynthParallelFor(size_t count, int threads, const std::function<void(size_t)>& fn);

}  // namespace engine
