// Classroom: cache-or-fetch of the register, the panel's build and movement, the chosen day,
// the row taps and the drag rule with the header picture's tilt.
#include "classroom/classroom.h"

#include "classroom/check_status_popup.h"
#include "classroom/classroom_day_list.h"
#include "classroom/classroom_register.h"
#include "classroom/classroom_row.h"
#include "classroom/classroom_view.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "server/caches.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/theme.h"
#include "shell/tilt_parallax.h"
#include "shell/tween_props.h"
#include "wire/json_text.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Where the panel lies among the screens' panels: the deeper is drawn over the shallower.
constexpr int kPanelDepth = 50;

namespace reg = classroom_register;

// Reads the leading number, so "3abc" gives 3; text with no number, or one too large for an int,
// gives -1. CRSELECT ignores -1, while CRMiscClearaddon takes it as "close all rows".
int toInt(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return -1;
  }
}

// The classroom's own panel, placed on the stage.
// What the screen's panels draw and load with.
ClassroomServices panelServices(AppShell& app) {
  return {app, app.stage, app.tween, app.layout, app.images, app.platform.timers};
}

// The cast holds only while placePanel returns the node it was handed. The view receives a
// Classroom still under construction: type_, drag_ and tilt_ do not exist yet.
ClassroomView& placeView(AppShell& app, Classroom& screen) {
  return static_cast<ClassroomView&>(
      app.placePanel(std::make_unique<ClassroomView>(panelServices(app), screen), kPanelDepth));
}

}  // namespace

// Hidden until CRcreate shows it. The drag handlers below use tilt_ and drag_ through this, so
// none of them may run before both are made.
Classroom::Classroom(AppShell& appShell) : app(appShell), view_(placeView(appShell, *this)) {
  app.screens.add(*this);
  view_.visible = false;

  DragParams p;
  p.object = &view_;
  p.wholePanel = true;
  // Scaled from the view's units to stage pixels: a content bottom of 2000 at scale 0.5 gives
  // 1000.
  p.contentHeight = [this] { return view_.contentBottom() * view_.scaleY; };
  p.refreshes = true;
  // Reload 2 has CRRUN redraw in place, and pulled_ tells it to spring the panel back once the
  // reply is in.
  p.refresh = [this] {
    classroomreload = 2;
    pulled_ = true;
    CRonline();
  };
  p.active = [this] { return app.nowM == 7; };
  // The tilt is held off while a finger is down. A press outside the tap elements also forgets the
  // last selected one.
  p.onPress = [this] {
    tilt_->ready = 0;
    if (!drag_->pressedElement()) classroomseobj = nullptr;
  };
  p.onMove = [this](float) { tilt_->follow(offsetUnits()); };
  // Runs at the end of a press whether or not it became a tap, so the pressed looks are also
  // undone after a drag.
  p.onRelease = [this] {
    view_.CloseAllLight();
    restoreActionButtons();
    tilt_->ready = 1;
  };
  p.onSettle = [this](float offset, int frames, ui::Ease ease) {
    // The drag rule works in stage pixels and the tilt in the view's units: 120 pixels at scale
    // 0.5 become 240. A scale of zero or less counts as 1, which avoids the division by zero.
    tilt_->settle(offset / (view_.scaleY > 0 ? view_.scaleY : 1), frames, ease);
  };
  drag_ = std::make_unique<DragScroll>(app, std::move(p));
  tilt_ = std::make_unique<TiltParallax>(app.tilt, app.tween, code(), view_.pb, [this] { return offsetUnits(); });
  // Registered under number 1, the one openFor passes to PopOn; the two must stay the same. The
  // overlays take the popup over, and popup_ only points to it.
  popup_ = static_cast<CheckStatusPopup*>(&app.overlays.addPopContent(
      1, std::make_unique<CheckStatusPopup>(panelServices(app), app.link, app.overlays, *this)));

  // Each field is read through a function when asked for, so it gives the current value and not
  // the one at construction.
  app.describeField("CRinval", [this] { return wire::jsonString(CRinval); });
  app.describeField("CRmode", [this] { return wire::jsonNumber(CRmode); });
  app.describeField("classroomreload", [this] { return wire::jsonNumber(classroomreload); });
  app.describeField("CRGYLOReady", [this] { return wire::jsonNumber(tilt_->ready); });

  // Operations are found by these names. CRCALSE and CRSELECT are also written into DIALOG_FUNC by
  // openCalendar and openSwitchSheet, so a rename has to be made in both places.
  app.ops.add("CRINI", [this] { CRINI(); });
  app.ops.add("CRFILE", [this] { CRFILE(); });
  app.ops.add("CRonline", [this] { CRonline(); });
  app.ops.add("CRRUN", [this] { CRRUN(); });
  app.ops.add("CRcreate", [this] { CRcreate(); });
  app.ops.add("CRout", [this] { CRout(); });
  app.ops.add("CRresize", [this] { CRresize(); });
  app.ops.add("CRCALSE", [this](const std::string& date) { CRCALSE(date); });
  app.ops.add("CRMiscClearaddon", [this](const std::string& index) { CRMiscClearaddon(toInt(index)); });
  app.ops.add("CRPBLoad", [this] { CRPBLoad(); });
  app.ops.add("CRSELECT", [this](const std::string& index) { CRSELECT(toInt(index)); });
}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs the full types.
Classroom::~Classroom() = default;

ui::Node& Classroom::panel() const { return view_; }

CivilDate Classroom::today() const { return localToday(app.platform.timers, app.platform.device); }

float Classroom::offsetUnits() const { return drag_->offset() / (view_.scaleY > 0 ? view_.scaleY : 1); }

void Classroom::CRINI() {
  app.menu.SETM();
  CRFILE();
}

// Hands the cache step two ways on: CRonline to ask the server, or the draw function to fill the
// lists from the stored sections.
void Classroom::CRFILE() {
  FileStep step;
  step.cache = "classroom";
  step.name = "CRFILE";
  step.honoursBypass = false;
  step.sections = 3;
  step.request = [this] { CRonline(); };
  step.draw = [this](const std::vector<std::string>& sections) {
    // The cache holds no picture stamps. Stamps left from an earlier reply could belong to other
    // lists, and with none CRPBLoad skips its check.
    pictureStamps.clear();
    // The section order is list, var, range and must match the order that CRcomplete saves.
    classroomlist = wire::split(sections[0], wire::kRecord);
    classroomvar = wire::split(sections[1], wire::kRecord);
    classroomrange = wire::split(sections[2], wire::kRecord);
    CRRUN();
  };
  app.caches.fileStep(step);
}

// Also the way to fetch again after a pull refresh and after the status popup has saved. The value
// sent starts with the number of the classroom on show.
void Classroom::CRonline() {
  app.link.load("CRFILE", 7, {{"val", std::to_string(CRmode) + std::string(wire::kRecord) + CRval}},
                [this](const wire::Form& reply) { CRcomplete(reply); });
}

// Stores the lists and then draws. The cache gets the unsplit reply texts, in the order CRFILE
// reads them back; the picture stamps are left out.
void Classroom::CRcomplete(const wire::Form& reply) {
  classroomvar = wire::split(reply["classroomvar"], wire::kRecord);
  classroomlist = wire::split(reply["classroomlist"], wire::kRecord);
  classroomrange = wire::split(reply["classroomrange"], wire::kRecord);
  pictureStamps = wire::split(reply["classroompic"], wire::kRecord);
  app.caches.saveSections("classroom", {reply["classroomlist"], reply["classroomvar"], reply["classroomrange"]});
  CRRUN();
}

void Classroom::CRRUN() {
  // A classroom index the new lists no longer hold falls back to the first.
  if (CRmode < 0 || CRmode >= static_cast<int>(classroomlist.size())) CRmode = 0;
  // 0 slides the panel in from below, 1 settles it and builds it anew, and other values redraw it
  // where it stands. The value serves one run and goes back to 0 at the end.
  if (classroomreload == 0) {
    // Starts the panel one stage height down, so the tween in CRcreate has a way to rise.
    view_.y = app.H;
    CRcreate();
  } else if (classroomreload == 1) {
    CRresize();
    CRcreate();
  } else {
    view_.INI(classroomlist, classroomvar);
    // A pull refresh holds the panel pulled down until its reply; then it springs back.
    if (pulled_) CRresize();
  }
  // Cleared after the branches, since the redraw above still reads it.
  pulled_ = false;
  classroomreload = 0;
}

// Takes the device's sizes afresh on each build. The status popup compares type_.body with the
// size it was last built for and rebuilds itself when they differ.
void Classroom::CRcreate() {
  type_.title = app.layout.pt(theme::kTitlePt);
  type_.heading = app.layout.pt(theme::kHeadingPt);
  type_.body = app.layout.pt(theme::kBodyPt);
  type_.small = app.layout.pt(theme::kSmallPt);
  type_.target = app.layout.minTarget();
  // The tilt stays off while the panel slides; the tween's end turns it on.
  tilt_->ready = 0;
  view_.INI(classroomlist, classroomvar);
  if (app.nowM == 7) {
    // A late reply for a screen already left must not take over the background's presses.
    app.overlays.BGDOWN(drag_->pressHandler());
    view_.visible = true;
    // A slide-out from CRout may still be running, and its end would hide the panel just shown.
    app.tween.kill(view_);
    app.tween.to(view_, 60, To().y(drag_->restLine()), ui::Ease::QuintOut, 0, [this] { tilt_->ready = 1; });
    tilt_->enter(0);
  } else {
    view_.visible = false;
  }
}

// Slides the panel one stage height below its rest line and hides it only at the end. A panel
// already hidden is left alone.
void Classroom::CRout() {
  if (!view_.visible) return;
  // Stops a slide-in still under way, which would pull the panel up against this tween.
  app.tween.kill(view_);
  tilt_->ready = 0;
  app.tween.to(view_, 60, To().y(drag_->restLine() + app.H), ui::Ease::QuintOut, 0, [this] {
    view_.visible = false;
    // Set again because a drag release during the slide puts ready back to 1.
    tilt_->ready = 0;
  });
}

void Classroom::CRdown(ui::PointerEvent& event) { drag_->press(event); }

// Does nothing for a screen that is left or hidden, so callers need not check. The layout comes
// before the settle, which needs the current content height.
void Classroom::CRresize() {
  if (app.nowM != 7 || !view_.visible) return;
  // A new stage width widens or narrows the header picture's clip.
  view_.layout();
  drag_->settle();
}

void Classroom::CRPBLoad() {
  // A picture the server renewed since it was cached (another teacher's upload) is fetched again.
  const std::string& stamp = reg::at(pictureStamps, static_cast<size_t>(CRmode));
  // The stamp is checked against the md5 of the classroom's name. An empty stamp proves nothing,
  // so the cached picture is kept.
  if (!stamp.empty() && app.images.stale(PictureKind::ClassroomPicture, stamp, app.platform.md5.hex(classroomname))) {
    // Has to come before the picture is shown, or the outdated copy could be used once more.
    app.images.forgetClassroomPicture(classroomname);
  }
  app.images.showClassroomPicture(view_.imgplace, classroomname, &view_.loadshow, &view_.imgplacetmp);
}

void Classroom::CRCALSE(const std::string& date) {
  // Keeps the part before the first space: "2024-05-07 9:30" becomes "2024-05-07". Without a
  // space, find gives npos and the whole text is kept.
  CRinval = date.substr(0, date.find(' '));
  classlistbox* list = view_.dayList();
  if (!list) return;
  list->INI(reg::at(view_.VAL, static_cast<size_t>(CRmode)));
  // The rebuilt list needs its taps registered again, because the old ones refer to the rows of
  // the previous build.
  wireList(*list);
}

void Classroom::CRMiscClearaddon(int index) {
  classlistbox* list = view_.dayList();
  if (!list) return;
  const std::vector<crlistbox*>& rows = list->rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // An index that matches no row, such as -1, closes them all.
    if (static_cast<int>(i) != index) rows[i]->addon.close();
  }
}

// Switches among the classrooms already held, without calling CRonline. An index out of range or
// the one on show is ignored.
void Classroom::CRSELECT(int index) {
  if (index < 0 || index >= static_cast<int>(classroomlist.size()) || index == CRmode) return;
  CRmode = index;
  view_.INI(classroomlist, classroomvar);
  // The new classroom can have a different content height, so the panel is settled again.
  CRresize();
}

void Classroom::wireList(classlistbox& list) {
  // The tap handlers hold references to the list and its rows. They are dropped first, so that
  // none is left pointing at a row from an earlier build.
  drag_->clearTaps();
  drag_->attach(view_);
  drag_->attach(view_.darea);
  drag_->attach(list.darea);
  drag_->addTap(view_.pbbtn, {[this] {
                                view_.pbbtn.alpha = 1;
                                classroomseobj = &view_.pbbtn;
                              },
                              [this] {
                                app.overlays.Vibrate(1);
                                picture_.sheet();
                              }});
  drag_->addTap(view_.swbtn, {[this] {
                                view_.swbtn.alpha = 0.6f;
                                classroomseobj = &view_.swbtn;
                              },
                              [this] { openSwitchSheet(); }});
  drag_->addTap(list.calbtn, {[this, &list] {
                                list.calbtn.alpha = 1;
                                classroomseobj = &list.calbtn;
                              },
                              [this] { openCalendar(); }});
  const std::vector<crlistbox*>& rows = list.rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    crlistbox& row = *rows[i];
    const int index = static_cast<int>(i);
    // The press closes the other rows' buttons but spares this row's, so that the release still
    // finds them open or closed and can toggle them.
    TapElement body{[this, index, &row] {
                      CRMiscClearaddon(index);
                      classroomseobj = &row.cdarea;
                    },
                    [this, index] {
                      app.overlays.Vibrate(0);
                      toggleActions(index);
                    },
                    false};
    drag_->addTap(row.cdarea, std::move(body));
    // The press dims the button's inner node and notes its row; restoreActionButtons brings the
    // opacity back on release.
    for (ui::Node* button : {&row.addon.aob1, &row.addon.aob2}) {
      const bool status = button == &row.addon.aob1;
      drag_->addTap(*button, {[this, index, button] {
                                if (ui::Node* inner = button->child("in")) inner->alpha = 0.4f;
                                classroommiscse = index;
                                classroomseobj = button;
                              },
                              [this, status, &row] {
                                app.overlays.Vibrate(1);
                                if (status) openStatusPopup(row);
                              }});
    }
  }
}

// Resets the buttons of all rows instead of tracking which one was dimmed, so a drag that leaves
// the pressed button is covered too.
void Classroom::restoreActionButtons() {
  classlistbox* list = view_.dayList();
  if (!list) return;
  for (crlistbox* row : list->rows()) {
    for (ui::Node* button : {&row->addon.aob1, &row->addon.aob2}) {
      if (ui::Node* inner = button->child("in")) inner->alpha = 1;
    }
  }
}

void Classroom::toggleActions(int index) {
  classlistbox* list = view_.dayList();
  // The index was captured when the taps were wired, so it is checked against the rows of the list
  // as it is now.
  if (!list || index < 0 || index >= static_cast<int>(list->rows().size())) return;
  ClassroomRowActions& actions = list->rows()[static_cast<size_t>(index)]->addon;
  if (actions.closed()) {
    actions.open();
  } else {
    actions.close();
  }
}

void Classroom::openStatusPopup(crlistbox& row) { popup_->openFor(row, reg::matchDay(CRinval, today())); }

void Classroom::openCalendar() {
  app.overlays.Vibrate(1);
  // Names the operation that is to receive the picked date, CRCALSE, and is set before the dialog
  // opens.
  std::string func("0");
  func.append(wire::kSection).append("CRCALSE");
  app.overlays.DIALOG_FUNC = func;
  const bool th = app.LANG == 1;
  app.overlays.DIALOG_DATETIME("D", "", th ? "เลือกวัน" : "Select", th ? "ปิด" : "Cancel", CRseDRF, CRseDRT, CRinval);
}

// Builds two parallel lists, one option and one call for each classroom. The third option carries
// CRSELECT with 2, its position in classroomlist, so both lists must keep the same order.
void Classroom::openSwitchSheet() {
  app.overlays.Vibrate(1);
  std::vector<std::string> options;
  std::string funcs;
  for (size_t i = 0; i < classroomlist.size(); ++i) {
    // The label is field 1 of the classroom's record, counted from 0.
    options.push_back(reg::at(wire::split(classroomlist[i], wire::kField), 1) + "|0");
    funcs.append("1").append(wire::kSection).append("CRSELECT").append(wire::kSection);
    funcs.append(std::to_string(i)).append(wire::kRecord);
  }
  app.overlays.DIALOG_FUNC = funcs;
  const bool th = app.LANG == 1;
  app.overlays.DIALOG_ACTION(th ? "เลือกห้องเรียน" : "Choose a classroom", "", th ? "ปิด" : "Cancel",
                             wire::join(options, wire::kRecord));
}

}  // namespace kelo
