// The app at rest on the main screens: the state that start-up and the configuration reply
// leave behind, set directly, so that a test or a benchmark can open a screen at scale 1.
#pragma once

#include <string>

namespace kelo {
class AppShell;
}

namespace kelo::test {

// The first screen is gone, the chrome is in place, `screen` is current and the request
// objects are ready. `online` 0 counts the app offline (caches are drawn whatever their age).
void restOnMainScreens(AppShell& app, float width, float height, int screen = 1, int online = 1);
// Stores `reply` as the cached reply `name` ("dash", "card", ...) that a screen draws from.
void cacheReply(AppShell& app, const std::string& name, const std::string& reply);

}  // namespace kelo::test
