// Runs the Qt event loop in runtime tests until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace runtime {

// Runs the event loop until `done` holds; a bound stops a hung test (no timing is measured).
template <typename Pred>
bool spinUntil(Pred done) {
  QElapsedTimer bound;
  bound.start();
  while (!done() && bound.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

}  // namespace runtime
