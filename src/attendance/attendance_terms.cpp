// termbar: a term's texts, its progress target and its stacked bar.
#include "attendance/attendance_terms.h"

#include <charconv>

#include "shell/chrome_art.h"
#include "shell/text_art.h"

namespace kelo {
namespace {

// The academic year in the common era; the text as it is when it is no number.
std::string commonEra(const std::string& yearBe) {
  int year = 0;
  const auto [ptr, ec] = std::from_chars(yearBe.data(), yearBe.data() + yearBe.size(), year);
  if (ec != std::errc() || ptr != yearBe.data() + yearBe.size()) return yearBe;
  return std::to_string(year - 543);
}

}  // namespace

void termbar::fill(const attendance::Term& term, int lang) {
  art::setText(t1, "Semester " + term.number + "/" + commonEra(term.year));
  art::setText(t2, "ภาคเรียน " + term.number + " ปีการศึกษา " + term.year);
  t1.visible = lang != 1;
  t2.visible = lang == 1;
  art::showLanguage(*this, lang);
  leftx = attendance::progressTarget(term.days);
  leftbar.x = attendance::kTermBarStart;

  barplace.removeChildren();
  const attendance::TermBar bar = attendance::termBar(term);
  float x = 0;
  for (const attendance::Segment& s : bar.segments) {
    timebar& seg = barplace.make<timebar>(barHeight_);
    seg.setFace(attendance_art::categoryFace(s.category));
    seg.x = x;
    seg.scaleX = bar.length * static_cast<float>(s.share);
    x += seg.scaleX;
  }
}

}  // namespace kelo
