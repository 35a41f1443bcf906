// The Prometheus text exposition of the server's counters.
#include "server_metrics.h"

#include <algorithm>
#include <cstdio>

namespace school {
namespace {

// Counts requests and their latencies and renders the counts as Prometheus text. The counting
// methods and the exposition take the same mutex, so the request and latency figures in one output
// belong together; the store error count is an atomic outside that lock.
constexpr size_t kLongestModeLabel = 5;

// Examples: "72" stays "72", while "abc" and the six-digit "123456" both become "other". An empty
// mode keeps an empty label.
std::string modeLabel(const std::string& mode) {
  if (mode.empty()) return "";
  const bool number = mode.size() <= kLongestModeLabel &&
                      std::all_of(mode.begin(), mode.end(), [](char c) { return c >= '0' && c <= '9'; });
  return number ? mode : "other";
}

// Six significant digits without trailing zeros: 0.0025 gives "0.0025" and 10 gives "10".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

void ServerMetrics::countRequest(const std::string& endpoint, const std::string& mode, int status, double seconds) {
  // Finds the first bound not below the time, since a bucket includes its bound: exactly 0.005
  // falls in index 2. A time of 12 seconds gives index 12, past the last bucket, and shows only in
  // the +Inf line through latencyCount_.
  const size_t bucket = static_cast<size_t>(std::lower_bound(kLatencyBounds.begin(), kLatencyBounds.end(), seconds) -
                                            kLatencyBounds.begin());
  std::lock_guard lock(mutex_);
  ++requests_[{endpoint, modeLabel(mode), status}];
  if (bucket < buckets_.size()) ++buckets_[bucket];
  ++latencyCount_;
  latencySum_ += seconds;
}

void ServerMetrics::countRefusal(const std::string& endpoint, int status) {
  std::lock_guard lock(mutex_);
  ++requests_[{endpoint, "", status}];
}

std::string ServerMetrics::exposition(size_t openConnections) const {
  std::string out;
  std::lock_guard lock(mutex_);
  out += "# HELP kelo_requests_total Requests answered, by endpoint, mode and HTTP status.\n";
  out += "# TYPE kelo_requests_total counter\n";
  for (const auto& [key, count] : requests_) {
    const auto& [endpoint, mode, status] = key;
    out += "kelo_requests_total{endpoint=\"" + endpoint + "\",mode=\"" + mode + "\",status=\"" +
           std::to_string(status) + "\"} " + std::to_string(count) + "\n";
  }
  out += "# HELP kelo_request_duration_seconds Time from a whole request to its answer.\n";
  out += "# TYPE kelo_request_duration_seconds histogram\n";
  uint64_t cumulative = 0;
  for (size_t i = 0; i < kLatencyBounds.size(); ++i) {
    // Prometheus buckets include the smaller ones: stored counts of 3 and 2 are shown as 3 and 5.
    cumulative += buckets_[i];
    out += "kelo_request_duration_seconds_bucket{le=\"" + number(kLatencyBounds[i]) + "\"} " +
           std::to_string(cumulative) + "\n";
  }
  out += "kelo_request_duration_seconds_bucket{le=\"+Inf\"} " + std::to_string(latencyCount_) + "\n";
  out += "kelo_request_duration_seconds_sum " + number(latencySum_) + "\n";
  out += "kelo_request_duration_seconds_count " + std::to_string(latencyCount_) + "\n";
  out += "# HELP kelo_open_connections Client connections open now.\n";
  out += "# TYPE kelo_open_connections gauge\n";
  out += "kelo_open_connections " + std::to_string(openConnections) + "\n";
  out += "# HELP kelo_store_errors_total Store reads and writes that failed.\n";
  out += "# TYPE kelo_store_errors_total counter\n";
  out += "kelo_store_errors_total " + std::to_string(storeErrors_.load(std::memory_order_relaxed)) + "\n";
  return out;
}

}  // namespace school
