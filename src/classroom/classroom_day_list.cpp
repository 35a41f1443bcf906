// classlistbox: the day list's build for a chosen day and its badges.
#include "classroom/classroom_day_list.h"

#include <algorithm>

#include "classroom/classroom.h"
#include "classroom/classroom_register.h"
#include "classroom/classroom_row.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/layout.h"
#include "shell/local_date.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

namespace reg = classroom_register;

// Builds the list of students for one chosen day. INI takes its sizes from the screen's type,
// settles the day in the screen's CRinval, makes one crlistbox per student record under boxplace
// and ends with DisplaySta for the badges. Each row keeps its own day records, so DisplaySta can
// match them to CRinval again without the student list. rows_ points at children of boxplace, and
// listHeight follows from pitch_, header_ and rows_, so it describes a real list only once INI has
// run.
constexpr float kSpecPitch = 149;
constexpr float kSpecHeader = 123;
constexpr float kPhotoRowHeight = 163;  // the 155 tall photo and a margin
constexpr float kCap = 4;

}  // namespace

classlistbox::classlistbox(const ClassroomServices& given, Classroom& screen)
    : ui::Node("list"),
      darea(addNode("darea")),
      t1(classroom_art::text(*this, "t1", {}, 38, theme::kText, ui::Align::Left, ui::FontRole::Bold)),
      t2(classroom_art::text(*this, "t2", {}, 38, theme::kText, ui::Align::Left, ui::FontRole::Bold)),
      calbtn(addNode("calbtn")),
      bg(addNode("bg")),
      bglast(addNode("bglast")),
      boxplace(addNode("boxplace")),
      empty(addNode("empty")),
      services(given),
      screen_(screen) {
  bg.touchable = false;
  bglast.touchable = false;
  empty.touchable = false;
  empty.visible = false;
}

// An empty list still reserves one pitch for its message. With a pitch of 163 and a header of 123,
// no rows give 123 + 163 + 4 = 290 and three rows give 123 + 489 + 4 = 616.
float classlistbox::listHeight() const {
  return header_ + std::max<float>(pitch_ * static_cast<float>(rows_.size()), rows_.empty() ? pitch_ : 0) + kCap;
}

void classlistbox::INI(const std::string& studentList) {
  type_ = screen_.type();
  // The photo row height of 163 outweighs the 149, so the pitch grows only when the type's target
  // passes 163.
  pitch_ = std::max({kSpecPitch, kPhotoRowHeight, type_.target});
  header_ = std::max(kSpecHeader, type_.target + 8);
  boxplace.removeChildren();
  rows_.clear();

  // The default is written back to the screen, so DisplaySta works from the same day as the
  // header.
  if (screen_.CRinval.empty()) screen_.CRinval = isoDate(screen_.today());
  // A text with no space gives npos and substr keeps it whole; "2027-03-05 08:00" is cut to
  // "2027-03-05".
  const std::string day = screen_.CRinval.substr(0, screen_.CRinval.find(' '));
  const float w = kWidth;

  // Header: the date in the app's language and the calendar button at the right.
  const ui::Rect dateBox{-w / 2 + 32, 0, w - 64 - type_.target, header_};
  for (ui::Node* t : {&t1, &t2}) {
    if (auto* run = std::get_if<ui::Text>(&t->content[0])) {
      run->box = dateBox;
      run->size = type_.heading;
    }
  }
  art::setText(t1, reg::headerDate(day, services.state.MONTH));
  art::setText(t2, reg::headerDate(day, services.state.MONTHTH));
  t1.visible = services.state.LANG == 0;
  t2.visible = services.state.LANG == 1;
  classroom_art::drawCalendarButton(calbtn, type_.target);
  calbtn.x = w / 2 - 24 - type_.target / 2;
  calbtn.y = header_ / 2;
  calbtn.alpha = 0.8f;
  darea.clearContent();

  const std::vector<std::vector<std::string>> students = reg::students(studentList);
  const float minSize = services.layout.pt(theme::kMinPt);
  const auto fit = [&](ui::Node& text, const std::string& value, float size) {
    art::fitText(text, services.stage, value, size, minSize);
  };
  boxplace.y = header_;
  for (size_t i = 0; i < students.size(); ++i) {
    const std::vector<std::string>& s = students[i];
    crlistbox& row = boxplace.make<crlistbox>(services, w, pitch_, type_);
    row.name = classroom_art::numbered("row", static_cast<int>(i));
    row.y = pitch_ * static_cast<float>(i);
    row.record = s;
    row.PFLoad(reg::at(s, reg::kId));
    art::setText(row.t1, reg::at(s, reg::kNumber));
    // Names and ids of any length keep to their own boxes on one line.
    fit(row.t2, reg::at(s, reg::kId), type_.small);
    fit(row.t3, reg::at(s, reg::kFirstTh), type_.body);
    fit(row.t4, reg::at(s, reg::kLastTh), type_.body);
    fit(row.t5, reg::at(s, reg::kFirstEn) + " " + reg::at(s, reg::kLastEn), type_.small);
    // DisplaySta reads the day records from here, so this must be set before it runs.
    row.t = reg::at(s, reg::kDays);
    classroom_art::showLanguage(row.addon, services.state.LANG);
    rows_.push_back(&row);
  }

  // Background behind the rows and its end cap.
  const float rowsH = pitch_ * static_cast<float>(rows_.size());
  bg.clearContent();
  bg.addRect({-w / 2, header_, w, rowsH + kCap}, theme::kCard);
  bglast.clearContent();
  bglast.y = header_ + rowsH + kCap;
  bglast.addRect({-w / 2 + 24, -2, w - 48, 2}, theme::kDivider);
  // listHeight counts rows_, so this transparent area can be sized only after the loop has filled
  // them.
  darea.addRect({-w / 2, 0, w, listHeight()}, ui::Color::rgb(0xFFFFFF, 0));

  empty.removeChildren();
  empty.visible = rows_.empty();
  if (rows_.empty()) {
    classroom_art::bilingual(empty, "txt", "No students in this classroom yet", "ยังไม่มีนักเรียนในห้องเรียนนี้",
                             {-w / 2 + 32, header_, w - 64, pitch_}, type_.body, theme::kTextMuted, ui::Align::Center,
                             ui::FontRole::Regular);
    classroom_art::showLanguage(empty, services.state.LANG);
  }
  DisplaySta();
}

// A student with no record for the day gets status -1, which leaves the row without a mark. The
// header dates stay as they are; only INI changes them.
void classlistbox::DisplaySta() {
  const std::string day = reg::matchDay(screen_.CRinval, screen_.today());
  for (crlistbox* row : rows_) row->showStatus(reg::status(reg::dayRecord(row->t, day)));
}

}  // namespace kelo
