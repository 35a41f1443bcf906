// Harness: the app on the fake platform, driven as a finger would drive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/kelo_app.h"
#include "platform/display/stage.h"
#include "support/fake_platform.h"

namespace ui {
class Tweener;
}

namespace kelo {
class AppShell;
struct AppState;
class Caches;
class Config;
class Images;
class Layout;
class Link;
class Menu;
class Operations;
class Overlays;
class Screens;
class TiltFeed;
}  // namespace kelo

namespace kelo::test {

struct DeviceProfile {
  std::string brand = "Apple";
  int width = 1125;
  int height = 2436;
  double dpi = 463;
  std::string language = "en";
  std::string localeId = "en_TH";
};

// The five screens every screen is checked on: an Apple phone, a small Apple phone, an Apple
// tablet and two Android phones, in English.
inline std::vector<DeviceProfile> fiveScreens() {
  return {{"Apple", 1125, 2436, 463},
          {"Apple", 750, 1334, 326},
          {"Apple", 1536, 2048, 264},
          {"Samsung", 1080, 1920, 480},
          {"Samsung", 720, 1280, 320}};
}

class Harness {
 public:
  explicit Harness(DeviceProfile profile = {}, BuildSettings build = testBuild());
  ~Harness();

  static BuildSettings testBuild();

  // Runs the start-up sequence and delivers what it posted.
  void start();

  FakePlatform fake;
  ui::Stage stage;
  // The app with every area; `app` is its shell.
  std::unique_ptr<KeloApp> kelo;
  AppShell* app = nullptr;

  // The shell's state and services, for the tests that read or drive one of them.
  AppState& state() const;
  Operations& ops() const;
  ui::Tweener& tween() const;
  Layout& layout() const;
  Overlays& overlays() const;
  Menu& menu() const;
  Screens& screens() const;
  Link& link() const;
  Caches& caches() const;
  Images& images() const;
  Config& config() const;
  TiltFeed& tilt() const;

  // A node by path from the stage ("dash/holder/tile3"); fails the test when missing.
  ui::Node& at(const std::string& path);
  // Centre of a node on the stage.
  ui::Point centre(const std::string& path);
  ui::Point centre(const ui::Node& node);

  // Finger actions at a node's centre or at a stage point; each delivers pending events.
  void press(const std::string& path);
  void press(float x, float y);
  void move(float x, float y);
  void moveBy(float dx, float dy);
  void release();
  void release(float x, float y);
  void tap(const std::string& path);
  void tap(const ui::Node& node);
  // Press at `path`, move by (dx, dy) in `steps` moves, release.
  void drag(const std::string& path, float dx, float dy, int steps = 5);
  void type(const std::string& text);
  void key(ui::Key key);

  // Display frames, each stepping every tween once.
  void frames(int n);
  // Milliseconds on the manual clock, running timers as they fall due (no frames).
  void advance(std::int64_t ms);
  // Both: `ms` of time with frames at 60 Hz in between.
  void run(std::int64_t ms);
  // Delivers replies, decodes and other posted work.
  void deliver();

 private:
  float fingerX_ = 0;
  float fingerY_ = 0;
};

// The text runs that `root` shows: of its visible nodes and their shown faces.
std::vector<const ui::Text*> shownTexts(const ui::Node& root);

}  // namespace kelo::test
