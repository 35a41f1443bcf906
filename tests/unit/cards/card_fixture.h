// The card screen on the fake platform at scale 1, with scripted replies for the card modes.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "cards/card_box.h"
#include "cards/card_box_in.h"
#include "cards/card_graph.h"
#include "cards/card_list_row.h"
#include "cards/card_select.h"
#include "cards/card_view.h"
#include "cards/cards.h"
#include "server/caches.h"
#include "shell/app_state.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/form.h"
#include "wire/split.h"

namespace kelo::test {

// Card records: three values of field 0, the id, the amount, the type.
inline const std::string kSuda = "Miss Suda Rakdee¯Kelo School¯M.3/2-15|512|1234.5|2";
inline const std::string kChai = "Mr Chai Dee Jaidee¯Teacher¯|T00123|1000|3";
inline const std::string kUser = "Mrs Malee Sukjai¯¯|G77|0|5";

// A page: header values, then day items, all joined as the server joins them.
inline std::string page(const std::string& header, const std::vector<std::string>& days) {
  std::string p = header;
  for (const std::string& d : days) p += "|" + d;
  return p;
}
inline const std::string kNovember = page("November 2026,Canteen spending,45,900,300,20 days",
                                          {"1,Mon,2 items,0,-60,10:05,3,Rice,40,11:00,4,Milk,20",
                                           "3,Wed,1 items,300,-120,09:40,5,Noodles,120", "--,Top-up,,300,0"});
inline const std::string kDecember =
    page("December 2026,Canteen spending,30,60,0,2 days",
         {"2,Wed,1 items,0,-30,10:00,3,Toast,0", "9,Wed,1 items,0,-30.5,10:00,3,Tea,12.5"});

class CardFixture : public ::testing::Test {
 protected:
  explicit CardFixture(DeviceProfile profile = {}) : h(profile) {
    AppState& a = h.state();
    a.UID = "TEST-DEVICE-0001";
    restOnMainScreens(*h.app, static_cast<float>(profile.width), static_cast<float>(profile.height), 2);
    a.MList = {"1", "2", "4", "5"};
    h.fake.biometrics.available = false;
    h.fake.http.responder = [this](const HttpRequest& r) -> std::optional<platform::HttpResult> {
      const std::string mode = r.field("mode");
      wire::Fields reply;
      if (mode == "2") {
        reply = {{"cardlist", wire::join(list, "¦")}, {"cardvar", wire::join(blocks, "█")}};
      } else if (replies.count(mode)) {
        reply = replies[mode];
      } else {
        return std::nullopt;
      }
      return platform::HttpResult{200, wire::encodeForm(reply), {}};
    };
  }

  // The reply of mode 2: header elements (selected index, update text) and cards with their pages.
  void serve(const std::string& selected, const std::vector<std::pair<std::string, std::vector<std::string>>>& cards) {
    list = {selected, "Updated today 10:15"};
    blocks.clear();
    for (const auto& [record, pages] : cards) {
      list.push_back(record);
      blocks.push_back(wire::join(pages, "¦"));
    }
  }
  // Opens the card screen and lets it come to rest.
  void open() {
    h.state().nowM = 2;
    h.kelo->cards.CARDINI();
    h.deliver();
    const std::string cache = h.caches().cachePath("card");
    if (h.fake.files.exists(cache)) h.fake.files.setModifiedMs(cache, h.fake.timers.nowMs());
    h.frames(61);
  }

  Cards& cards() { return h.kelo->cards; }
  CardView& view() { return h.kelo->cards.view(); }
  std::vector<CardListRow*> rows() {
    std::vector<CardListRow*> out;
    for (const auto& c : view().cardlistplace.children()) {
      if (auto* r = dynamic_cast<CardListRow*>(c.get())) out.push_back(r);
    }
    return out;
  }
  cardgraph& shownPage() { return *view().pages()[static_cast<std::size_t>(cards().nowon)]; }
  int currentDot() {
    int current = -1;
    const auto& dots = view().dotplace.children();
    for (std::size_t i = 0; i < dots.size(); ++i) {
      if (dots[i]->face() == 2) current = static_cast<int>(i);
    }
    return current;
  }
  // Swipes the page strip by dx stage pixels from the shown page and lets it settle.
  void swipePages(float dx) {
    const ui::Point p = h.centre(shownPage().darea);
    h.press(p.x, p.y);
    for (int i = 1; i <= 4; ++i) h.move(p.x + dx * i / 4, p.y);
    h.release(p.x + dx, p.y);
    h.frames(31);
  }
  std::size_t requests(int mode) const { return h.fake.http.withMode(mode).size(); }

  Harness h;
  std::vector<std::string> list, blocks;
  std::map<std::string, wire::Fields> replies;
};

}  // namespace kelo::test
