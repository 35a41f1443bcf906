// WebReachability: one read of navigator.onLine.
#include "web_reachability.h"

#include <emscripten.h>

namespace runtime::web {
namespace {

EM_JS(bool, kelo_online, (), { return navigator.onLine; });

}  // namespace

bool WebReachability::reachable() { return online_ && kelo_online(); }

}  // namespace runtime::web
