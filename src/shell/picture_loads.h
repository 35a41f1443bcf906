// PictureLoads: what the shell may ask of the picture loads under way (the server's image
// cache implements it).
#pragma once

#include <functional>

namespace ui {
class Node;
}

namespace kelo {

class PictureLoads {
 public:
  virtual ~PictureLoads() = default;

  // Whether a load into `box` is on its way.
  virtual bool loading(const ui::Node& box) const = 0;
  // Runs `then` once, when the newest load into `box` has drawn its picture or failed (at
  // once when none is on its way).
  virtual void whenSettled(const ui::Node& box, std::function<void()> then) = 0;
};

}  // namespace kelo
