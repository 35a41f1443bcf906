// AppThread: immediate and queued delivery of events to the app.
#include "app_thread.h"

#include <QMetaObject>

namespace runtime {

void AppThread::deliver(const std::function<void()>& fn) {
  if (fn) fn();
  if (afterEvent_) afterEvent_();
}

void AppThread::post(std::function<void()> fn) {
  QMetaObject::invokeMethod(
      &context_, [this, fn = std::move(fn)] { deliver(fn); }, Qt::QueuedConnection);
}

}  // namespace runtime
