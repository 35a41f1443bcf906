// A fixed pool of worker threads that hands each job to the worker that went idle last, so
// that under light load the same warm thread (its caches, its allocator arena) takes request
// after request instead of the jobs going round every thread of the pool.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace school {

class WorkerPool {
 public:
  explicit WorkerPool(size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs `job` on a worker: at once on the most recently idle one, or queued while all work.
  void enqueue(std::function<void()> job);
  // Runs the queued jobs to their end and joins the workers; later jobs are dropped.
  void shutdown();

 private:
  struct Worker {
    std::condition_variable woken;
    std::function<void()> job;  // handed over by enqueue while the worker sleeps
    std::thread thread;
  };
  void work(Worker& w);

  std::mutex mutex_;
  std::deque<std::function<void()>> queued_;
  std::vector<Worker*> idle_;  // the back went idle last
  bool stopping_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace school
