// Classroom: the classroom register: cache-or-fetch of mode 7, the panel's build, the chosen
// day, the row taps, the drag rule and the header picture's tilt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classroom/classroom_art.h"
#include "classroom/classroom_picture.h"
#include "platform/display/node.h"
#include "shell/local_date.h"
#include "shell/screen.h"
#include "wire/form.h"

namespace kelo {

class AppShell;
class CheckStatusPopup;
class ClassroomView;
class DragScroll;
class TiltParallax;
class classlistbox;
class crlistbox;

class Classroom : public Screen {
 public:
  explicit Classroom(AppShell& app);
  ~Classroom() override;

  int code() const override { return 7; }
  ui::Node& panel() const override;
  void open() override { CRINI(); }
  void leave() override { CRout(); }
  void relay() override {
    CRresize();
    picture_.relayViewer();
  }

  void CRINI();
  void CRFILE();
  void CRonline();
  void CRcomplete(const wire::Form& reply);
  void CRRUN();
  void CRcreate();
  void CRout();
  void CRdown(ui::PointerEvent& event);
  void CRresize();
  // The date dialog's result "YYYY-MM-DD H:M": the day list shows that day; nothing is sent.
  void CRCALSE(const std::string& date);
  // Closes the action buttons of every row but `index`.
  void CRMiscClearaddon(int index);
  // The classroom picture of the classroom on show.
  void CRPBLoad();
  // Shows classroom `index` of the reply (the switch sheet's choice).
  void CRSELECT(int index);

  // Row taps and the day list's presses, wired after each build of the list.
  void wireList(classlistbox& list);
  // Sizes of the current build (type scale and press area of this device).
  const classroom_art::Type& type() const { return type_; }
  // Today on the device.
  CivilDate today() const;

  ClassroomView& view() const { return view_; }
  CheckStatusPopup& popup() const { return *popup_; }
  DragScroll& drag() const { return *drag_; }
  TiltParallax& tilt() const { return *tilt_; }

  std::vector<std::string> classroomlist;
  std::vector<std::string> classroomvar;
  std::vector<std::string> classroomrange;
  // The server's time-stamps of the classrooms' pictures (reply `classroompic`, in the order of
  // classroomlist); empty when the lists came from the cache file.
  std::vector<std::string> pictureStamps;
  std::string classroomname;
  int CRmode = 0;
  std::string CRval;
  std::string CRinval;
  std::string CRseDRF;
  std::string CRseDRT;
  int classroomreload = 0;
  ui::Node* classroomseobj = nullptr;
  int classroommiscse = -1;
  // CRGYLOReady is tilt().ready.

 private:
  void openStatusPopup(crlistbox& row);
  void toggleActions(int index);
  void openCalendar();
  void openSwitchSheet();
  void restoreActionButtons();
  float offsetUnits() const;

  AppShell& app;
  ClassroomView& view_;
  classroom_art::Type type_;
  std::unique_ptr<DragScroll> drag_;
  std::unique_ptr<TiltParallax> tilt_;
  CheckStatusPopup* popup_ = nullptr;
  ClassroomPicture picture_{app, *this};
  bool pulled_ = false;  // a pull refresh waits for its reply
};

}  // namespace kelo
