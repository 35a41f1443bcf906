// WebReachability: the Reachability port on navigator.onLine; the page's online and offline
// events wake the app so that it looks again.
#pragma once

#include "platform/reachability.h"

namespace runtime::web {

class WebReachability : public platform::Reachability {
 public:
  bool reachable() override;
  // A script takes the network away or gives it back, whatever the browser says.
  void setOnline(bool on) { online_ = on; }

 private:
  bool online_ = true;
};

}  // namespace runtime::web
