// termbar: one page of the attendance screen's term strip, with its progress bar and the
// stacked bar of the term's records (timebar segments).
#pragma once

#include <string_view>

#include "attendance/attendance_art.h"
#include "attendance/attendance_figures.h"
#include "platform/display/node.h"

namespace kelo {

// A segment of the stacked bar: a face per category; its width is its x scale.
class timebar : public ui::Node {
 public:
  explicit timebar(float height);
  std::string_view className() const override { return "timebar"; }
};

class termbar : public ui::Node {
 public:
  static constexpr float kWidth = 967;
  static constexpr float kPitch = 1019;  // pages with a gap of 52

  explicit termbar(const attendance_art::Sizes& sizes);
  // A page's height for these sizes.
  static float heightFor(const attendance_art::Sizes& sizes);
  std::string_view className() const override { return "termbar"; }

  ui::Node& t1;  // English
  ui::Node& t2;  // Thai
  ui::Node& leftbar;
  ui::Node& barplace;
  float leftx = attendance::kTermBarStart;

  // Texts, progress target and segments of `term`; the language's text shows.
  void fill(const attendance::Term& term, int lang);

 private:
  float barHeight_;
};

}  // namespace kelo
