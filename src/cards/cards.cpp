// Cards: the card screen's data steps, build, drag, selector list and card removal.
#include "cards/cards.h"

#include <algorithm>

#include "cards/card_data.h"
#include "cards/card_face.h"
#include "cards/card_list_row.h"
#include "cards/card_select.h"
#include "cards/card_text.h"
#include "cards/card_view.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "server/caches.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/theme.h"
#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Where the panel lies among the screens' panels: the deeper is drawn over the shallower.
constexpr int kPanelDepth = 20;

constexpr int kRemoveCardMode = 2001;

struct RemovedText {
  const char* title;
  const char* before;
  const char* after;
  const char* close;
};
constexpr RemovedText kRemoved[2] = {{"Card Removed", "Card ", " removed.", "Close"},
                                     {"ลบบัตรเรียบร้อย", "บัตรรหัส ", " ได้ยกเลิกการเชื่อมต่อแล้ว", "ปิด"}};
constexpr RemovedText kNotRemoved[2] = {
    {"Card not removed", "Card ", " could not be removed. Please try again.", "Close"},
    {"ลบบัตรไม่สำเร็จ", "ไม่สามารถลบบัตรรหัส ", " ได้ กรุณาลองใหม่อีกครั้ง", "ปิด"}};

// A card index handed over as text; -1 for text that is not a whole number.
int indexOf(const std::string& text) {
  const std::optional<double> v = wire::toNumber(text);
  // "2.5" becomes -1 because 2.5 differs from 2. A negative whole number passes unchanged, so
  // callers test for values below 0 and not just for -1.
  if (!v || *v != static_cast<int>(*v)) return -1;
  return static_cast<int>(*v);
}

}  // namespace

Cards::Cards(AppShell& appShell) : app(appShell), card_(appShell.placePanel("card", kPanelDepth)) {
  app.screens.add(*this);
  DragParams p;
  p.object = &card_;
  p.wholePanel = true;
  p.contentHeight = [this] { return contentHeight(); };
  p.refreshes = true;
  p.refresh = [this] {
    cardreload = 1;
    cardonline();
  };
  p.active = [this] { return app.nowM == 2; };
  p.onRelease = [this] { view_->CloseAllLight(); };
  drag_ = std::make_unique<DragScroll>(app, std::move(p));
  view_ = &card_.make<CardView>(CardServices{app, app.platform, app.stage, app.tween, app.layout, app.images},
                                app.overlays, *this, *drag_);
  addTaps();
  card_.visible = false;

  app.ops.add("CARDINI", [this] { CARDINI(); });
  app.ops.add("CARDFILE", [this] { CARDFILE(); });
  app.ops.add("cardonline", [this] { cardonline(); });
  app.ops.add("CARDRUN", [this] { CARDRUN(); });
  app.ops.add("CARDcreate", [this] { CARDcreate(); });
  app.ops.add("CARDout", [this] { CARDout(); });
  app.ops.add("CARDresize", [this] { CARDresize(); });
  app.ops.add("CARDListSelectUp", [this] { CARDListSelectUp(); });
  app.ops.add("CARDDEL", [this](const std::string& id) { CARDDEL(id); });
  // The card the screen selects on its next opening (after a card was linked, moved or removed).
  app.ops.add("nowsecard", [this](const std::string& index) { nowsecard = indexOf(index); });
  app.describeField("nowsecard", [this] { return std::to_string(nowsecard); });
  app.describeField("nowon", [this] { return std::to_string(nowon); });
}

Cards::~Cards() { app.stage.removeReleaseListener(this); }

ui::Node& Cards::panel() const { return card_; }

std::string Cards::selectedRecord() const {
  // With no valid selection the record is an empty string, and CardView::INI() passes that on to
  // the card_data functions.
  if (nowsecard < 0 || nowsecard >= records()) return {};
  return cardlist[static_cast<std::size_t>(nowsecard)];
}

// Turns design units into screen units with MUL: day boxes 600 high give (600 + 1390) * MUL. It is
// read through a callback, so a page change takes effect without telling the drag.
float Cards::contentHeight() const { return (view_->boxesHeight() + CardView::kAboveBoxes) * app.MUL; }

void Cards::addTaps() {
  CardView& v = *view_;
  drag_->addTap(v.headbtn, {[&v] { v.headbtn.setFace(2); },
                            [this] {
                              app.overlays.Vibrate(1);
                              view_->headTap();
                              toggleList();
                            }});
  for (int k = 1; k <= 3; ++k) {
    ui::Node& b = *v.lastbtn.child("lastb" + std::to_string(k));
    drag_->addTap(b, {[&b] { b.child("l")->alpha = 0.1f; },
                      [this, k] {
                        if (records() == 0) return;
                        app.overlays.Vibrate(1);
                        // Only the removal is open: the others say so before any biometric check.
                        if (k != 1) {
                          app.overlays.DIALOG_SOON();
                          return;
                        }
                        app.FACEIDAfter = k;
                        app.FACEIDPARA = card_data::field(selectedRecord(), 1);
                        app.call("FACEID");
                      }});
  }
  // With no linked card the large card is the add card and the link button its action: a
  // tap starts a scan.
  auto scan = [this] {
    if (records() > 0) return;
    app.overlays.Vibrate(1);
    app.call("callqr");
  };
  drag_->addTap(v.bigcard.inside.darea, {[] {}, scan});
  drag_->addTap(v.linkbtn, {[] {}, scan});
}

void Cards::CARDINI() {
  app.menu.SETM();
  // Makes CardView::INI() open the last page on each entry; a pull to refresh skips this step and
  // keeps the page.
  nowon = -1;
  CARDFILE();
}

void Cards::CARDFILE() {
  FileStep step;
  step.cache = "card";
  step.name = "CARDFILE";
  step.honoursBypass = true;
  // draw() reads sections[0] and sections[1] without a check, so this count must match what
  // cardcomplete() saves.
  step.sections = 2;
  step.request = [this] { cardonline(); };
  step.draw = [this](const std::vector<std::string>& sections) {
    cardlist = wire::split(sections[0], wire::kRecord);
    cardvar = sections[1];
    CARDRUN();
  };
  app.caches.fileStep(step);
}

void Cards::cardonline() {
  app.link.load("CARDFILE", 2, {}, [this](const wire::Form& reply) { cardcomplete(reply); });
}

void Cards::cardcomplete(const wire::Form& reply) {
  cardvar = reply["cardvar"];
  cardlist = wire::split(reply["cardlist"], wire::kRecord);
  // The list comes first and the blocks second, as the draw step of CARDFILE() reads them. The
  // reply's own text is saved and not cardlist, from which CARDcreate() removes the two leading
  // records.
  app.caches.saveSections("card", {reply["cardlist"], reply["cardvar"]});
  CARDRUN();
}

void Cards::CARDRUN() {
  if (cardreload == 0) {
    app.tween.kill(card_);
    // On a normal entry the panel starts below its resting place by the screen's height, and
    // CARDcreate() slides it up.
    card_.y = app.TOPH + app.GAPTOP + app.H;
  } else {
    CARDresize();
  }
  // The mark holds for one load; the next entry slides in again unless another refresh sets it.
  cardreload = 0;
  CARDcreate();
}

void Cards::CARDcreate() {
  CardView& v = *view_;
  // Selection: the reply's choice on a first entry, then a hand-over from another screen.
  if (nowsecard == -1) nowsecard = indexOf(cardlist.empty() ? std::string() : cardlist[0]);
  if (!app.PARA.empty()) nowsecard = indexOf(app.PARA);
  app.PARA.clear();
  const std::string update = cardlist.size() > 1 ? cardlist[1] : std::string();
  cardlist.erase(cardlist.begin(),
                 cardlist.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, cardlist.size())));
  // An index from the server or another screen that names no card shows the first.
  if (nowsecard < 0 || nowsecard >= records()) nowsecard = 0;

  app.stage.removeReleaseListener(this);
  cardlistobj = nullptr;
  v.cardlistplace.removeChildren();
  // Rows 150 apart, or further where the device's smallest press area is taller.
  const float pitch = std::max(CardListRow::kHeight, app.layout.minTarget());
  auto addRow = [&](bool add, int index) -> CardListRow& {
    CardListRow& row = v.cardlistplace.make<CardListRow>(
        CardServices{app, app.platform, app.stage, app.tween, app.layout, app.images}, add, pitch);
    row.y = pitch * static_cast<float>(index);
    row.index = index;
    row.name = add ? "cardlistadd" : "cardlist" + std::to_string(index);
    row.cover.visible = false;
    row.l.alpha = 0;
    row.card.inside.cover.visible = false;
    row.darea.onPress = [this, &row](ui::PointerEvent&) { CARDListSelectDown(row); };
    row.sizeTexts();
    return row;
  };
  for (int i = 0; i < records(); ++i) {
    const std::string& record = cardlist[static_cast<std::size_t>(i)];
    CardListRow& row = addRow(false, i);
    cardselectinside& face = row.card.inside;
    face.carduser = card_data::field(record, 1);
    face.cardVAL1 = card_data::value(record, 0);
    face.cardVAL2 = card_data::value(record, 1);
    face.cardVAL3 = card_data::value(record, 2);
    face.setFace(card_data::cardType(record) + 1);
    card_text::fit(app.layout, app.stage, row.nametxt, card_data::shownName(record), theme::kBodyPt);
    card_text::fit(app.layout, app.stage, row.idtxt, face.carduser, theme::kSmallPt);
    card_text::fit(app.layout, app.stage, row.amtxt, wire::nf(card_data::field(record, 2)), theme::kBodyPt);
  }
  addRow(true, records()).card.inside.setFace(1);
  ui::Node& shadow = v.cardlistplace.make<CardListShadow>();
  shadow.y = pitch * static_cast<float>(records() + 1);

  app.tween.kill(v.cardlistplace);
  listOpen_ = false;
  v.cardlistplace.y = CardView::kListY - v.listHeight();
  v.setListMask();
  v.liststa.setFace(1);

  v.sizeTexts();
  card_text::fitLines(app.layout, app.stage, v.updatetxt, update, theme::kSmallPt);
  v.INI(1, cardvar);
  app.overlays.BGDOWN(drag_->pressHandler());

  if (app.nowM == 2) {
    card_.visible = true;
    // The rest line, as the drag rule has it: the top bar may still be sliding in.
    ui::Props to;
    to.y = app.layout.restLine();
    app.tween.to(card_, 60, to, ui::Ease::QuintOut);
  }
}

void Cards::CARDout() {
  app.stage.removeReleaseListener(this);
  if (!card_.visible) return;
  app.tween.kill(card_);
  ui::Props to;
  to.y = app.layout.restLine() + app.H;
  // The panel stays visible until it has left the screen. CARDcreate() may run sooner; it starts
  // its own slide on the same node.
  app.tween.to(card_, 60, to, ui::Ease::QuintOut, 0, [this] { card_.visible = false; });
}

void Cards::CARDdown(ui::PointerEvent& event) { drag_->press(event); }

void Cards::CARDresize() {
  if (app.nowM == 2 && card_.visible) drag_->settle();
}

void Cards::toggleList() { slideList(!listOpen_); }

void Cards::slideList(bool open) {
  CardView& v = *view_;
  // Set at the start of the slide, so a tap during it turns the list round.
  listOpen_ = open;
  v.liststa.setFace(open ? 2 : 1);
  ui::Props to;
  to.y = open ? CardView::kListY : CardView::kListY - v.listHeight();
  app.tween.to(v.cardlistplace, 30, to, ui::Ease::QuintOut);
}

void Cards::CARDListSelectDown(CardListRow& row) {
  app.overlays.Vibrate(0);
  cardlistobj = &row;
  row.l.alpha = 0.1f;
  app.stage.addReleaseListener(this, [this](ui::PointerEvent&) { CARDListSelectUp(); });
}

void Cards::CARDListSelectUp() {
  // Listener and row are cleared before anything else, so a second call, or one through the
  // operation of the same name without a press, finds no row and stops.
  app.stage.removeReleaseListener(this);
  CardListRow* row = cardlistobj;
  cardlistobj = nullptr;
  if (!row) return;
  app.overlays.Vibrate(1);
  row->l.alpha = 0;
  slideList(false);
  if (row->addRow) {
    app.call("callqr");
    return;
  }
  nowsecard = row->index;
  // The new card opens on its last page. INI(2) takes its pages from the blocks already loaded, so
  // no request is needed.
  nowon = -1;
  view_->INI(2, "");
  view_->headTap();
}

void Cards::CARDDEL(const std::string& id) {
  carddelto = id;
  // Without a reply the card is still linked: the screen stays as it is and says so.
  app.link.postCore(
      kRemoveCardMode, {{"val", id}}, [this](const wire::Form& reply) { carddelcomplete(reply); },
      [this](int) { app.overlays.DIALOG_NOTSAVED(); });
}

void Cards::carddelcomplete(const wire::Form& reply) {
  app.overlays.Vibrate(2);
  // The server names the removed card only when it removed it; a refusal changes nothing.
  const bool removed = !carddelto.empty() && reply["removed"] == carddelto;
  const RemovedText& t = (removed ? kRemoved : kNotRemoved)[app.LANG == 1 ? 1 : 0];
  app.overlays.DIALOG_SHOW(t.title, t.before + carddelto + t.after, t.close);
  if (!removed) return;
  app.menu.backfunc = 1;
  const int next = indexOf(reply["ret"]);
  if (next >= 0) {
    app.menu.backfuncpara = std::to_string(next);
  } else {
    // No card left to show (or no index): the dashboard is the screen reopened.
    app.menu.backfuncpara.clear();
    app.nowM = 1;
  }
  app.call("UPDATEMENU");
}

}  // namespace kelo
