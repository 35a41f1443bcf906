// AttendanceView: building the body for the selected entry, the term strip and its snap,
// and the category boxes with their toggle.
#include "attendance/attendance_view.h"

#include <algorithm>
#include <cmath>

#include "attendance/attendance.h"
#include "attendance/attendance_boxes.h"
#include "attendance/attendance_graph.h"
#include "attendance/attendance_reply.h"
#include "attendance/attendance_terms.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/drag_scroll.h"
#include "shell/overlays.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "shell/tween_props.h"
#include "wire/number_format.h"

namespace kelo {
namespace {

// Drives the attendance body for the entry chosen on the owning screen. INI splits the stored
// texts, fills the figures, builds a page and a dot per term, then has Showtimeon build the
// category boxes of the current term. Dragging the strip runs TIMEdown, TIMEup and TIMEresize,
// which may change screen.timeon and so rebuild the boxes. The boxes' taps and some delayed calls
// refer to the boxes themselves, so taps have to go whenever boxes are removed.
constexpr int kBoxFrames = 30;

std::string firstWord(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

}  // namespace

// TIMEdown registers a release listener under this object; destroyed in the middle of a drag, the
// view would otherwise still be called.
AttendanceView::~AttendanceView() { stage_.removeReleaseListener(this); }

void AttendanceView::setLanguage(int lang) {
  // Faces count from 1, so language 0 shows face 1 and language 1 shows face 2.
  late.setFace(lang + 1);
  art::showLanguage(*this, lang);
}

void AttendanceView::fit(ui::Node& node, const std::string& text, float size) {
  art::fitText(node, stage_, text, size, sizes.min);
}

// Switches between the body and the empty state. When showing, late and emptyterm are left alone,
// because INI sets them from the entry's data; when hiding, they are forced off.
void AttendanceView::showParts(bool shown) {
  // The cast gives the list one element type. Hiding the strip's parent hides the clip together
  // with its pages.
  for (ui::Node* n : {&pf, &nametxt, &idtxt, &amtxt, &updatetxt, &tmain, &t0, &t1, &t2, &t3, &t4, &t5, &t6,
                      static_cast<ui::Node*>(&graph), termstrip.parent(), &dotplace, &boxplace}) {
    n->visible = shown;
  }
  for (const char* name : {"owncaption", "rankcaption", "bestcaption"}) child(name)->visible = shown;
  nocard.visible = !shown;
  if (!shown) {
    late.visible = false;
    emptyterm.visible = false;
  }
}

void AttendanceView::showNoCard() {
  showParts(false);
  VAL.clear();
  TIMELIST.clear();
  boxplace.removeChildren();
  termstrip.removeChildren();
  dotplace.removeChildren();
  lastbg.y = boxplace.y;
  // The taps refer to the boxes removed above.
  screen.drag().clearTaps();
  CloseAllLight();
}

// Needs the padded fields of entryFields. A field 3 that is no whole number is passed on as -1.
void AttendanceView::TIMEPF(const std::vector<std::string>& fields) {
  images_.showCardPhoto(*pf.child("imgplace"), attendance::wholeNumber(fields[3]), fields[1], kHeaderPhotoBox.w,
                        kHeaderPhotoBox.h, LoadStyle::Quiet);
}

// Type 1 stores the new texts first; another type reuses the stored ones for a newly selected
// entry. screen.nowsetime must be a valid index into screen.timelist, while an entry without graph
// data simply gets an empty VAL2.
void AttendanceView::INI(int type, const std::string& val, const std::vector<std::string>& val2) {
  gbest.clear();
  gyou.clear();
  grank.assign(1, '0');
  if (type == 1) {
    valOri = val;
    val2Ori = val2;
  }
  const int entry = screen.nowsetime;
  showParts(true);
  VAL = attendance::termBlocksOf(valOri, entry);
  VAL2 = entry >= 0 && static_cast<size_t>(entry) < val2Ori.size() ? val2Ori[static_cast<size_t>(entry)] : "";
  const int n = termCount();

  const std::vector<std::string> f = attendance::entryFields(screen.timelist[static_cast<size_t>(entry)]);
  TIMEPF(f);
  // The mark shows when the server flags today's arrival as late.
  late.visible = f[12] == "1";
  fit(nametxt, attendance::shownName(f[0]), sizes.heading);
  fit(idtxt, f[1], sizes.body);
  fit(amtxt, wire::nf(f[2]), sizes.body);
  // The graph gets just the first word, so "06:10 abc" becomes "06:10", while t0 shows the full
  // field.
  gbest = firstWord(f[4]);
  fit(t0, f[4], sizes.body);
  fit(t1, f[5], sizes.body);
  fit(t2, f[6], sizes.body);
  fit(t3, f[7], sizes.body);
  fit(tmain, f[8], sizes.title * 1.4f);
  gyou = f[8];
  grank = f[9];
  fit(t4, attendance::rankFigure(f[9]), sizes.title * 1.4f);
  fit(t5, f[10], sizes.body);
  fit(t6, f[11], sizes.body);

  // A snap still running would keep moving the strip after its new place is set below.
  tween_.kill(termstrip);
  termstrip.removeChildren();
  dotplace.removeChildren();
  // Puts the row of dots about the middle; 8.5 is a dot's radius, as dots are drawn around their
  // own x. For n = 3 the row starts at -40 + 8.5 = -31.5, with dots at -31.5, -4.5 and 22.5.
  dotplace.x = n > 1 ? -std::floor((17.f * n + 10.f * n) / 2) + 8.5f : 0;
  // A term index kept from before a refresh may lie past the terms now sent.
  if (screen.timeon < 0 || screen.timeon >= n) screen.timeon = n - 1;
  for (int i = 0; i < n; ++i) {
    termbar& page = termstrip.make<termbar>(sizes);
    page.name = "term" + std::to_string(i);
    page.x = termbar::kPitch * static_cast<float>(i);
    page.fill(attendance::parseTerm(VAL[static_cast<size_t>(i)]), state_.LANG);
    // The page number is captured by value and becomes itemse, the page a tap returns to.
    page.onPress = [this, i](ui::PointerEvent& e) { TIMEdown(e, i); };
    ui::Node& dot = dotplace.addNode("dot");
    dot.x = kDotPitch * static_cast<float>(i);
    dot.addFace().addEllipse({-8.5f, -8.5f, 17, 17}, theme::kDivider);
    dot.addFace().addEllipse({-8.5f, -8.5f, 17, 17}, theme::kPrimary);
  }
  emptyterm.visible = n == 0;

  // Marks this term as already shown, so that a later snap to the same page does not rebuild its
  // boxes.
  tmpon = screen.timeon;
  // Has to come after the pages are made, because it reads the current page's leftx from the
  // strip's children.
  Showtimeon();
  showDots();
  termstrip.x = -termbar::kPitch * static_cast<float>(std::max(0, screen.timeon));
  graph.plotg(VAL2, gbest, gyou, grank);
  // Runs after pages and boxes exist, so that the language reaches the new nodes too.
  setLanguage(state_.LANG);
  CloseAllLight();
}

void AttendanceView::showDots() {
  for (size_t i = 0; i < dotplace.children().size(); ++i) {
    dotplace.children()[i]->setFace(static_cast<int>(i) == screen.timeon ? 2 : 1);
  }
}

void AttendanceView::Showtimeon() {
  DragScroll& drag = screen.drag();
  // Taps go first: boxes() walks the children that the next line removes.
  for (timeheader* b : boxes()) drag.removeTap(b->darealist);
  boxplace.removeChildren();
  TIMELIST.clear();
  const int p = screen.timeon;
  for (const auto& c : termstrip.children()) {
    auto& page = static_cast<termbar&>(*c);
    tween_.kill(page.leftbar);
    // Progress bars go back to their start on every page; the shown page's bar then runs to its
    // target again.
    page.leftbar.x = attendance::kTermBarStart;
  }
  if (p < 0 || p >= termCount()) {
    lastbg.y = boxplace.y;
    return;
  }
  auto& shown = static_cast<termbar&>(*termstrip.children()[static_cast<size_t>(p)]);
  tween_.to(shown.leftbar, 60, To().x(shown.leftx), ui::Ease::QuintOut, 10);

  const attendance::Term term = attendance::parseTerm(VAL[static_cast<size_t>(p)]);
  TIMELIST = attendance::boxLists(term);
  int i = 0;
  // The map is ordered, so boxes appear by rising category number. They start closed, so the heads
  // alone set their places.
  for (const auto& [category, list] : TIMELIST) {
    const int index = i++;
    timeheader& box = boxplace.make<timeheader>(sizes);
    box.y = sizes.boxHead() * static_cast<float>(index);
    box.fill(category, attendance::boxLines(category, list), attendance::boxCount(category, list, term),
             attendance::shareText(attendance::boxCount(category, list, term), term.days), state_.LANG);
    drag.attach(box.btn);
    drag.attach(box.boxplace);
    // The box is captured by reference, so this tap may not outlive it. The index is captured by
    // value because i moves on.
    drag.addTap(box.darealist, {[this, &box, index] {
                                  screen.timese = index;
                                  box.pressLight();
                                },
                                [this, &box] {
                                  overlays_.Vibrate(1);
                                  toggleBox(box);
                                }});
  }
  lastbg.y = boxplace.y + sizes.boxHead() * static_cast<float>(i);
}

std::vector<timeheader*> AttendanceView::boxes() const {
  std::vector<timeheader*> out;
  for (const auto& c : boxplace.children()) out.push_back(static_cast<timeheader*>(c.get()));
  return out;
}

float AttendanceView::boxesHeight() const {
  float h = 0;
  for (const timeheader* b : boxes()) h += b->headHeight() + (b->open ? b->openHeight() : 0);
  return h;
}

// Counts open boxes at their full height from the open flag, not from tweened positions, so it
// gives the final height while boxes are still sliding.
float AttendanceView::contentHeight() const { return boxplace.y + boxesHeight() + footHeight_; }

// The flag changes before placeBoxes runs, because the new places are computed from it.
void AttendanceView::toggleBox(timeheader& box) {
  tween_.kill(box.l);
  box.l.setFace(2);
  tween_.delayedCall(box.l, 6, [&box] { box.restLight(); });
  tween_.kill(box.maskbox);
  if (!box.open) {
    box.open = true;
    box.btn.setFace(2);
    box.maskbox.visible = true;
  } else {
    box.open = false;
    box.btn.setFace(1);
    // The lines stay visible while the boxes below slide back over them. The call reads box.open
    // when it fires, so a box opened again by then stays visible.
    tween_.delayedCall(box.maskbox, kBoxFrames, [&box] { box.maskbox.visible = box.open; });
  }
  placeBoxes(&box, kBoxFrames);
}

// With heads of 100 and the second box opening by 250, the third box slides to 100 + 100 + 250 =
// 450. Boxes up to and including the tapped one keep their places, yet still count towards y.
void AttendanceView::placeBoxes(timeheader* moving, int frames) {
  // The boxes after the tapped one slide; the ones after an opening box uncover its lines.
  float y = 0;
  bool after = false;
  for (timeheader* b : boxes()) {
    if (after) tween_.to(*b, frames, To().y(y), ui::Ease::QuintOut);
    if (b == moving) after = true;
    y += b->headHeight() + (b->open ? b->openHeight() : 0);
  }
  // The leave button is a child of lastbg and travels with it.
  tween_.to(lastbg, frames, To().y(boxplace.y + y), ui::Ease::QuintOut);
}

void AttendanceView::CloseAllLight() {
  headbtn.setFace(1);
  rbtn.child("l")->alpha = 0;
  for (timeheader* b : boxes()) {
    // A highlight that is still being tweened is left to finish by itself.
    if (!tween_.isTweening(b->l)) b->restLight();
  }
}

void AttendanceView::TIMEdown(ui::PointerEvent& event, int page) {
  stage_.removeReleaseListener(this);
  tween_.kill(termstrip);
  tmpMouseX = event.stageX;
  itemse = page;
  const float n = static_cast<float>(termCount());
  // Limits the drag to 219 past the last page's rest and 400 past the first's. For n = 3 the strip
  // may go from 800 - 3057 = -2257 to 400, with the last page resting at -2038. A height of 0
  // keeps it from moving vertically.
  stage_.startDrag(termstrip, {800 - termbar::kPitch * n, termstrip.y, 400 - (800 - termbar::kPitch * n), 0});
  stage_.addReleaseListener(this, [this](ui::PointerEvent&) { TIMEup(); });
}

void AttendanceView::TIMEup() {
  stage_.removeReleaseListener(this);
  overlays_.Vibrate(0);
  if (stage_.dragging() == &termstrip) stage_.stopDrag();
  // A movement within CLICKLIMIT counts as a tap and brings the strip back to the pressed page.
  if (std::abs(stage_.pointerX() - tmpMouseX) > state_.CLICKLIMIT) {
    TIMEresize();
  } else {
    tween_.to(termstrip, 30, To().x(-termbar::kPitch * static_cast<float>(itemse)), ui::Ease::QuintOut);
  }
}

// Chooses the page to rest on by adding the drag distance once more to where the strip was
// released. From page 1 at -1019, a drag of 300 to the right leaves x = -719; x + d = -419 rounds
// up to step 0, the first page. So a drag over half a pitch can move two pages.
void AttendanceView::TIMEresize() {
  CloseAllLight();
  const int n = termCount();
  // The pointer is measured on the stage and the strip in the view's units; a scale of 0 would
  // divide by zero, so 1 stands in.
  const float scale = std::abs(stageTransform().a);
  const float d = std::abs(stage_.pointerX() - tmpMouseX) / (scale > 0 ? scale : 1);
  const float x = termstrip.x;
  const float pitch = termbar::kPitch;
  int& timeon = screen.timeon;
  if (n <= 1) {
    tween_.to(termstrip, 30, To().x(0), ui::Ease::BackOut);
    timeon = std::max(0, n - 1);
  } else if (stage_.pointerX() > tmpMouseX) {
    // 1 - n is the last page's step: with n = 3, k never falls below -2. A positive k lies before
    // the first page and takes the springing branch back to 0.
    const int k = std::max(static_cast<int>(std::ceil((x + d) / pitch)), 1 - n);
    if (pitch * static_cast<float>(k) <= 0) {
      tween_.to(termstrip, 30, To().x(pitch * static_cast<float>(k)), ui::Ease::QuintOut);
      timeon = std::abs(k);
    } else {
      tween_.to(termstrip, 30, To().x(0), ui::Ease::BackOut);
      timeon = 0;
    }
  } else {
    // The mirror case, rounding down. From page 0 a drag of 300 to the left gives (-300 - 300) /
    // 1019, rounded down to -1, so page 1.
    const int k = std::min(static_cast<int>(std::floor((x - d) / pitch)), 0);
    if (pitch * static_cast<float>(k) >= -pitch * static_cast<float>(n - 1)) {
      tween_.to(termstrip, 30, To().x(pitch * static_cast<float>(k)), ui::Ease::QuintOut);
      timeon = std::abs(k);
    } else {
      tween_.to(termstrip, 30, To().x(-pitch * static_cast<float>(n - 1)), ui::Ease::BackOut);
      timeon = n - 1;
    }
  }
  // Rebuilding closes open boxes and restarts the progress bar, so it happens just when the page
  // has changed.
  if (timeon != tmpon) {
    tmpon = timeon;
    Showtimeon();
  }
  showDots();
}

}  // namespace kelo
