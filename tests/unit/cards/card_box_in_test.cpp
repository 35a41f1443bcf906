// An item line: its cost mark, and its two texts kept apart at every size.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/card_box_in.h"
#include "shell/text_art.h"
#include "support/harness.h"

namespace kelo {
namespace {

TEST(CardBoxIn, CostMarkShowsItsTextOnlyOnTheCostFace) {
  test::Harness h;
  cardboxin& line = h.at("card").make<cardboxin>(h.images());
  ASSERT_NE(line.find("cost/txt"), nullptr);
  EXPECT_EQ(line.cost.face(), 1);
  EXPECT_FALSE(line.find("cost/txt")->visible);
  line.cost.setFace(2);
  EXPECT_TRUE(line.find("cost/txt")->visible);
  line.cost.setFace(1);
  EXPECT_FALSE(line.find("cost/txt")->visible);
  EXPECT_NEAR(line.height(), cardboxin::kHeight, 1);
}

// Two rows where both fit the line; else one row, the time at its right end, the name cut
// before it. Either way the texts stay apart, inside the line and at their fitted sizes.
TEST(CardBoxIn, NameAndTimeNeverOverlap) {
  struct Case {
    float nameSize, timeSize;
    bool stacked;
  };
  for (const Case c : {Case{34, 28, true}, Case{46, 36, false}, Case{60, 44, false}}) {
    SCOPED_TRACE(c.nameSize);
    test::Harness h;
    cardboxin& line = h.at("card").make<cardboxin>(h.images());
    art::fitText(line.txt1, h.stage, "Mango sticky rice with coconut cream", c.nameSize, c.nameSize);
    art::fitText(line.txt2, h.stage, "10:42", c.timeSize, c.timeSize);
    line.arrangeTexts(h.stage);
    const ui::Text& name = std::get<ui::Text>(line.txt1.content.front());
    const ui::Text& time = std::get<ui::Text>(line.txt2.content.front());
    EXPECT_EQ(name.size, c.nameSize);
    EXPECT_EQ(time.size, c.timeSize);
    EXPECT_LE(std::max(name.box.y + name.box.h, time.box.y + time.box.h), cardboxin::kHeight);
    if (c.stacked) {
      EXPECT_LE(name.box.y + name.box.h, time.box.y);
    } else {
      EXPECT_NE(name.text.find("…"), std::string::npos) << name.text;
      EXPECT_LE(name.box.x + h.stage.textWidth(name), name.box.x + name.box.w + 0.5f);
      EXPECT_LE(name.box.x + name.box.w, time.box.x + time.box.w - h.stage.textWidth(time));
    }
  }
}

}  // namespace
}  // namespace kelo
