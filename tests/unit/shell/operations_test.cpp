// Operations called by name, and the harness building the app.
#include <gtest/gtest.h>

#include "shell/app_state.h"
#include "shell/operations.h"
#include "support/harness.h"

namespace kelo {
namespace {

// Either kind of operation can be called either way: one added without a parameter ignores a text
// it is given, and one that takes a text receives an empty string when none is passed.
TEST(Operations, CallsByNameWithAndWithoutText) {
  Operations ops;
  int plain = 0;
  std::string got = "unset";
  ops.add("PLAIN", [&] { ++plain; });
  ops.add("TEXT", [&](const std::string& t) { got = t; });
  ops.call("PLAIN");
  ops.call("PLAIN", "ignored");
  EXPECT_EQ(plain, 2);
  ops.call("TEXT", "card 7");
  EXPECT_EQ(got, "card 7");
  ops.call("TEXT");
  EXPECT_EQ(got, "");
}

TEST(Operations, UnknownNameDoesNothingButIsReported) {
  Operations ops;
  std::string reported;
  // The hook is the only sign of a misspelt name, since the call itself returns without an error.
  ops.onUnknown = [&](std::string_view name) { reported = name; };
  ops.call("NOPE");
  EXPECT_EQ(reported, "NOPE");
}

TEST(AppShellRoot, PlacesTheRootObjectsOnTheStage) {
  test::Harness h;
  for (const char* name : {"bg", "dash", "bar", "m1", "m10", "mainmenu", "pf", "qr", "firstscreen", "account", "pop",
                           "coverall", "covermain", "nonet", "reload", "setting"}) {
    EXPECT_NE(h.stage.root().child(name), nullptr) << name;
  }
}

TEST(AppShellRoot, ClearIniResetsTheUserState) {
  test::Harness h;
  AppState& app = h.state();
  app.MList = {"1", "2"};
  app.firstrun = 0;
  app.nowM = 5;
  app.USERN = "someone";
  app.tmpnowM = 4;
  // The user's data is emptied and the counters go back to their starting values; tmpnowM becomes
  // -1, matching no screen, so the next callmenu() opens one.
  h.ops().call("CLEARINI");
  EXPECT_TRUE(app.MList.empty());
  EXPECT_EQ(app.firstrun, 1);
  EXPECT_EQ(app.nowM, 1);
  EXPECT_EQ(app.USERN, "");
  EXPECT_EQ(app.tmpnowM, -1);
}

}  // namespace
}  // namespace kelo
