// HabitSearchPanel: its buttons, the category strip, the date-time and the habits it hands
// over.
#include "habits/habit_search_panel.h"

#include <algorithm>

#include "habits/give_entries.h"
#include "habits/give_habit_art.h"
#include "habits/give_habit_popup.h"
#include "habits/habit_view.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/local_date.h"
#include "shell/overlays.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "wire/number_format.h"

namespace kelo {
namespace {

constexpr float kListTop = -120;
constexpr float kListBottom = 560;
constexpr float kStripY = -405;
constexpr float kTile = 120;
constexpr float kTileW = 248;
constexpr float kMarked = 0.4f;  // the chosen tile's mark
// The tiles' names, English and Thai: every category, then categories 1 to 8.
constexpr const char* kCategoryNames[HabitSearchPanel::ALLH + 1][2] = {
    {"All", "ทั้งหมด"},          {"On time", "ตรงเวลา"},  {"Dress", "แต่งกาย"},
    {"Conduct", "ความประพฤติ"}, {"Duties", "หน้าที่"},      {"Helping", "ช่วยเหลือ"},
    {"Activities", "กิจกรรม"},  {"Learning", "การเรียน"}, {"Honesty", "ซื่อสัตย์"}};
// The chosen date, and the farthest the time beside it may stand.
constexpr ui::Rect kDateBox{-464, -265, 300, 120};
constexpr ui::Rect kTimeBox{-154, -265, 160, 120};

// The device's local date-time now as a date-time text.
std::string localDateTime(const platform::Timers& timers, const platform::Device& device) {
  // Integer division truncates towards zero, so a time before 1970 has one more minute taken off
  // to round it down: at UTC, -1 ms gives 0 - 1 = -1, the last minute of the previous day.
  const std::int64_t minutes =
      timers.nowMs() / 60000 + static_cast<std::int64_t>(device.utcOffsetMinutes()) - (timers.nowMs() < 0 ? 1 : 0);
  // The second modulo keeps the minute of the day within 0 to 1439 for negative input: -1 becomes
  // 1439, and (-1 - 1439) / 1440 is then exactly day -1.
  const std::int64_t inDay = ((minutes % 1440) + 1440) % 1440;
  return isoDate(civilFromDays((minutes - inDay) / 1440)) + "-" + wire::ZeroPad(static_cast<int>(inDay / 60)) + "-" +
         wire::ZeroPad(static_cast<int>(inDay % 60));
}

}  // namespace

HabitSearchPanel::HabitSearchPanel(const HabitsServices& given, GiveHabitPopup& giveHabit)
    : SearchPanel(given, giveHabit, "popb"),
      d1(addNode("d1")),
      d2(addNode("d2")),
      hclip(addNode("hclip")),
      hplace(hclip.addNode("hplace")) {
  searchButton_ = 1;
  addButton_ = 3;
  for (int i = 1; i <= 3; ++i) addNode("c" + std::to_string(i));
  searchLock_ = &addNode("l1");
  addLock_ = &addNode("l2");
  RowStrip::Params p;
  p.horizontal = true;
  p.rest = -give_art::kHalfW + 16;
  p.across = kStripY;
  p.pitch = kTilePitch;
  p.inView = 3;
  tiles_ = std::make_unique<RowStrip>(services.state, services.stage, services.tween, hplace, p);
  tiles_->count = ALLH + 1;
  tiles_->onTap = [this](int index, ui::Node*) { Hup(index); };
  tiles_->onRelease = [this] { ClearBtn(); };
  for (int i = 1; i <= 3; ++i) armButton(i);
}

HabitSearchPanel::~HabitSearchPanel() = default;

void HabitSearchPanel::drawArtwork() {
  using namespace give_art;
  drawCommon(260, kListTop, kListBottom, {"No habit found", "ไม่พบข้อมูลพฤติกรรม"},
             {"Choose a category or search by name", "เลือกหมวดหรือค้นหาด้วยชื่อพฤติกรรม"});
  setRows(kPitch, 1, 4);
  const ui::Rect search{280, -545, 184, 120};
  give_art::drawButton(services.layout, services.stage, button(1), search, "Search", "ค้นหา");
  give_art::lockCover(services.layout, *searchLock_, search);
  hclip.setMask([] {
    auto m = std::make_unique<ui::Node>("m");
    m->addRect({-kHalfW, kStripY - 20, 2 * kHalfW, kTile + 40}, theme::kCard);
    return m;
  }());
  hplace.x = -kHalfW + 16;
  hplace.y = kStripY;
  d1.touchable = d2.touchable = false;
  give_art::ownText(services.layout, d1, kDateBox, theme::kBodyPt, theme::kText, ui::Align::Left, true);
  give_art::ownText(services.layout, d2, kTimeBox, theme::kBodyPt, theme::kText, ui::Align::Left, true);
  give_art::drawButton(services.layout, services.stage, button(2), {20, -265, 300, 120}, "Date-time", "วันและเวลา",
                       true);
  give_art::ownText(services.layout, fcount, {330, -265, 134, 120}, theme::kHeadingPt, theme::kPrimary,
                    ui::Align::Right, true);
  const ui::Rect add{-464, 580, 928, 120};
  give_art::drawButton(services.layout, services.stage, button(3), add, "Add habits", "เพิ่มพฤติกรรม");
  give_art::lockCover(services.layout, *addLock_, add);
  for (ui::Node* n : {searchLock_, addLock_}) moveToTop(*n);
}

void HabitSearchPanel::INI() {
  SearchPanel::INI();
  h_se.clear();
  category_ = 0;
  showH();
  if (!chosen_) DSET = now();
  showdate();
}

void HabitSearchPanel::followClock() { chosen_ = false; }

std::string HabitSearchPanel::now() const { return localDateTime(services.platform.timers, services.platform.device); }

std::string HabitSearchPanel::searchValue() const {
  // Text "late" with category 3 gives "late|3"; with no category the bar stays and nothing follows
  // it.
  return text() + "|" + (category_ > 0 ? std::to_string(category_) : std::string());
}

void HabitSearchPanel::act(int number) {
  switch (number) {
    case 1:
      keydo();
      break;
    case 2:
      openDateTime();
      break;
    case 3:
      // SubmitDo shows this cover as its first step, so a second press cannot add the same habits
      // again.
      if (!addLock_->visible) SubmitDo();
      break;
    default:
      break;
  }
}

void HabitSearchPanel::openDateTime() {
  Overlays& o = services.overlays;
  o.DIALOG_FUNC = "0→POPCALSE";
  o.popcalmode = 0;
  const bool th = services.state.LANG == 1;
  // Nothing later than this minute may be chosen, however long the picker has been open.
  const std::string latest = now();
  if (!chosen_) {
    DSET = latest;
    showdate();
  }
  o.DIALOG_DATETIME("DT", "", th ? "เลือกวัน" : "Select", th ? "ปิด" : "Cancel", "", latest, DSET);
}

void HabitSearchPanel::calse(const std::string& value) {
  const std::string dt = give::dateTimeOf(value);
  if (dt.empty()) return;
  DSET = dt;
  chosen_ = true;
  showdate();
}

void HabitSearchPanel::showdate() {
  const float minPt = services.layout.pt(theme::kMinPt);
  const float size = services.layout.pt(theme::kBodyPt);
  art::restyle(d1, kDateBox, size);
  art::fitText(d1, services.stage, give::shownDate(DSET, services.state.YEARTHAI == 1, false), size, minPt);
  // The time follows the date, however wide the date is drawn on this device.
  float dateW = 0;
  for (const ui::Drawable& d : d1.content) {
    if (const auto* t = std::get_if<ui::Text>(&d)) dateW = services.stage.textWidth(*t);
  }
  const float x = std::min(kDateBox.x + dateW + 24, kTimeBox.x);
  art::restyle(d2, {x, kTimeBox.y, kTimeBox.x + kTimeBox.w - x, kTimeBox.h}, size);
  art::fitText(d2, services.stage, give::shownTime(DSET), size, minPt);
}

void HabitSearchPanel::showH() {
  hplace.removeChildren();
  tiles_->reset();
  const float minPt = services.layout.pt(theme::kMinPt), pt = services.layout.pt(theme::kSmallPt);
  // Tile 0 is every category; tile i (from 1) category i.
  for (int i = 0; i <= ALLH; ++i) {
    auto& tile = hplace.make<HabitPiece>("h" + std::to_string(i), "habitsetopic");
    tile.x = kTilePitch * static_cast<float>(i);
    ui::Node& inner = tile.addNode("inside");
    inner.addRect({0, 0, kTileW, kTile}, theme::kCard, theme::kCornerRadius);
    ui::Node& mark = inner.addNode("se");
    mark.addRect({0, 0, kTileW, kTile}, theme::kPrimary, theme::kCornerRadius);
    mark.alpha = i == category_ ? kMarked : 0;
    const float markSize = kTile * 0.4f, textX = i == 0 ? 10 : markSize + 18;
    if (i > 0) {
      ui::Node& icon = inner.addNode("icon");
      icon.x = 10 + markSize / 2;
      icon.y = kTile / 2;
      give_art::categoryMark(icon, i, markSize, std::max(markSize * 0.5f, services.layout.pt(theme::kSmallPt)));
      icon.touchable = false;
    }
    const char* const* name = kCategoryNames[i];
    ui::Node& label = give_art::label(services.layout, inner, "name", {textX, 0, kTileW - textX - 8, kTile},
                                      theme::kSmallPt, theme::kText, i == 0 ? ui::Align::Center : ui::Align::Left);
    art::fitText(label, services.stage, name[services.state.LANG == 1 ? 1 : 0], pt, minPt);
    ui::Node& l = inner.addNode("l");
    l.addRect({0, 0, kTileW, kTile}, theme::kHighlight, theme::kCornerRadius);
    l.alpha = 0;
    for (ui::Node* n : {&inner, &mark, &l}) n->touchable = false;
    ui::Node& area = tile.addNode("darea");
    // At least a finger high, centred on the tile.
    const float press = std::max(kTile, services.layout.minTarget());
    area.addRect({0, kTile / 2 - press / 2, kTileW, press}, ui::Color::rgb(0xFFFFFF, 0));
    area.onPress = [this, i](ui::PointerEvent& e) { Hdown(e, i); };
  }
}

void HabitSearchPanel::Hdown(ui::PointerEvent& event, int index) {
  services.overlays.Vibrate(0);
  ClearBtn();
  if (ui::Node* l = hplace.find("h" + std::to_string(index) + "/inside/l")) l->alpha = 0.2f;
  h_se = index > 0 ? std::to_string(index - 1) : std::string();
  tiles_->press(event, index, nullptr);
}

void HabitSearchPanel::Hup(int index) {
  services.overlays.Vibrate(1);
  for (int i = 0; i <= ALLH; ++i) {
    if (ui::Node* se = hplace.find("h" + std::to_string(i) + "/inside/se")) se->alpha = i == index ? kMarked : 0;
  }
  category_ = index;
  if (!searching_) searchonline();
}

bool HabitSearchPanel::boxbuild(std::string_view ret) {
  using namespace give_art;
  const std::vector<give::HabitChoice> choices = give::habitChoices(ret);
  const float minPt = services.layout.pt(theme::kMinPt);
  for (size_t i = 0; i < choices.size(); ++i) {
    const give::HabitChoice& h = choices[i];
    auto& row = boxplace.make<HabitPiece>("row" + std::to_string(i), "habitselectbox");
    row.x = -kHalfW + 16;
    row.y = kPitch * static_cast<float>(i);
    row.addRect({0, 0, kRowW, kRowH}, theme::kCard, theme::kCornerRadius);
    const ui::Rect banner{12, 10, 560, 74};
    ui::Node& b = bannerHolder(row, "imgplace", banner);
    services.images.show(b, PictureKind::HabitBanner, h.category, banner.w, banner.h, LoadStyle::Quiet);
    art::fitText(give_art::label(services.layout, row, "t1", {12, 84, kRowW - 180, 56}, theme::kSmallPt, theme::kText),
                 services.stage, h.code + ") " + h.name, services.layout.pt(theme::kSmallPt), minPt);
    art::fitText(give_art::label(services.layout, row, "t2", {590, 10, 180, 74}, theme::kHeadingPt,
                                 h.category >= "5" ? theme::kGood : theme::kBad, ui::Align::Center, true),
                 services.stage, give::shownPoints(h.points), services.layout.pt(theme::kHeadingPt), minPt);
    tick(row, kRowW - 70, kRowH / 2);
    rowPress(services.layout, row, {0, 0, kRowW, kRowH});
    const int index = static_cast<int>(i);
    row.child("cdarea")->onPress = [this, index](ui::PointerEvent& e) { Boxdown(e, index); };
  }
  return !choices.empty();
}

// Reads the choices again from `val` and matches them to the rows by position. With nothing ticked
// the list stays unchanged, but the popup is still redrawn and the panel still goes back.
void HabitSearchPanel::SubmitDo() {
  added_ = true;
  addLock_->visible = true;
  const std::vector<give::HabitChoice> choices = give::habitChoices(val);
  const std::vector<ui::Node*> all = rows();
  for (size_t i = 0; i < all.size() && i < choices.size(); ++i) {
    if (!ticked(*all[i])) continue;
    const give::HabitChoice& h = choices[i];
    give::addHabit(give.HList, {h.id, h.category, h.code + ") " + h.name, DSET});
  }
  give.showt();
  give.showH();
  give.backbtndo();
}

}  // namespace kelo
