// Config: the configuration fetch and the routing at start-up.
#pragma once

#include <string>
#include <vector>
#include "wire/form.h"

namespace platform {
struct Platform;
}
namespace ui {
class Node;
class Tweener;
}  // namespace ui

namespace kelo {

struct AppState;
class Caches;
class Images;
class Layout;
class Link;
class Menu;
class Operations;
class Overlays;

class Config {
 public:
  Config(AppState& state, platform::Platform& platform, ui::Tweener& tween, Operations& ops, Overlays& overlays,
         Layout& layout, Menu& menu, Link& link, Caches& caches, Images& images, ui::Node& firstscreen);

  // The bottom menu has ten buttons; codes beyond them are dropped.
  static constexpr std::size_t kMenuButtons = 10;

  // "-1" (or any text whose number is -1) means none.
  static bool isNone(const std::string& value);
  // A menu list value split at "¦"; the empty value is the empty list.
  static std::vector<std::string> menuList(const std::string& mlist);

  void checkconfig();
  void configonline();
  void configcomplete(const wire::Form& reply);
  void configchecknet();
  void configoffline();
  void CheckFirstScreen();
  void CLEARfs();
  void RECONFIG();
  void reconfigcomplete(const wire::Form& reply);
  void UPDATEMENU();
  void updatemenudo(const wire::Form& reply);

 private:
  // Mode 0 with the device's identity.
  void postConfig(void (Config::*handler)(const wire::Form&));
  // The same with the time-out armed afresh: configchecknet after NETOUT seconds.
  void postConfigTimed(void (Config::*handler)(const wire::Form&));
  // MList and the "config" cache from `mlist`.
  void takeMenu(const std::string& mlist);
  // MList from the "config" cache; false when there is none.
  bool takeCachedMenu();
  // The name, counts and pictures from the caches with no busy mark waiting, and the menu.
  void enterFromCache();
  // The account fields from fbid to md5pwd, and with `counts` also pfing to lineuid.
  void takeAccount(const wire::Form& reply, bool counts);

  AppState& state;
  platform::Platform& platform;
  ui::Tweener& tween;
  Operations& ops;
  Overlays& overlays;
  Layout& layout;
  Menu& menu;
  Link& link;
  Caches& caches;
  Images& images;
  ui::Node& firstscreen;
};

}  // namespace kelo
