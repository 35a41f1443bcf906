// AppShell: the root's visual objects in their order, and the screens' panels placed among
// them by depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/stage.h"
#include "shell/app_shell.h"
#include "shell/screens.h"
#include "support/fake_platform.h"
#include "support/harness.h"

namespace kelo {
namespace {

std::vector<std::string> rootNames(const ui::Stage& stage) {
  std::vector<std::string> names;
  for (const auto& child : stage.root().children()) names.push_back(child->name);
  return names;
}

TEST(AppShell, RootObjectsLieInTheirOrderWithEveryScreenBetweenBackgroundAndBar) {
  test::Harness h;
  const std::vector<std::string> names = rootNames(h.stage);
  const auto bar = std::find(names.begin(), names.end(), "bar");
  ASSERT_NE(bar, names.end());
  EXPECT_EQ(names.front(), "bg");
  // The chrome, from the bar up, in its order.
  EXPECT_EQ(std::vector<std::string>(bar, names.end()),
            (std::vector<std::string>{"bar", "m1",          "m2",     "m3",    "m4",        "m5",       "m6",
                                      "m7",  "m8",          "m9",     "m10",   "covermain", "mainmenu", "pf",
                                      "qr",  "firstscreen", "reload", "nonet", "coverall",  "account",  "pop"}));
  // The screens' panels between them, in the order they have always had.
  std::vector<std::string> panels(names.begin() + 1, bar);
  EXPECT_EQ(panels.size(), h.screens().all().size());
  for (const Screen* screen : h.screens().all()) {
    EXPECT_NE(std::find(panels.begin(), panels.end(), screen->panel().name), panels.end()) << screen->panel().name;
  }
  const std::vector<std::string> known = {"dash", "card", "time", "habit", "classroom", "profile", "setting"};
  std::erase_if(panels, [&](const std::string& n) { return std::find(known.begin(), known.end(), n) == known.end(); });
  EXPECT_EQ(panels, known);
}

TEST(AppShell, PanelsArePlacedByDepthWhateverTheOrderOfPlacing) {
  test::FakePlatform fake;
  ui::Stage stage;
  AppShell app(fake.ports, stage, test::Harness::testBuild());
  app.stage.root().addNode("late");  // added after the chrome: stays over every panel
  app.placePanel("middle", 20);
  ui::Node& first = app.placePanel("first", 10);
  app.placePanel("last", 30);
  app.placePanel("middle2", 20);

  const std::vector<std::string> names = rootNames(stage);
  ASSERT_GE(names.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
            (std::vector<std::string>{"bg", "first", "middle", "middle2", "last", "bar"}));
  EXPECT_EQ(names.back(), "late");
  EXPECT_EQ(&first, stage.root().child("first"));
}

}  // namespace
}  // namespace kelo
