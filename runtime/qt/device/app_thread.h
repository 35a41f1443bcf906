// AppThread: delivers events to the app on its one thread, marking the display dirty after each.
#pragma once

#include <QObject>
#include <functional>

namespace runtime {

class AppThread {
 public:
  // `afterEvent` runs after every delivered event (the runtime marks the stage dirty there).
  explicit AppThread(std::function<void()> afterEvent = {}) : afterEvent_(std::move(afterEvent)) {}
  AppThread(const AppThread&) = delete;
  AppThread& operator=(const AppThread&) = delete;

  void setAfterEvent(std::function<void()> fn) { afterEvent_ = std::move(fn); }

  // Runs `fn` now (the caller is on the app thread), then the after-event hook.
  void deliver(const std::function<void()>& fn);
  // Runs `fn` on the app thread on a later turn of the event loop; callable from any thread.
  void post(std::function<void()> fn);
  // The object whose thread is the app thread; queued calls to it die with it.
  QObject* context() { return &context_; }

 private:
  QObject context_;
  std::function<void()> afterEvent_;
};

}  // namespace runtime
