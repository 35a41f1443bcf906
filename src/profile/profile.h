// ProfileScreen: the profile screen: cache-or-fetch of mode 100, the panel's build and
// movement, the account summary, the taps, the drag rule and the background picture's tilt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/node.h"
#include "profile/profile_pictures.h"
#include "shell/screen.h"
#include "wire/form.h"

namespace kelo {

class AppShell;
class DragScroll;
class ProfilePanel;
class TiltParallax;

class ProfileScreen : public Screen {
 public:
  explicit ProfileScreen(AppShell& app);
  ~ProfileScreen() override;

  int code() const override { return 100; }
  ui::Node& panel() const override;
  void open() override { PROFILEINI(); }
  void leave() override { PROFILEout(); }
  void relay() override {
    PROFILEresize();
    pictures_.relayViewer();
  }

  void PROFILEINI();
  void PROFILEFILE();
  void profileonline();
  void profilecomplete(const wire::Form& reply);
  void PROFILERUN();
  void PROFILEcreate();
  void PROFILEout();
  void PROFILEdown(ui::PointerEvent& event);
  void PROFILEresize();
  void PROFILESHOW();
  void PFSHOWOFFLINE();

  ProfilePanel& view() const { return view_; }
  DragScroll& drag() const { return *drag_; }
  TiltParallax& tilt() const { return *tilt_; }
  ProfilePictures& pictures() { return pictures_; }

  std::vector<std::string> profilevar;
  std::vector<std::string> profilelist;
  int profilereload = 0;
  ui::Node* profileseobj = nullptr;
  // PFGYLOReady is tilt().ready.

 private:
  void wireTaps();
  // The panel's offset from its rest line in panel units.
  float offsetUnits() const;

  AppShell& app;
  ProfilePanel& view_;
  std::unique_ptr<DragScroll> drag_;
  std::unique_ptr<TiltParallax> tilt_;
  ProfilePictures pictures_;
};

}  // namespace kelo
