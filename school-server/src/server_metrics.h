// The server's counters for /metrics, in the Prometheus text exposition format: requests by
// endpoint, mode and status, a latency histogram, open connections and store errors. Nothing
// in them names a person or a device.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace school {

class ServerMetrics {
 public:
  // Upper bounds of the latency histogram's buckets, in seconds.
  static constexpr std::array<double, 12> kLatencyBounds = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                            0.1,   0.25,   0.5,   1,    2.5,   10};

  // `mode` is the request's mode field as sent; it becomes a label only when it is a short
  // number, so that no client can grow the label set without bound.
  void countRequest(const std::string& endpoint, const std::string& mode, int status, double seconds);
  // A request refused before it was served: counted, but not in the latency histogram.
  void countRefusal(const std::string& endpoint, int status);
  void countStoreError() { storeErrors_.fetch_add(1, std::memory_order_relaxed); }
  std::string exposition(size_t openConnections) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::tuple<std::string, std::string, int>, uint64_t> requests_;
  std::array<uint64_t, kLatencyBounds.size()> buckets_{};  // not cumulative; summed when shown
  uint64_t latencyCount_ = 0;
  double latencySum_ = 0;
  std::atomic<uint64_t> storeErrors_{0};
};

}  // namespace school
