// The dashboard on the fake platform at scale 1, with a scripted mode 1 reply.
#pragma once

#include <gtest/gtest.h>

#include "cards/card_select.h"
#include "dashboard/dash_box.h"
#include "dashboard/dash_box_main.h"
#include "dashboard/dashboard.h"
#include "server/caches.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/form.h"
#include "wire/split.h"

namespace kelo::test {

// Six values a card: caption, card user, type, three display values.
inline std::string cardList(const std::vector<std::vector<std::string>>& cards) {
  std::vector<std::string> values;
  for (const auto& c : cards) values.insert(values.end(), c.begin(), c.end());
  return wire::join(values, "¯");
}

inline const std::vector<std::string> kStudent = {"Lunch today 45 THB", "512",         "2",
                                                  "Miss Suda Rakdee",   "Kelo School", "M.3/2-15"};
inline const std::vector<std::string> kStaff = {"Staff room", "T00123", "3", "Mr Chai Dee", "Teacher", ""};

class DashFixture : public ::testing::Test {
 protected:
  explicit DashFixture(DeviceProfile profile = {}) : h(profile) {
    restOnMainScreens(*h.app, static_cast<float>(profile.width), static_cast<float>(profile.height));
    h.fake.http.responder = [this](const HttpRequest& r) -> std::optional<platform::HttpResult> {
      if (r.field("mode") != "1" || !answer) return std::nullopt;
      return platform::HttpResult{200, wire::encodeForm({{"dash", dash}, {"dashvar", dashvar}}), {}};
    };
  }

  // The reply: codes and records joined by "¦".
  void serve(const std::vector<std::string>& codes, const std::vector<std::string>& records) {
    dash = wire::join(codes, "¦");
    dashvar = wire::join(records, "¦");
  }
  // A wide tile 1001 with `cards` and small tiles 1, 3, 4, 6.
  void serveCards(const std::vector<std::vector<std::string>>& cards) {
    serve({"1001", "1", "3", "4", "6"}, {"x|My cards¯more|caption|Linked cards|" + cardList(cards), "Card list",
                                         "Today 07:42", "12 points", "M.3/2"});
  }
  // Opens the dashboard and lets it come to rest. The cache file counts as written now.
  void open() {
    h.kelo->dashboard.DASHINI();
    h.deliver();
    const std::string cache = h.caches().cachePath("dash");
    if (h.fake.files.exists(cache)) h.fake.files.setModifiedMs(cache, h.fake.timers.nowMs());
    h.frames(61);
  }

  Dashboard& board() { return h.kelo->dashboard; }
  dashboxmain& wide() {
    dashboxmain* t = board().mainTile();
    EXPECT_NE(t, nullptr);
    return *t;
  }
  std::vector<dashbox*> smallTiles() {
    std::vector<dashbox*> out;
    for (const auto& c : board().holder.children()) {
      if (auto* t = dynamic_cast<dashbox*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Swipes the carousel from its centre by dx pixels and lets it settle.
  void swipe(float dx) {
    ui::Node& card = wide().slots()[static_cast<size_t>(wide().nowon)]->inside.darea;
    const ui::Point p = h.centre(card);
    h.press(p.x, p.y);
    for (int i = 1; i <= 4; ++i) h.move(p.x + dx * i / 4, p.y);
    h.release(p.x + dx, p.y);
  }
  size_t modeOneRequests() const { return h.fake.http.withMode(1).size(); }

  Harness h;
  std::string dash, dashvar;
  bool answer = true;
};

}  // namespace kelo::test
