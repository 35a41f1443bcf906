// Reachability port: is the network reachable.
#pragma once

namespace platform {

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool reachable() = 0;
};

}  // namespace platform
