// habitbox: a record row filled from a habit record's fields, and its pictures.
#include "habits/habit_box.h"

#include "habits/habit_reply.h"
#include "habits/row_delete_action.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "server/images.h"
#include "shell/layout.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {

habitbox::habitbox(ui::Tweener& tweener, const Layout& shellLayout, ui::Stage& appStage, Images& pictures,
                   platform::Timers& appTimers)
    : ui::Node("habitbox"),
      tween(tweener),
      layout(shellLayout),
      stage_(appStage),
      images(pictures),
      timers(appTimers),
      darea(addNode("darea")),
      addon(make<RowDeleteAction>(tweener, std::max(kHeight, shellLayout.minTarget()))),
      dt(addNode("dt")),
      imgplace(addNode("imgplace")),
      pf(addNode("pf")),
      t(addNode("t")) {
  drawArtwork();
}

void habitbox::showRecord(const std::vector<std::string>& fields, bool teacherView) {
  using namespace habit_reply;
  tran = fieldAt(fields, kTran);
  habitid = number(fieldAt(fields, kHabitId));
  // Server texts fit their line: shrunk within the type scale, then cut with an ellipsis.
  const float minPt = layout.pt(theme::kMinPt);
  dt.x = teacherView ? kPhotoTextX : 16;
  dt.y = 6;
  t.x = teacherView ? kPhotoTextX : kIconTextX;
  t.y = kDateH + 4;
  if (ui::Node* date = dt.child("t")) {
    std::get<ui::Text>(date->content.front()).box.w = kWidth - dt.x - 14;
    // The giver's rows name the student before the date, where the server sends the name.
    const std::string& student = fieldAt(fields, kStudentName);
    const std::string line = !teacherView     ? fieldAt(fields, kDate) + " " + fieldAt(fields, kTime)
                             : student.empty() ? fieldAt(fields, kDate)
                                               : student + " · " + fieldAt(fields, kDate);
    art::fitText(*date, stage_, line, minPt, minPt);
  }
  ui::Text& run = std::get<ui::Text>(t.content.front());
  run.box.w = kWidth - t.x - 14;
  if (const float line = layout.pt(theme::kBodyPt) * kLineSpacing; bodyFits()) {
    // Two lines at body size under a date line of the smallest type.
    const float dateLine = minPt * kLineSpacing;
    if (ui::Node* date = dt.child("t")) std::get<ui::Text>(date->content.front()).box.h = dateLine;
    t.y = dt.y + dateLine;
    run.box.h = 2 * line;
    run.body = true;
    // Fitted on one line of the two lines' width (less what word breaks may waste), then wrapped.
    const float lineW = run.box.w;
    run.box.w = 2 * lineW * kWrapSlack;
    art::fitText(t, stage_, fieldAt(fields, kText), layout.pt(theme::kBodyPt), minPt);
    run.box.w = lineW;
    run.wrap = true;
    imgplace.y = t.y + (run.box.h - kIconBox.h) / 2;
  } else {
    art::fitText(t, stage_, fieldAt(fields, kText), layout.pt(theme::kSmallPt), minPt);
  }
  imgplace.visible = !teacherView;
  pf.visible = teacherView;
  if (teacherView) {
    PFLoad(fieldAt(fields, kStudent));
  } else {
    ShowIcon(fieldAt(fields, kCategory));
  }
}

bool habitbox::bodyFits() const {
  const float lines = (layout.pt(theme::kMinPt) + 2 * layout.pt(theme::kBodyPt)) * kLineSpacing;
  return 6 + lines + 6 <= kHeight;
}

void habitbox::ShowIcon(const std::string& category) {
  images.show(imgplace, PictureKind::HabitIcon, category, kIconBox.w, kIconBox.h, LoadStyle::Quiet);
}

void habitbox::PFLoad(const std::string& studentId) {
  if (!pf.child("imgplace")) drawPhotoHolder();
  ui::Node* box = pf.child("imgplace");
  images.show(*box, PictureKind::StudentPhoto, studentId, kStudentRowPhotoBox.w, kStudentRowPhotoBox.h,
              LoadStyle::Indicator, pf.child("loadshow"));
}

}  // namespace kelo
