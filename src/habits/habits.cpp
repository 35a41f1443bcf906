// Habits: the habit screen's loading, build, card list, vertical drag and leaving.
#include "habits/habits.h"

#include <algorithm>

#include "habits/give_habit_popup.h"
#include "habits/habit_reply.h"
#include "habits/habit_view.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "server/caches.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "shell/tween_props.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Where the panel lies among the screens' panels: the deeper is drawn over the shallower.
constexpr int kPanelDepth = 40;

// What the screen's panels and the give-habit panel use.
HabitsServices panelServices(AppShell& app) {
  // The values are matched by position, so this order must follow that of HabitsServices.
  return {app, app.platform, app.stage, app.tween, app.layout, app.images, app.overlays, app.link, app.ops};
}

// The reference is taken before the pointer is moved away. Ownership passes to the shell while the
// object stays at its address, so the reference holds as long as the shell keeps the panel.
HabitView& placeBody(AppShell& app, Habits& habits) {
  auto body = std::make_unique<HabitView>(panelServices(app), habits);
  HabitView& ref = *body;
  app.placePanel(std::move(body), kPanelDepth);
  return ref;
}

}  // namespace

// The body is built while this object is still under construction, so HabitView's constructor may
// store the Habits reference but must not read its members. It gets `appShell` and not the member
// `app`, which need not be set at that point.
Habits::Habits(AppShell& appShell) : habit(placeBody(appShell, *this)), app(appShell) {
  app.screens.add(*this);
  DragParams p;
  p.object = &habit;
  p.wholePanel = true;
  // contentHeight() is in design units, so it is scaled to the stage: 1560 at a scale of 0.5
  // counts as 780.
  p.contentHeight = [this] { return habit.contentHeight() * habit.scaleY; };
  p.refreshes = true;
  p.refresh = [this] {
    // Mode 1 tells HABITRUN that the body is already on screen and should settle, not start again
    // from below.
    habitreload = 1;
    habitonline();
  };
  p.active = [this] { return app.nowM == 5; };
  p.onPress = [this] { habitseobj = drag_->pressedElement(); };
  p.onRelease = [this] { habit.CloseAllLight(); };
  drag_ = std::make_unique<DragScroll>(app, std::move(p));
  drag_->attach(habit.darea);
  // The first handler runs on press, the second on a tap. The pressed face is also undone by
  // onRelease above, so a press that turns into a drag does not leave it showing.
  drag_->addTap(habit.headbtn, {[this] { habit.headbtn.setFace(2); },
                                [this] {
                                  app.overlays.Vibrate(1);
                                  habit.pressAnimation();
                                  habit.toggleList();
                                }});
  drag_->addTap(habit.linkbtn, {[] {},
                                [this] {
                                  app.overlays.Vibrate(1);
                                  app.call("callqr");
                                }});
  drag_->addTap(habit.addLight(), {[this] { habit.addLight().alpha = 0.2f; },
                                   [this] {
                                     app.overlays.Vibrate(1);
                                     habit.addLight().alpha = 0;
                                     app.call("PopOn", std::to_string(kGiveHabitPopup));
                                   }});

  // The cast is valid only because the content handed over here is a GiveHabitPopup. The overlays
  // own it; `give` merely points to it.
  give = &static_cast<GiveHabitPopup&>(
      app.overlays.addPopContent(kGiveHabitPopup, std::make_unique<GiveHabitPopup>(panelServices(app), *this)));

  app.ops.add("HABITINI", [this] { HABITINI(); });
  app.ops.add("HABITFILE", [this] { HABITFILE(); });
  app.ops.add("habitonline", [this] { habitonline(); });
  app.ops.add("HABITRUN", [this] { HABITRUN(); });
  app.ops.add("HABITcreate", [this] { HABITcreate(); });
  app.ops.add("HABITout", [this] { HABITout(); });
  app.ops.add("HABITresize", [this] { HABITresize(); });
}

// Defined here, where DragScroll is a complete type, as drag_ needs that to delete it.
Habits::~Habits() = default;

ui::Node& Habits::panel() const { return habit; }

void Habits::HABITINI() {
  app.menu.SETM();
  habiton = -1;
  HABITFILE();
}

// Describes the cached step: `draw` shows the two saved sections and `request` asks the server.
// Section 0 is the card list and section 1 the semester data, the order in which habitcomplete
// saves them.
void Habits::HABITFILE() {
  FileStep step;
  step.cache = "habit";
  step.name = "HABITFILE";
  step.honoursBypass = true;
  step.sections = 2;
  step.request = [this] { habitonline(); };
  step.draw = [this](const std::vector<std::string>& sections) {
    habit_reply::splitList(sections[0], habitlist, habitgraph);
    habitvar = sections[1];
    HABITRUN();
  };
  app.caches.fileStep(step);
}

void Habits::habitonline() {
  app.link.load("HABITFILE", 5, {}, [this](const wire::Form& reply) { habitcomplete(reply); });
}

void Habits::habitcomplete(const wire::Form& reply) {
  habitvar = reply["habitvar"];
  habit_reply::splitList(reply["habitlist"], habitlist, habitgraph);
  // The raw texts are saved, not the split lists, because the draw step splits them again.
  app.caches.saveSections("habit", {reply["habitlist"], reply["habitvar"]});
  HABITRUN();
}

// habitreload picks the entry. 0 parks the body below the screen so it can slide in, 1 settles it
// where it is, and 2 leaves its position alone. The mode is copied to REFRESHMODE and then
// cleared, so it counts for one load only and the next is a full entry again.
void Habits::HABITRUN() {
  if (habitreload == 0) {
    app.tween.kill(habit);
    habit.y = app.TOPH + app.GAPTOP + app.H;
  } else if (habitreload == 1) {
    HABITresize();
  }
  habit.REFRESHMODE = habitreload == 2 ? 1 : 0;
  habitreload = 0;
  HABITcreate();
}

void Habits::HABITcreate() {
  // The reply's own choice counts only while no card has been selected. A waiting PARA overrides
  // either one and is cleared so that it is used once.
  if (nowsehabit == -1) nowsehabit = static_cast<int>(habit_reply::number(habit_reply::fieldAt(habitlist, 0)));
  if (!app.PARA.empty()) {
    nowsehabit = static_cast<int>(habit_reply::number(app.PARA));
    app.PARA.clear();
  }
  art::fitText(habit.updatetxt, app.stage, habit_reply::fieldAt(habitlist, 1), app.layout.pt(theme::kSmallPt),
               app.layout.pt(theme::kMinPt));
  // The first two items are the default index and the update text, so both must be read before
  // this. Afterwards index 0 is the first card: five items leave cards 0 to 2. The min keeps a
  // shorter reply from erasing past its end.
  habitlist.erase(habitlist.begin(), habitlist.begin() + std::min<size_t>(2, habitlist.size()));
  // An index the reply cannot serve (a card gone, a dashboard index past the list) shows the
  // first card instead.
  if (nowsehabit < 0 || nowsehabit >= static_cast<int>(habitlist.size())) nowsehabit = 0;

  buildCardList();
  habit.INI(1, habitvar, habitgraph);
  app.overlays.BGDOWN(drag_->pressHandler());

  // A reply can arrive after the user has moved to another screen; the body is then built but kept
  // hidden. A silent refresh skips the slide and leaves visibility as it was.
  if (app.nowM == 5) {
    if (habit.REFRESHMODE == 0) {
      habit.visible = true;
      app.tween.kill(habit);
      app.tween.to(habit, 60, To().y(drag_->restLine()), ui::Ease::QuintOut);
    }
  } else {
    habit.visible = false;
  }
}

void Habits::buildCardList() {
  ui::Node& holder = habit.habitlistplace;
  app.tween.kill(holder);
  holder.removeChildren();
  // The pressed row is about to be gone with the others. Clearing the pointer makes a release that
  // comes later do nothing.
  habitlistobj = nullptr;
  habitlistIndex_ = -1;
  for (size_t i = 0; i < habitlist.size(); ++i) {
    const std::vector<std::string> entry = wire::split(habitlist[i], wire::kField);
    ui::Node& row = habit.addListRow(static_cast<int>(i), entry);
    HABITLISTPF(habit_reply::fieldAt(entry, 1), habit_reply::fieldAt(entry, 3), row);
    // The row is captured by reference, which holds because the handler belongs to that same row.
    // The index is copied.
    row.onPress = [this, &row, i](ui::PointerEvent&) { HABITListSelectDown(row, static_cast<int>(i)); };
  }
  habit.finishList();
}

std::vector<ui::Node*> Habits::listRows() const {
  std::vector<ui::Node*> out;
  for (const auto& c : habit.habitlistplace.children()) {
    // The shadow piece is a child of the same holder, so rows are told apart by their kind.
    if (c->className() == "habitlist") out.push_back(c.get());
  }
  return out;
}

void Habits::HABITLISTPF(const std::string& id, const std::string& kind, ui::Node& row) {
  ui::Node* box = row.find("photo/pf");
  if (!box) return;
  // A kind that cannot be read as a number is passed on as -1.
  app.images.showCardPhoto(*box, static_cast<int>(habit_reply::number(kind, -1)), id, kCardListPhotoBox.w,
                           kCardListPhotoBox.h);
}

void Habits::HABITListSelectDown(ui::Node& row, int index) {
  app.overlays.Vibrate(0);
  habitlistobj = &row;
  habitlistIndex_ = index;
  if (ui::Node* light = row.child("l")) light->alpha = 0.1f;
  // The address of habitlistobj is the listener's key, so HABITListSelectUp has to remove it with
  // the same one.
  app.stage.addReleaseListener(&habitlistobj, [this](ui::PointerEvent&) { HABITListSelectUp(); });
}

void Habits::HABITListSelectUp() {
  // Removed before the null check, so the listener goes even when the list was rebuilt during the
  // press.
  app.stage.removeReleaseListener(&habitlistobj);
  if (!habitlistobj) return;
  app.overlays.Vibrate(1);
  if (ui::Node* light = habitlistobj->child("l")) light->alpha = 0;
  habitlistobj = nullptr;
  nowsehabit = habitlistIndex_;
  habit.closeList();
  habiton = -1;
  // INI takes no index, so nowsehabit must be set before it. Type 2 works from the kept data,
  // without a new request.
  habit.INI(2);
  habit.pressAnimation();
}

void Habits::HABITout() {
  if (!habit.visible) return;
  app.tween.kill(habit);
  // The target is the same place below the screen where HABITRUN parks the body. It is hidden only
  // when the slide ends, so the movement stays visible.
  app.tween.to(habit, 60, To().y(app.TOPH + app.GAPTOP + app.H), ui::Ease::QuintOut, 0,
               [this] { habit.visible = false; });
}

void Habits::HABITdown(ui::PointerEvent& event) { drag_->press(event); }

void Habits::HABITresize() {
  // A resize while another screen is up must not move the parked or hidden body.
  if (app.nowM == 5 && habit.visible) drag_->settle();
}

void Habits::refreshSilently() {
  // Set before the request, since HABITRUN reads it when the reply comes in.
  habitreload = 2;
  habitonline();
}

}  // namespace kelo
