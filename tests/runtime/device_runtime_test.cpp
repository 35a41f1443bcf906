// DeviceRuntime: drawing only when something changed; the vendor id outlives the app data.
#include "device_runtime.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/platform.h"
#include "shell/app_shell.h"
#include "shell/local_date.h"
#include "spin.h"

namespace runtime {
namespace {

// Runs whole offscreen devices on temporary documents folders and checks what the runtime ties
// together: stage, app, system layer, clock, network, sensors and files. The tests act through the
// runtime's own parts, then read the draw count, the frame clock or what the app was told. Draw
// counts are compared with a value read just before the action, so a frame has to run first to
// settle the picture. An empty uid leaves the runtime to find its own vendor id, while a given one
// is used as it stands.
Options offscreen(const QString& docs, const std::string& uid = {}) {
  Options o;
  o.device = *findProfile("android-hd");
  o.offscreen = true;
  o.docs = docs.toStdString();
  o.uid = uid;
  return o;
}

TEST(DeviceRuntime, IdleFramesDrawNothingAndEventsRedraw) {
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreen(tmp.path(), "IDLE"));
  rt.frame();
  const auto first = rt.draws();
  EXPECT_EQ(first, 1u);
  for (int i = 0; i < 60; ++i) rt.frame();  // one second with nothing changing
  EXPECT_EQ(rt.draws(), first);

  // The event itself does nothing, yet the next frame draws: a delivery alone is enough to ask for
  // a redraw, whether or not the stage changed.
  rt.appThread().deliver([] {});  // any event to the app
  rt.frame();
  EXPECT_EQ(rt.draws(), first + 1);
  // This input goes straight to the stage, not through the app thread, and has to cause a redraw
  // as well.
  rt.stage().pointerDown(10, 10);
  rt.frame();
  EXPECT_EQ(rt.draws(), first + 2);
  for (int i = 0; i < 60; ++i) rt.frame();
  EXPECT_EQ(rt.draws(), first + 2);
}

TEST(DeviceRuntime, TheFrameClockStopsWhenNothingMovesAndAnEventStartsIt) {
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreen(tmp.path(), "CLOCK"));
  ui::Node& box = rt.stage().root().addNode("box");
  box.addRect({0, 0, 10, 10}, ui::Color::rgb(0));
  // Two ticks are needed: the new box gives the first one something to draw, and only a tick with
  // nothing left to do lets the clock stop.
  rt.tick();
  rt.tick();
  EXPECT_FALSE(rt.ticking()) << "nothing moves, nothing is drawn: no frame is due";

  ui::Props to;
  to.x = 100.0f;
  // The tween takes three frames: after ticks one and two the clock must still run, and the third
  // puts x at exactly 100.
  rt.appThread().deliver([&] { rt.stage().tweener().to(box, 3, to); });
  EXPECT_TRUE(rt.ticking()) << "an event wakes the clock";
  for (int i = 0; i < 2; ++i) {
    rt.tick();
    EXPECT_TRUE(rt.ticking()) << "frame " << i + 1 << " of the tween";
  }
  // Read before the third tick, so the one draw expected below belongs to the tween's last frame.
  // A clock that stopped without drawing it would leave the box short of its place on the screen.
  const auto drawn = rt.draws();
  rt.tick();
  EXPECT_EQ(box.x, 100.0f);
  EXPECT_EQ(rt.draws(), drawn + 1) << "the tween's last frame is drawn";
  EXPECT_FALSE(rt.ticking()) << "and then the clock stops";
}

TEST(DeviceRuntime, StageHasTheProfileSizeAndTheSystemLayerOnTop) {
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreen(tmp.path(), "SIZE"));
  EXPECT_EQ(rt.stage().width(), 720);
  EXPECT_EQ(rt.stage().height(), 1280);
  EXPECT_EQ(rt.stage().root().children().back()->name, "system");
  EXPECT_EQ(rt.snapshot().size(), QSize(720, 1280));
}

TEST(DeviceRuntime, TurningSwapsTheScreenAndTellsTheApp) {
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreen(tmp.path(), "TURN"));
  std::vector<platform::Orientation> heard;
  // This runs inside turn(), since heard is read straight after it with no frame between. A
  // listener may therefore lay itself out by the stage's size at once.
  rt.device().onOrientationChange([&](platform::Orientation o) {
    heard.push_back(o);
    EXPECT_EQ(rt.stage().width(), rt.device().screenWidth()) << "the stage is resized before the app hears of it";
  });
  rt.frame();
  const auto drawn = rt.draws();
  rt.device().turn();
  EXPECT_EQ(rt.device().screenWidth(), 1280);
  EXPECT_EQ(rt.stage().height(), 720);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], platform::Orientation::LandscapeLeft);
  rt.frame();
  EXPECT_EQ(rt.draws(), drawn + 1);
  EXPECT_EQ(rt.snapshot().size(), QSize(1280, 720));
  // The second turn goes back to portrait rather than on to another side, so two turns restore the
  // width of 720.
  rt.device().turn();
  EXPECT_EQ(heard.back(), platform::Orientation::Portrait);
  EXPECT_EQ(rt.stage().width(), 720);
}

TEST(DeviceRuntime, AStartInLandscapeTellsTheAppItsOrientation) {
  for (bool landscape : {false, true}) {
    QTemporaryDir tmp;
    Options o = offscreen(tmp.path(), "SIDE");
    o.landscape = landscape;
    DeviceRuntime rt(o);
    // No turn happens in this test, so ORI has to be right without a change of orientation to
    // report it.
    rt.app().start();
    EXPECT_EQ(rt.device().orientation(),
              landscape ? platform::Orientation::LandscapeLeft : platform::Orientation::Portrait);
    EXPECT_EQ(rt.app().ORI, static_cast<int>(rt.device().orientation())) << "landscape " << landscape;
  }
}

TEST(DeviceRuntime, TheAppAndThePickersReadOneClockInTheDevicesZone) {
  // The same wall time in zones on either side of UTC: the app sees the same day.
  struct Row {
    const char* zone;
    int offsetMinutes;
  };
  // 23:30 in New York is already 04:30 UTC on the 4th, while 23:30 in Bangkok is 16:30 UTC on the
  // 3rd. A day taken from UTC would pass the first row and fail the second.
  const Row rows[] = {{"Asia/Bangkok", 420}, {"America/New_York", -300}};
  for (const Row& r : rows) {
    QTemporaryDir tmp;
    Options o = offscreen(tmp.path(), "NOW");
    o.timeZone = r.zone;
    o.now = parseWallTime("2027-01-03T23:30");
    DeviceRuntime rt(o);
    const platform::Platform& p = rt.app().platform;
    EXPECT_EQ(p.device.utcOffsetMinutes(), r.offsetMinutes) << r.zone;
    EXPECT_EQ(kelo::isoDate(kelo::localToday(p.timers, p.device)), "2027-01-03") << r.zone;
    // A pick with no starting moment opens at the present one, which is read from the description
    // while the picker is open. Cancelling closes it, so the helper can be called again after the
    // clock has moved.
    auto pickerMoment = [&] {
      rt.system().pick({}, [](std::optional<platform::Moment>) {});
      const QJsonObject d = QJsonDocument::fromJson(QByteArray::fromStdString(rt.system().describeJson())).object();
      rt.system().cancel();
      return d["moment"].toString().toStdString();
    };
    EXPECT_EQ(pickerMoment(), "2027-01-03 23:30") << r.zone;

    // One hour from 23:30 crosses midnight, so the app's day and the picker's have to change
    // together.
    rt.deviceClock().shift(3600'000);
    EXPECT_EQ(kelo::isoDate(kelo::localToday(p.timers, p.device)), "2027-01-04") << r.zone;
    EXPECT_EQ(pickerMoment(), "2027-01-04 00:30") << r.zone;
  }
}

TEST(DeviceRuntime, TheNetworkGoesAndComesBackForReachabilityAndRequests) {
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreen(tmp.path(), "NET"));
  platform::Platform& p = rt.app().platform;
  // Nobody listens here: a request that goes out fails, but not for want of a network.
  const std::string closed = "http://127.0.0.1:9/App_Core.php";
  auto send = [&] {
    std::optional<platform::HttpResult> result;
    p.http.post(closed, {{"mode", "0"}}, [&](const platform::HttpResult& r) { result = r; });
    // The answer comes by callback, so the event loop has to run here before the error can be
    // read.
    EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
    return result.value_or(platform::HttpResult{}).error;
  };
  ASSERT_TRUE(p.reachability.reachable());
  rt.setNetwork(false);
  EXPECT_FALSE(p.reachability.reachable());
  EXPECT_EQ(send(), "offline: the network is unreachable");
  rt.setNetwork(true);
  EXPECT_TRUE(p.reachability.reachable());
  const std::string error = send();
  // Any error will do except the offline one: it shows that the request was really tried once the
  // network was back.
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("offline"), std::string::npos) << error;
}

TEST(DeviceRuntime, TiltReadingsReachTheApp) {
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreen(tmp.path(), "TILT"));
  std::vector<std::pair<double, double>> readings;
  rt.rotation().start([&](double pitch, double roll) { readings.emplace_back(pitch, roll); });
  rt.rotation().tilt(-5, 0);
  rt.rotation().tilt(0, 5);
  ASSERT_EQ(readings.size(), 2u);
  // Tilts are relative and add up: -5 of pitch from the first call is still there when the second
  // adds 5 of roll.
  EXPECT_EQ(readings[1], std::make_pair(-5.0, 5.0));
}

TEST(DeviceRuntime, VendorIdIsKeptBesideTheAppFolder) {
  QTemporaryDir tmp;
  std::string first;
  {
    DeviceRuntime rt(offscreen(tmp.path()));
    first = rt.uid();
    EXPECT_FALSE(first.empty());
    // Writing a file creates the KELO folder, so the removal below has something to remove.
    EXPECT_TRUE(rt.files().write("KELO/Caches/a.cache", "x"));
  }
  ASSERT_TRUE(QDir(tmp.path() + "/KELO").removeRecursively());  // the app's data removed
  // The first runtime has ended with its block, so the id can only come from what it left in the
  // documents folder outside KELO.
  DeviceRuntime again(offscreen(tmp.path()));
  EXPECT_EQ(again.uid(), first);
  // The stored id is still there, and the one given in the options wins over it.
  DeviceRuntime given(offscreen(tmp.path(), "GIVEN-ID"));
  EXPECT_EQ(given.uid(), "GIVEN-ID");
}

TEST(DeviceRuntime, TextsAreFittedWithTheFontsTheyAreDrawnWith) {
  QTemporaryDir tmp;
  DeviceRuntime rt(offscreen(tmp.path(), "FIT"));
  ui::Text probe;
  probe.text = "Somchai Jaidee-Prasertsuk";
  probe.size = 54;
  // Half the type size for each character: 25 * 54 / 2 = 675. The text is plain ASCII, so its size
  // in bytes is also its count of characters.
  const float estimate = static_cast<float>(probe.text.size()) * probe.size / 2;
  EXPECT_GT(rt.stage().textWidth(probe), 0);
  EXPECT_NE(rt.stage().textWidth(probe), estimate) << "the renderer measures, not the estimate";

  kelo::AppShell& app = rt.app();
  // Both names are set before the call, as PROFILESHOW fills the menu from the app's present
  // values.
  app.USERN = "somchai";
  app.DISPLAYNAME = "สมชาย ใจดีประเสริฐสุข วงศ์สวัสดิ์ ณ อยุธยา โรงเรียนเคโลวิทยาคม";
  app.call("PROFILESHOW");
  ui::Node* name = rt.stage().root().find("mainmenu/menuitem/info/txt1");
  ASSERT_NE(name, nullptr);
  const ui::Text& t = std::get<ui::Text>(name->content.front());
  // The width is measured with the size the text ended up with, so a name left too wide for its
  // box fails here.
  EXPECT_LE(rt.stage().textWidth(t), t.box.w);
}

}  // namespace
}  // namespace runtime
