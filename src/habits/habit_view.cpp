// HabitView: building the body for a card, the semester strip and its swipes, and filling
// the columns and the badge for a semester.
#include "habits/habit_view.h"

#include <algorithm>
#include <cmath>

#include "habits/habit_record_list.h"
#include "habits/habit_reply.h"
#include "habits/habits.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "shell/tween_props.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Shows one card's habit records, a semester at a time, and lets the user swipe between semesters.
// INI cuts the selected card's part out of the kept data, has the strip built and calls
// Showhabiton, which fills both columns and the badge. A swipe runs from HABITdown through HABITup
// to HABITresize, which settles the strip and calls Showhabiton again if the semester changed. The
// selected card and semester live in the owning Habits object, while `tmpon` remembers which
// semester the columns were last filled for.
constexpr int kPressFrames = 8;  // the card-selector button's pressed face after a tap

// Tweens `node` to `props` over `frames`, then runs `then`; with 0 frames both happen now.
void tweenThen(ui::Tweener& tween, ui::Node& node, int frames, ui::Props props, ui::Ease ease,
               std::function<void()> then) {
  // With 0 frames a tween still running on the node is ended first, or it would go on to overwrite
  // the values set here. `then` runs before this function returns, so callers must be ready for
  // both timings.
  if (frames == 0) {
    tween.kill(node);
    if (props.x) node.x = *props.x;
    if (props.y) node.y = *props.y;
    if (props.alpha) node.alpha = *props.alpha;
    if (props.scaleX) node.scaleX = *props.scaleX;
    if (props.scaleY) node.scaleY = *props.scaleY;
    if (then) then();
    return;
  }
  tween.to(node, frames, props, ease, 0, std::move(then));
}

}  // namespace

HabitView::HabitView(const HabitsServices& given, Habits& owner)
    : ui::Node("habit"),
      darea(addNode("darea")),
      headbtn(addNode("headbtn")),
      liststa(addNode("liststa")),
      photo(addNode("photo")),
      pf(photo.addNode("pf")),
      nametxt(addNode("nametxt")),
      idtxt(addNode("idtxt")),
      amtxt(addNode("amtxt")),
      updatetxt(addNode("updatetxt")),
      nocard(make<art::Bilingual>("nocard")),
      linkbtn(addNode("linkbtn")),
      habitplace(addNode("habitplace")),
      dotplace(addNode("dotplace")),
      slide(addNode("slide")),
      l(slide.make<HabitRecordList>(given, owner, *this, "l", -480.f, habit_reply::Column::Left)),
      c(slide.addNode("c")),
      r(slide.make<HabitRecordList>(given, owner, *this, "r", 20.f, habit_reply::Column::Right)),
      listclip(addNode("listclip")),
      habitlistplace(listclip.addNode("habitlistplace")),
      services(given),
      habits(owner) {
  drawArtwork();
  visible = false;
  l.x = -kColumnOut;
  r.x = kColumnOut;
  c.scaleX = c.scaleY = 0;
  addbtn().visible = false;
}

ui::Node& HabitView::badgeText() const { return *c.child("t"); }
ui::Node& HabitView::badgeFill() const { return *c.child("m"); }
ui::Node& HabitView::addbtn() const { return *c.child("addbtn"); }
ui::Node& HabitView::addLight() const { return *addbtn().child("l"); }

// Reads the add button's visibility, so the answer changes when showBadge runs and not when new
// data arrives.
bool HabitView::teacherView() const { return addbtn().visible; }

float HabitView::stageScale() const {
  const float s = std::abs(habitplace.stageTransform().a);
  // HABITresize divides by this value, so a scale of 0 is replaced by 1.
  return s > 0 ? s : 1;
}

float HabitView::listHeight() const {
  const auto& rows = habitlistplace.children();
  return rows.empty() ? 0 : habitlistplace.localBounds().h;
}

float HabitView::contentHeight() const {
  // Ten rows and the shadow make 1530, and 163 + 1530 = 1693 exceeds the body's 1560; a short list
  // leaves the height at 1560.
  return listOpen() ? std::max(kBodyHeight, kListTop + listHeight()) : kBodyHeight;
}

void HabitView::INI(int type, const std::string& val, const std::vector<std::string>& val2) {
  if (type == 1) {
    valOri = val;
    val2Ori = val2;
    applyTypeScale();
  }
  const int card = habits.nowsehabit;
  const std::string section = habit_reply::pieceAt(valOri, wire::kBlock, card);
  VAL2 =
      wire::split(card >= 0 && card < static_cast<int>(val2Ori.size()) ? val2Ori[static_cast<size_t>(card)] : "", "||");
  VAL = section.empty() ? std::vector<std::string>{} : wire::split(section, wire::kRecord);

  const bool hasCard = card >= 0 && card < static_cast<int>(habits.habitlist.size());
  nocard.visible = !hasCard;
  linkbtn.visible = !hasCard;
  for (ui::Node* n :
       {&headbtn, &liststa, &photo, &nametxt, &idtxt, &amtxt, &updatetxt, &habitplace, &dotplace, &slide}) {
    n->visible = hasCard;
  }
  showHeader(hasCard ? wire::split(habits.habitlist[static_cast<size_t>(card)], wire::kField)
                     : std::vector<std::string>{});
  buildStrip();

  const int n = semesterCount();
  if (habits.habiton == -1 || habits.habiton >= n) habits.habiton = n - 1;
  services.tween.kill(habitplace);
  habitplace.x = -kStripPitch * static_cast<float>(std::max(habits.habiton, 0));
  tmpon = habits.habiton;
  Showhabiton();
  showDots();
  CloseAllLight();
  art::showLanguage(*this, services.state.LANG);
}

void HabitView::showHeader(const std::vector<std::string>& entry) {
  using habit_reply::fieldAt;
  HABITPF(fieldAt(entry, 1), fieldAt(entry, 3));
  const Layout& lay = services.layout;
  const float minPt = lay.pt(theme::kMinPt);
  art::fitText(amtxt, services.stage, fieldAt(entry, 2), lay.pt(theme::kBodyPt), minPt);
  art::fitText(nametxt, services.stage, habit_reply::shownName(fieldAt(entry, 0)), lay.pt(theme::kHeadingPt), minPt);
  art::fitText(idtxt, services.stage, fieldAt(entry, 1), lay.pt(theme::kSmallPt), minPt);
}

void HabitView::HABITPF(const std::string& id, const std::string& kind) {
  if (id.empty()) return;
  services.images.showCardPhoto(pf, static_cast<int>(habit_reply::number(kind, -1)), id, kHeaderPhotoBox.w,
                                kHeaderPhotoBox.h);
}

void HabitView::showDots() {
  const auto& dots = dotplace.children();
  for (size_t i = 0; i < dots.size(); ++i) dots[i]->setFace(static_cast<int>(i) == habits.habiton ? 2 : 1);
}

void HabitView::Showhabiton() {
  const bool silent = REFRESHMODE == 1;
  const int out = silent ? 0 : 30;
  const int in = silent ? 0 : 60;
  const int badge = silent ? 0 : 40;

  const int on = habits.habiton;
  const std::string block = on >= 0 && on < semesterCount() ? VAL[static_cast<size_t>(on)] : "";
  const habit_reply::Header head = habit_reply::header(block);
  std::vector<std::string> groups = wire::split(block, wire::kField);
  HABITSORT.assign(groups.begin() + 1, groups.end());
  const habit_reply::Counters count = habit_reply::counters(HABITSORT);
  const bool teacher = head.teacherView();

  auto fillColumn = [this, teacher, silent, in](HabitRecordList& column, long long counter) {
    column.fill(HABITSORT, teacher, silent);
    column.showCounter(counter);
    tweenThen(services.tween, column, in, To().x(0), ui::Ease::QuintOut, {});
  };
  tweenThen(services.tween, l, out, To().x(-kColumnOut), ui::Ease::QuintOut,
            [this, fillColumn, count] { fillColumn(l, count.left); });
  tweenThen(services.tween, r, out, To().x(kColumnOut), ui::Ease::QuintOut,
            [this, fillColumn, count] { fillColumn(r, count.right > 0 ? count.right : 0); });
  showBadge(teacher, head.score, count.right, badge, in);
}

void HabitView::showBadge(bool teacher, const std::string& score, long long right, int frames, int fadeFrames) {
  ui::Node& text = badgeText();
  services.tween.kill(text);
  text.alpha = 0;
  if (teacher) addbtn().setFace(services.state.LANG + 1);
  addbtn().visible = teacher;
  art::fitText(text, services.stage, teacher ? "" : score, services.layout.pt(theme::kTitlePt) * 1.4f,
               services.layout.pt(theme::kMinPt));
  tweenThen(services.tween, text, fadeFrames, To().alpha(1), ui::Ease::QuintOut, {});

  const float height = right > 0 && !teacher ? 58 + 4 * static_cast<float>(std::min(right, 100000LL)) : 58;
  tweenThen(services.tween, c, frames, To().scale(0), ui::Ease::BackIn, [this, height, fadeFrames] {
    ui::Node& fill = badgeFill();
    fill.scaleY = 1;
    fill.setHeight(height);
    tweenThen(services.tween, c, fadeFrames, To().scale(1), ui::Ease::QuintOut, {});
  });
}

void HabitView::HABITdown(ui::PointerEvent& event, int index) {
  services.tween.kill(habitplace);
  tmpMouseX = event.stageX;
  itemse = index;
  const float n = static_cast<float>(semesterCount());
  const float low = 800 - kStripPitch * n;
  services.stage.startDrag(habitplace, {low, habitplace.y, 400 - low, 0});
  services.stage.addReleaseListener(this, [this](ui::PointerEvent&) { HABITup(); });
}

void HabitView::HABITup() {
  services.stage.removeReleaseListener(this);
  if (services.stage.dragging() == &habitplace) services.stage.stopDrag();
  services.overlays.Vibrate(0);
  const float travel = std::abs(services.stage.pointerX() - tmpMouseX);
  if (travel <= services.state.CLICKLIMIT) {
    if (itemse >= 0)
      services.tween.to(habitplace, 30, To().x(-kStripPitch * static_cast<float>(itemse)), ui::Ease::QuintOut);
    return;
  }
  HABITresize();
}

void HabitView::HABITresize() {
  CloseAllLight();
  const int n = semesterCount();
  const float x = habitplace.x;
  const float d = std::abs(services.stage.pointerX() - tmpMouseX) / stageScale();
  ui::Tweener& tw = services.tween;
  if (n <= 1) {
    tw.to(habitplace, 30, To().x(0), ui::Ease::BackOut);
    habits.habiton = 0;
  } else if (services.stage.pointerX() > tmpMouseX) {
    const int k = static_cast<int>(std::ceil((x + d) / kStripPitch));
    if (kStripPitch * static_cast<float>(k) <= 0) {
      tw.to(habitplace, 30, To().x(kStripPitch * static_cast<float>(k)), ui::Ease::QuintOut);
      habits.habiton = std::abs(k);
    } else {
      tw.to(habitplace, 30, To().x(0), ui::Ease::BackOut);
      habits.habiton = 0;
    }
  } else {
    const int k = static_cast<int>(std::floor((x - d) / kStripPitch));
    if (kStripPitch * static_cast<float>(k) >= -kStripPitch * static_cast<float>(n - 1)) {
      tw.to(habitplace, 30, To().x(kStripPitch * static_cast<float>(k)), ui::Ease::QuintOut);
      habits.habiton = std::abs(k);
    } else {
      tw.to(habitplace, 30, To().x(-kStripPitch * static_cast<float>(n - 1)), ui::Ease::BackOut);
      habits.habiton = n - 1;
    }
  }
  if (habits.habiton != tmpon) {
    tmpon = habits.habiton;
    Showhabiton();
  }
  showDots();
}

void HabitView::CloseAllLight() {
  headbtn.setFace(1);
  addLight().alpha = 0;
}

void HabitView::toggleList() {
  if (listOpen()) {
    closeList();
    return;
  }
  services.tween.to(habitlistplace, 30, To().y(kListTop), ui::Ease::QuintOut);
  liststa.setFace(2);
}

void HabitView::closeList() {
  services.tween.to(habitlistplace, 30, To().y(kListTop - listHeight()), ui::Ease::QuintOut);
  liststa.setFace(1);
}

void HabitView::pressAnimation() {
  headbtn.setFace(2);
  services.tween.delayedCall(headbtn, kPressFrames, [this] { headbtn.setFace(1); });
}

}  // namespace kelo
