#pragma once

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// Times a read the event path makes of a window backend's cached answers, and reports what it
// costs beyond its time: heap allocations and requests to the window server, per call (both
// must stay at zero). `requestsSent` counts the backend's requests so far.
template <class RequestsSent, class Read>
void measureCachedRead(benchmark::State& state, const char* requestCounter, RequestsSent requestsSent, Read read) {
  read();  // warm reused buffers
  const long allocations = gAllocations.load();
  const uint64_t requests = requestsSent();
  for (auto _ : state) read();
  state.counters["allocs"] =
      benchmark::Counter(double(gAllocations.load() - allocations), benchmark::Counter::kAvgIterations);
  state.counters[requestCounter] =
      benchmark::Counter(double(requestsSent() - requests), benchmark::Counter::kAvgIterations);
}
