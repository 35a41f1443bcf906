// timeheader: filling a category box and its open height.
#include "attendance/attendance_boxes.h"

#include "shell/chrome_art.h"
#include "shell/text_art.h"

namespace kelo {
namespace {

// Fills a category box with its lines and leaves it closed, with the inner parts already sized for
// opening. The node is reusable: fill replaces the old lines and resets the count, the button and
// the highlight. openHeight depends on ic, so it is right only after the lines are made.
constexpr float kPad = 15;  // above the first line and below the last

}  // namespace

void timeheader::fill(int cat, const std::vector<attendance::BoxLine>& lines, int count, const std::string& share,
                      int lang) {
  category = cat;
  setFace(attendance_art::categoryFace(cat));
  art::showLanguage(*this, lang);
  art::setText(t1, std::to_string(count));
  art::setText(*t2.child("txt"), share);
  bg1.removeChildren();
  ic = 0;
  const float pitch = sizes_.linePitch();
  for (const attendance::BoxLine& line : lines) {
    TimeListTxt& row = bg1.make<TimeListTxt>(sizes_, 2 * kHalfWidth - 60);
    row.y = kPad + pitch * static_cast<float>(ic);
    // The first line needs no separator above it.
    row.bg2.visible = ic > 0;
    art::setText(row.tdate, line.date);
    art::setText(row.ttime, line.ttime);
    row.ttimeadd.visible = line.showAdd;
    art::setText(*row.ttimeadd.child("txt"), line.ttimeadd);
    ++ic;
  }
  const float h = openHeight();
  // The background is drawn 1 unit high, so its scale is its height.
  bg.scaleY = h;
  bg2.y = h;
  open = false;
  btn.setFace(1);
  maskbox.visible = false;
  restLight();
}

// Three lines at a pitch of 49 give 30 + 147 = 177.
float timeheader::openHeight() const { return 2 * kPad + sizes_.linePitch() * static_cast<float>(ic); }

void timeheader::pressLight() { l.setFace(2); }

void timeheader::restLight() { l.setFace(1); }

}  // namespace kelo
