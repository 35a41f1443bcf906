// The account section of the drop-down menu: the server's texts fit their boxes.
#include <gtest/gtest.h>

#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/theme.h"
#include "support/harness.h"

namespace kelo {
namespace {

// Fills the account section with overlong names in both languages and checks that each text was
// shrunk, and the name cut short, to fit its box. The helper reads a node's first piece of
// content, which must exist and be a Text; PROFILESHOW has to run before each look, since it lays
// the texts out from the state.
const ui::Text& run(ui::Node& n) { return std::get<ui::Text>(n.content.front()); }

TEST(DropDownTexts, LongServerTextsFitTheirBoxes) {
  for (int lang : {0, 1}) {
    test::Harness h;
    h.start();
    AppState& app = h.state();
    app.LANG = lang;
    app.USERN = "a.very.long.username.from.the.school.directory";
    app.DISPLAYNAME = lang == 0 ? "Somchai Jaidee-Prasertsuk Wongsawat na Ayutthaya of the Kelo School"
                                : "สมชาย ใจดีประเสริฐสุข วงศ์สวัสดิ์ ณ อยุธยา โรงเรียนเคโลวิทยาคม";
    app.pfing = 123456;
    app.pfer = 7890123;
    h.ops().call("PROFILESHOW");
    const float minSize = h.layout().pt(theme::kMinPt);
    const std::pair<const char*, float> texts[] = {
        {"txt1", theme::kTitleSize}, {"txt2", theme::kBodySize}, {"txt3", theme::kSmallSize}};
    for (const auto& [name, designSize] : texts) {
      SCOPED_TRACE(std::string(name) + " lang " + std::to_string(lang));
      const ui::Text& t = run(h.at(std::string("mainmenu/menuitem/info/") + name));
      EXPECT_LE(h.stage.textWidth(t), t.box.w);
      // A text designed smaller than the minimum need only keep its design size, hence the lesser
      // of the two.
      EXPECT_GE(t.size, std::min(minSize, designSize)) << "never under the type scale";
      EXPECT_FALSE(t.text.empty());
    }
    const std::string& name = run(h.at("mainmenu/menuitem/info/txt1")).text;
    // The ellipsis takes three bytes in UTF-8.
    EXPECT_EQ(name.compare(name.size() - 3, 3, "\u2026"), 0) << name;
    // Nine bytes are "Somchai J" or three whole Thai characters.
    EXPECT_EQ(name.compare(0, 9, app.DISPLAYNAME, 0, 9), 0) << "it starts as the name does";

    // A short name afterwards shows whole, at the full size again.
    app.DISPLAYNAME = "Suda";
    h.ops().call("PROFILESHOW");
    // Fitting must start again from the design size, not from the shrunken one.
    EXPECT_EQ(run(h.at("mainmenu/menuitem/info/txt1")).text, "Suda");
    EXPECT_FLOAT_EQ(run(h.at("mainmenu/menuitem/info/txt1")).size, theme::kTitleSize);
  }
}

}  // namespace
}  // namespace kelo
