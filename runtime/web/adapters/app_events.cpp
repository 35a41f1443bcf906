// AppEvents: the next turn by emscripten_async_call.
#include "app_events.h"

#include <emscripten.h>

#include <memory>

namespace runtime::web {
namespace {

// Puts a callback off to a later browser turn: later() passes a heap-held Later through
// emscripten_async_call, and the lambda there takes ownership and delivers it.
struct Later {
  AppEvents* events;
  std::function<void()> fn;
};

}  // namespace

void AppEvents::later(std::function<void()> fn) {
  emscripten_async_call(
      [](void* arg) {
        const std::unique_ptr<Later> l(static_cast<Later*>(arg));
        l->events->deliver(l->fn);
      },
      new Later{this, std::move(fn)}, 0);
}

}  // namespace runtime::web
