// The app at rest on the dashboard, drawn from a cached reply with a chosen number of cards:
// shared by the dashboard's build and frame benchmarks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/kelo_app.h"
#include "dashboard/dashboard.h"
#include "server/caches.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/split.h"

#ifdef KELO_BENCH_RENDERER
#include "qr_encoder.h"
#endif

namespace kelo::bench {

// A mode 1 reply: the wide card tile with `cards` cards (students, staff and user cards in
// turn) and seven small tiles.
inline std::string cachedReply(int cards = 2) {
  std::vector<std::string> values;
  for (int i = 0; i < cards; ++i) {
    const std::string n = std::to_string(i + 1);
    switch (i % 3) {
      case 0:
        values.insert(values.end(), {"Lunch today 45 THB", "5" + n, "2", "Miss Suda Rakdee " + n, "Kelo Wittaya School",
                                     "M.3/2-" + n});
        break;
      case 1:
        values.insert(values.end(), {"Staff room " + n, "T00" + n, "3", "Mr Chai Dee " + n, "Mathematics teacher", ""});
        break;
      default:
        values.insert(values.end(), {"Parent card", "G7000" + n, "4", "Somsri Jaidee " + n, "Parent", ""});
    }
  }
  const std::string codes = wire::join({"1001", "1", "2", "3", "4", "5", "6", "7"}, "¦");
  const std::string records =
      wire::join({"x|My cards|caption|" + std::to_string(cards) + " linked cards|" + wire::join(values, "¯"), "2 cards",
                  "Soon", "Arrived 07:42", "+12 points", "News", "M.3/2", "Calendar"},
                 "¦");
  return codes + "→" + records;
}

#ifdef KELO_BENCH_RENDERER
// QR encoding with libqrencode, as on the device.
using QrEncoderUsed = runtime::QrCodeEncoder;
#else
using QrEncoderUsed = test::FakeQrEncoder;
#endif

struct Board {
  explicit Board(int width = 1125, int height = 2436, int cards = 2) : ports(fake.portsWith(qr)) {
    stage.resize(static_cast<float>(width), static_cast<float>(height));
    app = std::make_unique<KeloApp>(ports, stage, test::Harness::testBuild());
    test::restOnMainScreens(app->shell, static_cast<float>(width), static_cast<float>(height), 1,
                            0);  // offline: the cache is drawn
    test::cacheReply(app->shell, "dash", cachedReply(cards));
    app->dashboard.DASHINI();
    settle();
  }
  void settle() {
    for (int i = 0; i < 61; ++i) {
      stage.frame();
      while (fake.events.drain() > 0) {
      }
    }
  }
  test::FakePlatform fake;
  QrEncoderUsed qr;
  platform::Platform ports;
  ui::Stage stage;
  std::unique_ptr<KeloApp> app;
};

}  // namespace kelo::bench
