// The app at rest on the main screens.
#include "support/main_screens.h"

#include "server/caches.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/screens.h"

namespace kelo::test {

// Sets the shell's size, connection and current-screen fields by hand, readies the link and
// centres each panel across the width. Replies stored in the cache give screens their content.
void restOnMainScreens(AppShell& a, float width, float height, int screen, int online) {
  a.SERVERPATH = "http://school.test/";
  a.W = width;
  a.H = height;
  a.MUL = 1;
  a.CLICKLIMIT = 20;
  a.TOPH = 390;
  a.GAPTOP = 30;
  // Any `online` value other than 1 counts as offline.
  a.OFFLINE = online == 1 ? 0 : 1;
  a.nowM = screen;
  a.tmpnowM = screen;
  a.link.prepareCore();
  a.firstscreen.visible = false;
  for (Screen* s : a.screens.all()) s->panel().x = width / 2;
}

void cacheReply(AppShell& app, const std::string& name, const std::string& reply) { app.caches.SAVECACHE(name, reply); }

}  // namespace kelo::test
