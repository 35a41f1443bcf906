// The workers that answer whole requests: every job runs, as many at once as there are workers.
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>

namespace school::testing {
namespace {

TEST(WorkerPoolTest, ShutdownRunsEveryQueuedJob) {
  std::atomic<int> done{0};
  std::latch enqueued(1);
  WorkerPool pool(2);
  // The first job holds a worker until every job is queued, so most of them wait in the queue.
  pool.enqueue([&] {
    enqueued.wait();
    ++done;
  });
  for (int i = 1; i < 100; ++i) pool.enqueue([&] { ++done; });
  enqueued.count_down();
  pool.shutdown();
  EXPECT_EQ(done.load(), 100);
}

TEST(WorkerPoolTest, RunsAsManyJobsAtOnceAsItHasWorkers) {
  constexpr int kWorkers = 4;
  std::latch together(kWorkers);
  std::atomic<int> done{0};
  WorkerPool pool(kWorkers);
  // Each job waits for all the others: this ends only if every worker takes one.
  for (int i = 0; i < kWorkers; ++i) {
    pool.enqueue([&] {
      together.arrive_and_wait();
      ++done;
    });
  }
  pool.shutdown();
  EXPECT_EQ(done.load(), kWorkers);
}

}  // namespace
}  // namespace school::testing
