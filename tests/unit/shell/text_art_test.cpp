// Text artwork: fitting a server text to its box by shrinking, then cutting with an ellipsis.
#include <gtest/gtest.h>

#include "shell/text_art.h"

namespace kelo {
namespace {

const ui::Text& run(const ui::Node& n) { return std::get<ui::Text>(n.content.front()); }

TEST(FitText, ShrinksWithinTheTypeScaleThenCutsWithAnEllipsis) {
  ui::Stage stage;  // estimates half the size a character
  ui::Node& n = stage.root().addNode("t");
  n.addText("", {0, 0, 400, 60}, 40, ui::Color::rgb(0));
  struct Case {
    const char* what;
    std::string text;
    float size;  // as fitted
    bool cut;    // ends with the ellipsis
  };
  const Case cases[] = {
      {"fits as it is", "Somchai", 40, false},                // 7 x 20 = 140
      {"fits once shrunk", std::string(25, 'a'), 31, false},  // 25 x 20 = 500 at 40
      {"too long even at the smallest", std::string(80, 'b'), 24, true},
      {"an empty text", "", 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    art::fitText(n, stage, c.text, 40, 24);
    EXPECT_FLOAT_EQ(run(n).size, c.size);
    EXPECT_LE(stage.textWidth(run(n)), 400);
    const std::string& shown = run(n).text;
    const bool cut = shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "\u2026") == 0;
    EXPECT_EQ(cut, c.cut) << shown;
    if (c.cut) {
      EXPECT_EQ(shown.substr(0, 5), c.text.substr(0, 5));
    } else {
      EXPECT_EQ(shown, c.text);
    }
  }
}

TEST(FitText, AThaiTextIsNeverCutBetweenALetterAndItsMark) {
  ui::Stage stage;
  ui::Node& n = stage.root().addNode("t");
  n.addText("", {0, 0, 200, 60}, 40, ui::Color::rgb(0));
  // Letters each with a mark above or below: a cut may fall only before a letter.
  std::string text;
  for (int i = 0; i < 40; ++i) text += i % 2 ? "\u0E01\u0E34" : "\u0E19\u0E38";
  art::fitText(n, stage, text, 40, 30);
  const std::string& shown = run(n).text;
  ASSERT_GT(shown.size(), 3u);
  const std::string kept = shown.substr(0, shown.size() - 3);
  EXPECT_EQ(kept.size() % 6, 0u) << "whole letter-and-mark pairs only";
  EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
  EXPECT_LE(stage.textWidth(run(n)), 200);
}

}  // namespace
}  // namespace kelo
