// Frame times of a benchmark run: percentiles and the counters every frame benchmark reports.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace kelo::bench {

// The q-quantile (0..1) of `ms`, nearest rank.
inline double percentile(std::vector<double> ms, double q) {
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1) + 0.5))];
}

// The run's median and p99 frame times as the counters "median_ms" and "p99_ms".
inline void reportFrames(benchmark::State& state, const std::vector<double>& ms) {
  if (ms.empty()) return;
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
}

}  // namespace kelo::bench
