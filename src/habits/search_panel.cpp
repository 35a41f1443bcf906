// SearchPanel: submitting a search, its reply, the ticks, the counter and the button presses.
#include "habits/search_panel.h"

#include "habits/give_habit_art.h"
#include "habits/give_habit_popup.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/load_anim.h"
#include "shell/overlays.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// The student picker's Search and Scan buttons repeat this top and height to stand in line with
// the field, so the values must change together.
constexpr float kFieldTop = -545;
constexpr float kFieldH = 120;

// The hit test may return a node deep inside a button, so the parents are climbed until `outer` is
// met. A null node, meaning nothing was hit, gives false.
bool within(const ui::Node* node, const ui::Node& outer) {
  for (; node; node = node->parent()) {
    if (node == &outer) return true;
  }
  return false;
}

}  // namespace

SearchPanel::SearchPanel(const HabitsServices& given, GiveHabitPopup& giveHabit, std::string name)
    : ui::Node(std::move(name)),
      bg(addNode("bg")),
      txt(addNode("txt")),
      clip(addNode("clip")),
      boxplace(clip.addNode("boxplace")),
      fcount(addNode("fcount")),
      loading(addNode("loading")),
      noinfo(addNode("noinfo")),
      nonet(addNode("nonet")),
      hint(addNode("hint")),
      services(given),
      give(giveHabit) {
  // The field is made here because text() and setText() use it without a null check; its box, size
  // and handlers follow in drawCommon().
  ui::Text style;
  style.color = theme::kText;
  txt.makeField(style);
  // The release is caught wherever it happens, and the listener removes itself first so that one
  // press leads to one ddo().
  bg.onPress = [this](ui::PointerEvent&) {
    services.stage.addReleaseListener(&bg, [this](ui::PointerEvent& e) {
      services.stage.removeReleaseListener(&bg);
      ddo(e);
    });
  };
  txt.onPress = [this](ui::PointerEvent&) {
    services.stage.addReleaseListener(&txt, [this](ui::PointerEvent& e) {
      services.stage.removeReleaseListener(&txt);
      ddo(e);
    });
  };
}

// Listeners keyed by this panel's nodes go with the nodes.
SearchPanel::~SearchPanel() = default;

// `fieldRight` is the x of the field's right edge, not a width: the left inset of 16 cancels out
// of the sum. The text box keeps 40 clear on both sides, so a fieldRight of 60 ends the text at
// 20. listTop_ is stored here for setRows().
void SearchPanel::drawCommon(float fieldRight, float listTop, float listBottom, Texts none, Texts hintText) {
  using namespace give_art;
  bg.addRect({-kHalfW, -560, 2 * kHalfW, kBottom + 560}, theme::kBackground, theme::kCornerRadius);
  const ui::Rect field{-kHalfW + 16, kFieldTop, fieldRight + kHalfW - 16, kFieldH};
  txt.addRect(pressArea(services.layout, field), ui::Color::rgb(0xFFFFFF, 0));
  txt.addRect(field, theme::kCard, kFieldH / 2);
  ui::TextField& f = *txt.field();
  f.style.box = {-kHalfW + 56, kFieldTop, fieldRight + kHalfW - 96, kFieldH};
  f.style.size = services.layout.pt(theme::kBodyPt);
  f.maxChars = 100;
  f.onKey = [this](ui::Key key) { keyup(key); };
  // Typing only shows or hides the search lock; it never searches.
  f.onChange = [this] { searchLock_->visible = text().empty(); };
  listTop_ = listTop;
  clip.setMask([&] {
    auto m = std::make_unique<ui::Node>("m");
    m->addRect({-kHalfW, listTop, 2 * kHalfW, listBottom - listTop}, theme::kCard);
    return m;
  }());
  // The notice box is 120 high, so taking off 60 centres it in the list window: a window from -270
  // to 560 has its middle at 145 and the notice at 85.
  noinfo.y = (listTop + listBottom) / 2 - 60;
  notice(services.layout, noinfo, {-kHalfW, 0, 2 * kHalfW, 120}, none.en, none.th);
  noinfo.visible = false;
  nonet.y = noinfo.y;
  notice(services.layout, nonet, {-kHalfW, 0, 2 * kHalfW, 120}, "Could not search. Please try again.",
         "ค้นหาไม่สำเร็จ กรุณาลองใหม่อีกครั้ง");
  nonet.visible = false;
  hint.y = noinfo.y;
  notice(services.layout, hint, {-kHalfW, 0, 2 * kHalfW, 120}, hintText.en, hintText.th);
  auto& spin =
      static_cast<LoadAnim&>(loading.add(std::make_unique<LoadAnim>(services.platform.timers, theme::kSpinner)));
  // The search methods find the spinner by this name.
  spin.name = "spin";
  loading.y = (listTop + listBottom) / 2;
  loading.visible = false;
  loading.touchable = false;
}

ui::Node& SearchPanel::button(int number) const { return *child("c" + std::to_string(number)); }

void SearchPanel::armButton(int number) {
  button(number).onPress = [this, number](ui::PointerEvent&) { cdown(number); };
}

// Call after drawCommon(), which sets listTop_; strip_ is null until this has run. `pitch` and
// `linesInView` count lines of the grid, while the index passed to tapRow() counts single rows.
void SearchPanel::setRows(float pitch, int perLine, int linesInView) {
  perLine_ = perLine;
  RowStrip::Params p;
  p.rest = listTop_ + 10;
  p.pitch = pitch;
  p.inView = linesInView;
  strip_ = std::make_unique<RowStrip>(services.state, services.stage, services.tween, boxplace, p);
  strip_->onTap = [this](int index, ui::Node*) { tapRow(index); };
  strip_->onRelease = [this] { ClearBtn(); };
}

std::string SearchPanel::text() const { return txt.field()->text; }

void SearchPanel::setText(const std::string& t) { txt.field()->text = t; }

// Rows come in the order they were built, which SubmitDo() relies on to match them with the
// records in `val`.
std::vector<ui::Node*> SearchPanel::rows() const {
  std::vector<ui::Node*> out;
  for (const auto& c : boxplace.children()) out.push_back(c.get());
  return out;
}

// The tick has no flag of its own: the visibility of the row's "se" node is the state.
bool SearchPanel::ticked(const ui::Node& row) {
  const ui::Node* se = row.child("se");
  return se && se->visible;
}

// The artwork comes first because it creates strip_, used further down. The rows are removed and
// added_ is cleared before CheckSubmit(), so the count starts at 0. The key handler is set again
// at the end because stopKeys() takes it away.
void SearchPanel::INI() {
  if (!drawn_) {
    drawArtwork();
    drawn_ = true;
  }
  art::showLanguage(*this, services.state.LANG);
  loading.visible = false;
  noinfo.visible = false;
  noinfo.setFace(services.state.LANG + 1);
  nonet.visible = false;
  hint.setFace(services.state.LANG + 1);
  hint.visible = true;
  searching_ = false;
  added_ = false;
  tmptext.reset();
  boxplace.removeChildren();
  strip_->count = 0;
  strip_->reset();
  setText("");
  val.clear();
  CheckSubmit();
  ClearBtn();
  searchLock_->visible = true;
  addLock_->visible = true;
  txt.field()->onKey = [this](ui::Key key) { keyup(key); };
}

void SearchPanel::stopKeys() {
  txt.field()->onKey = nullptr;
  if (services.stage.focused() == &txt) services.stage.focus(nullptr);
}

void SearchPanel::ClearBtn() {
  for (const auto& c : children()) {
    // The digit test picks the buttons c1, c2 and so on, and passes over "clip", which also starts
    // with c. The cast keeps a negative char out of isdigit().
    if (c->name.size() >= 2 && c->name[0] == 'c' && std::isdigit(static_cast<unsigned char>(c->name[1]))) {
      if (ui::Node* l = c->child("l")) l->alpha = 0;
    }
  }
  if (searchLock_) searchLock_->visible = text().empty();
  for (ui::Node* row : rows()) {
    if (ui::Node* l = row->child("l")) l->alpha = 0;
  }
  box_se = -1;
}

void SearchPanel::cdown(int number) {
  ClearBtn();
  cobj = &button(number);
  services.overlays.Vibrate(0);
  if (ui::Node* l = cobj->child("l")) l->alpha = 0.2f;
  services.stage.addReleaseListener(this, [this, number](ui::PointerEvent& e) {
    services.stage.removeReleaseListener(this);
    ui::Node* pressed = cobj;
    cobj = nullptr;
    // The button acts only if the finger lifts over the button it pressed; sliding off turns the
    // release into a plain ddo(). `cobj` is already cleared by then.
    if (pressed && within(services.stage.hitTest(e.stageX, e.stageY), *pressed)) {
      cdo(number);
    } else {
      ddo(e);
    }
  });
}

void SearchPanel::cdo(int number) {
  services.overlays.Vibrate(1);
  if (ui::Node* l = button(number).child("l")) l->alpha = 0;
  if (number == searchButton_ && searching_) return;
  act(number);
  // Every button that gets this far also submits text typed but not yet sent. After the search
  // button this second keydo() sends nothing new, as the text now equals tmptext.
  keydo();
}

void SearchPanel::ddo(const ui::PointerEvent& event) {
  // A release on the field while it still shows the last text sent empties it for a new search.
  // After a search for "Ann", tapping the field clears "Ann", but an edited "Anna" stays and is
  // submitted by keydo() below.
  if (within(services.stage.hitTest(event.stageX, event.stageY), txt) && tmptext && text() == *tmptext) setText("");
  keydo();
  ClearBtn();
}

void SearchPanel::keyup(ui::Key key) {
  if (key == ui::Key::Enter) keydo();
}

// An empty tmptext means no search stands, so whatever text is there may be sent. Text changed
// while a search is out is not queued: it waits for the next keydo() after the reply.
void SearchPanel::keydo() {
  if (text().empty()) {
    searchLock_->visible = true;
    return;
  }
  searchLock_->visible = false;
  // Only a search actually sent holds the search button until its reply.
  if (!searching_ && (!tmptext || text() != *tmptext)) searchonline();
}

// Rows and `val` are emptied together, since SubmitDo() pairs them by index. searching_ and
// tmptext are set before the request goes out, so either callback finds them in place.
void SearchPanel::searchonline() {
  boxplace.removeChildren();
  strip_->count = 0;
  strip_->reset();
  loading.visible = true;
  if (auto* spin = dynamic_cast<LoadAnim*>(loading.child("spin"))) spin->startAnim();
  noinfo.visible = false;
  noinfo.setFace(services.state.LANG + 1);
  nonet.visible = false;
  hint.visible = false;
  tmptext = text();
  val.clear();
  searching_ = true;
  CheckSubmit();
  services.link.NETCheck();
  services.link.postCore(
      searchMode(), {{"val", searchValue()}}, [this](const wire::Form& reply) { searchcomplete(reply); },
      [this](int) { searchfailed(); });
}

void SearchPanel::searchfailed() {
  loading.visible = false;
  if (auto* spin = dynamic_cast<LoadAnim*>(loading.child("spin"))) spin->stopAnim();
  searching_ = false;
  services.overlays.ReloadHide();
  // With tmptext still set, keydo() would take the same text as already sent and skip it.
  tmptext.reset();
  nonet.setFace(services.state.LANG + 1);
  nonet.visible = true;
  ClearBtn();
}

void SearchPanel::searchcomplete(const wire::Form& reply) {
  loading.visible = false;
  if (auto* spin = dynamic_cast<LoadAnim*>(loading.child("spin"))) spin->stopAnim();
  searching_ = false;
  services.link.NETUncheck();
  val = reply["ret"];
  boxplace.removeChildren();
  // A `ret` of "-1" means no result and is never handed to boxbuild().
  const bool any = val != "-1" && boxbuild(val);
  // The strip scrolls by lines, so the rows are rounded up to full lines: 5 rows at 2 per line
  // make 3. The count must be set before the strip is next dragged, as its far end depends on it.
  strip_->count = static_cast<int>((rows().size() + perLine_ - 1) / perLine_);
  strip_->reset();
  noinfo.visible = !any;
  CheckSubmit();
}

void SearchPanel::Boxdown(ui::PointerEvent& event, int index) {
  services.overlays.Vibrate(0);
  ClearBtn();
  const std::vector<ui::Node*> all = rows();
  if (index >= 0 && index < static_cast<int>(all.size())) {
    if (ui::Node* l = all[index]->child("l")) l->alpha = 0.2f;
  }
  // Set after ClearBtn(), which puts box_se back to -1. The row's highlight goes when the strip's
  // onRelease calls ClearBtn() again.
  box_se = index;
  strip_->press(event, index, nullptr);
}

void SearchPanel::tapRow(int index) {
  const std::vector<ui::Node*> all = rows();
  // The rows can be cleared between press and release, for instance when Enter starts a search, so
  // the index is checked again here.
  if (index < 0 || index >= static_cast<int>(all.size())) return;
  if (ui::Node* se = all[index]->child("se")) se->visible = !se->visible;
  services.overlays.Vibrate(1);
  CheckSubmit();
}

// Changes the ticks only; the caller runs CheckSubmit() to bring the counter and the add lock up
// to date.
void SearchPanel::tickAll(bool on) {
  for (ui::Node* row : rows()) {
    if (ui::Node* se = row->child("se")) se->visible = on;
  }
}

void SearchPanel::CheckSubmit() {
  fcountValue = 0;
  for (ui::Node* row : rows()) fcountValue += ticked(*row) ? 1 : 0;
  // After a hand-over added_ keeps the lock shown whatever is ticked, until INI() clears it.
  if (addLock_) addLock_->visible = fcountValue == 0 || added_;
  art::fitText(fcount, services.stage, std::to_string(fcountValue), services.layout.pt(theme::kBodyPt),
               services.layout.pt(theme::kMinPt));
}

}  // namespace kelo
