// An item line's cost mark.
#include <gtest/gtest.h>

#include "cards/card_box_in.h"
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

}  // namespace
}  // namespace kelo
