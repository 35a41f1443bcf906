// The worker pool: idle workers form a stack, each asleep on its own condition.
#include "worker_pool.h"

#include <algorithm>

namespace school {

// Runs jobs on a fixed set of threads, with all hand-over state under one mutex. enqueue puts a
// job straight into a sleeping worker's slot, or queues it when none sleeps; work empties the
// queue before it goes idle, so no job waits in the queue while a worker is on the idle stack.
// shutdown lets the queue run dry and then joins the threads.
WorkerPool::WorkerPool(size_t threads) {
  for (size_t i = 0; i < std::max<size_t>(1, threads); ++i) workers_.push_back(std::make_unique<Worker>());
  for (auto& w : workers_) w->thread = std::thread([this, &w = *w] { work(w); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  if (stopping_) return;
  if (idle_.empty()) {
    queued_.push_back(std::move(job));
    return;
  }
  Worker& w = *idle_.back();
  idle_.pop_back();
  w.job = std::move(job);
  lock.unlock();
  w.woken.notify_one();
}

void WorkerPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    idle_.clear();
  }
  for (auto& w : workers_) w->woken.notify_one();
  for (auto& w : workers_) w->thread.join();
}

void WorkerPool::work(Worker& w) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!w.job && !queued_.empty()) {
      w.job = std::move(queued_.front());
      queued_.pop_front();
    }
    if (w.job) {
      std::function<void()> job = std::move(w.job);
      // A moved-from std::function is left in an unspecified state; without this the loop could
      // take the finished job for a new one.
      w.job = nullptr;
      lock.unlock();
      job();
      lock.lock();
      continue;
    }
    if (stopping_) return;
    idle_.push_back(&w);
    // The predicate covers spurious wake-ups, and a notify that comes before the wait begins.
    w.woken.wait(lock, [&] { return w.job || stopping_; });
  }
}

}  // namespace school
