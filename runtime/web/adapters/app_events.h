// AppEvents: every event the browser hands the app (reply, timer, decoded picture, pointer)
// is delivered through it, so that the runtime marks the stage dirty and asks for a frame.
#pragma once

#include <functional>
#include <utility>

namespace runtime::web {

class AppEvents {
 public:
  template <typename Fn>
  void deliver(Fn&& fn) {
    std::forward<Fn>(fn)();
    if (onEvent) onEvent();
  }
  // Delivers `fn` on the browser's next turn: an answer never arrives inside the call that
  // asked for it.
  void later(std::function<void()> fn);

  std::function<void()> onEvent;
};

}  // namespace runtime::web
