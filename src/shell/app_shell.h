// AppShell: the root object. The app-wide state (AppState), the app-wide services, the
// screen table and the registry of operations callable by name. The services are declared
// here only; a file includes the header of each service it uses. The screen and account
// areas are built above it, by the composition root (src/app/).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app_state.h"
#include "shell/build_settings.h"
#include "shell/operations.h"

namespace platform {
struct Platform;
}
namespace ui {
class Node;
class Stage;
class Tweener;
}  // namespace ui

namespace kelo {

class Caches;
class Config;
class Images;
class Layout;
class Link;
class Menu;
class Overlays;
class Screens;
class TiltFeed;

class AppShell : public AppState {
 public:
  AppShell(platform::Platform& platform, ui::Stage& stage, BuildSettings build = {});
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  platform::Platform& platform;
  ui::Stage& stage;
  ui::Tweener& tween;
  const BuildSettings build;
  Operations ops;

  // Calls a registered operation by name (dialog function lists, re-runs, callbacks).
  void call(std::string_view name) { ops.call(name); }
  void call(std::string_view name, const std::string& text) { ops.call(name, text); }

  // The start-up sequence; runs once when the root is shown.
  void start();
  // True when the locale identifier names the Buddhist calendar after its first "=".
  static bool buddhistCalendar(const std::string& localeId);
  // Registers, as named no-ops, the operations of areas that are not built yet; run once
  // every area has registered its own.
  void registerPendingOperations();

  // The root's visual objects, placed on the stage in z-order at construction.
  ui::Node& node(std::string_view name) const;
  ui::Node& bg;
  ui::Node& mainmenu;
  ui::Node& bar;
  ui::Node& pf;
  ui::Node& qr;
  ui::Node& firstscreen;
  ui::Node& account;
  ui::Node& pop;
  ui::Node& coverall;
  ui::Node& covermain;
  ui::Node& nonet;
  ui::Node& reload;
  // Bottom menu button k (1 to 10).
  ui::Node& menuButton(int k) const;
  // Places a screen's panel on the stage above the background and under the chrome, among
  // the other screens' panels by depth (the deeper drawn over the shallower); returns it.
  ui::Node& placePanel(std::unique_ptr<ui::Node> panel, int depth);
  // The same for a plain node named `name`.
  ui::Node& placePanel(std::string name, int depth);

  // Name -> JSON value of the app-wide state, for display dumps.
  std::vector<std::pair<std::string, std::string>> describeState() const;
  // Adds a field of an area to the dumps' app state: its name and its JSON value.
  void describeField(std::string name, std::function<std::string()> value);

 private:
  // The services, owned here; destroyed in the reverse order of their building.
  std::unique_ptr<Screens> screens_;
  std::unique_ptr<Overlays> overlays_;
  std::unique_ptr<Layout> layout_;
  std::unique_ptr<Menu> menu_;
  std::unique_ptr<Link> link_;
  std::unique_ptr<Caches> caches_;
  std::unique_ptr<Images> images_;
  std::unique_ptr<Config> config_;
  std::unique_ptr<TiltFeed> tilt_;

 public:
  // The services by name, each built as it is named, in this order: the later ones use the
  // earlier ones while they are built.
  // The main screens; each adds itself when it is constructed.
  Screens& screens;
  // Service areas; each registers its operations.
  Overlays& overlays;
  Layout& layout;
  Menu& menu;
  Link& link;
  Caches& caches;
  Images& images;
  Config& config;
  TiltFeed& tilt;

 private:
  std::vector<std::pair<std::string, std::function<std::string()>>> describedFields_;
  std::vector<std::pair<int, ui::Node*>> panels_;  // the screens' panels by depth
};

}  // namespace kelo
