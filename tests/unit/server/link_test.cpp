// Requests through the shared variable sets, reply decoding, and the time-out and offline cycle.
#include <gtest/gtest.h>

#include "server/caches.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/dialog_texts.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "support/harness.h"
#include "wire/form.h"

namespace kelo {
namespace {

using test::Harness;

// The two mlist entries are joined by U+00A2, the same separator the cached configuration uses
// further down. encodeForm does the escaping, so the handler decodes the text exactly as it is
// written here.
const std::string kAccountReply =
    wire::encodeForm({{"mlist", "1\u00A62"}, {"usern", "somchai"}, {"pf", "0"}, {"pb", "0"}});

// An app started online whose configuration reply has arrived (OFFLINE 0).
struct Online : ::testing::Test {
  // Requests are addressed by the order in which they were sent. Index 0 is the configuration
  // request only because start() sends it before anything else, so a new request ahead of it would
  // get this reply instead.
  Online() {
    h.start();
    h.fake.http.reply(0, kAccountReply);
    h.frames(60);  // the first screen fades and the dashboard opens
  }
  // Declared before app, whose initialiser calls h.state(). Members are built in declaration
  // order, so swapping the two would read a harness that does not exist yet.
  Harness h;
  AppState& app = h.state();
};

TEST_F(Online, CoreRequestsKeepEarlierFieldsOnTheSharedSet) {
  const test::HttpRequest& config = h.fake.http.requests[0];
  EXPECT_EQ(config.url, "http://school.test/App_Core.php");
  EXPECT_EQ(config.fields, (wire::Fields{{"mode", "0"}, {"uid", app.UID}, {"lang", "0"}}));

  // The first post sets val and the second passes none, yet the second still carries C-77. A field
  // stays on the core set until something overwrites it, while mode is replaced by each post: 0,
  // then 2001, then 7.
  h.link().postCore(2001, "C-77", nullptr);
  h.link().postCore(7, nullptr);
  const test::HttpRequest& later = h.fake.http.requests.back();
  EXPECT_EQ(later.field("mode"), "7");
  EXPECT_EQ(later.field("val"), "C-77");
  EXPECT_EQ(later.field("uid"), app.UID);
  EXPECT_EQ(later.field("lang"), "0");
}

TEST_F(Online, ASentRequestIsNotChangedByTheNextOne) {
  h.link().postCore(5001, "first", nullptr);
  // An index is kept rather than a reference, so the lookup after the second post does not depend
  // on the request list staying in place as it grows.
  const size_t first = h.fake.http.requests.size() - 1;
  h.link().postCore(5002, "second", nullptr);
  EXPECT_EQ(h.fake.http.requests[first].field("val"), "first");
  EXPECT_EQ(h.fake.http.requests[first].field("mode"), "5001");
}

TEST_F(Online, UploadAndRegistrationUseTheirOwnVariableSets) {
  // uid and lang are passed explicitly here because this set starts without them. The second
  // upload leaves them out and relies on what this one stored.
  h.link().postUpload(1, {{"uid", app.UID}, {"lang", "0"}}, "KELO/tmp/pic.png", nullptr);
  const test::HttpRequest& up = h.fake.http.requests.back();
  EXPECT_EQ(up.kind, test::HttpRequest::Kind::Upload);
  EXPECT_EQ(up.url, "http://school.test/App_Upload.php");
  EXPECT_EQ(up.fileField, Link::kUploadField);
  EXPECT_EQ(up.filePath, "KELO/tmp/pic.png");
  EXPECT_EQ(up.field("mode"), "1");
  EXPECT_EQ(up.field("val"), "");  // the core set's fields stay on the core set

  h.link().postUpload(2, "KELO/tmp/pb.png", nullptr);
  EXPECT_EQ(h.fake.http.requests.back().field("uid"), app.UID);  // sticky on the upload set

  // The whole field list is compared, not single fields. A mode, uid or lang leaking over from the
  // core or upload set would therefore fail the test.
  h.link().postReg({{"UID", "x"}}, nullptr);
  const test::HttpRequest& reg = h.fake.http.requests.back();
  EXPECT_EQ(reg.url, "http://school.test/APP_Reg.php");
  EXPECT_EQ(reg.fields, (wire::Fields{{"UID", "x"}}));
}

TEST_F(Online, OnlyADecodableReplyRunsTheHandler) {
  // When fail is true, status and body are not used. handled stands for two effects that go
  // together: the handler runs once and OFFLINE drops to 0.
  struct Case {
    const char* what;
    int status;
    std::string body;
    bool fail;
    bool handled;
  };
  // The HTTP error row has a body that would decode as a form, so it shows that the status alone
  // is enough to keep the handler from running.
  const Case cases[] = {
      {"form", 200, "ret=1&name=a%20b", false, true},
      {"connection failed", 0, "", true, false},
      {"HTTP error", 500, "ret=1", false, false},
      {"empty body", 200, "", false, false},
      {"not a form", 200, "<html>oops</html>", false, false},
  };
  for (const Case& c : cases) {
    // Set again for each case, so that a 0 afterwards can come only from this reply and a 1 shows
    // that a failure leaves the offline state alone.
    app.OFFLINE = 1;
    int runs = 0;
    // Starts as a value no reply supplies. Finding it empty later proves that looking up an absent
    // key gave an empty string, not that the handler was skipped.
    std::string missing = "unset";
    h.link().postCore(1, [&](const wire::Form& reply) {
      ++runs;
      missing = reply["nothere"];
    });
    const size_t i = h.fake.http.requests.size() - 1;
    if (c.fail) {
      h.fake.http.fail(i);
    } else {
      h.fake.http.reply(i, c.body, c.status);
    }
    EXPECT_EQ(runs, c.handled ? 1 : 0) << c.what;
    EXPECT_EQ(app.OFFLINE, c.handled ? 0 : 1) << c.what;
    if (c.handled) {
      EXPECT_EQ(missing, "") << c.what;
    }
  }
}

TEST_F(Online, AFailedRequestClosesItsProgressDialogAndSaysSo) {
  using Kind = test::FakeDialogs::Shown::Kind;
  struct Case {
    const char* what;
    int status;  // 0: the connection failed
    std::string body;
    int lang;
    std::string message;
  };
  // The expected messages come from the dialog table, so rewording them there does not break this
  // test. The title and button label below are literals and would need changing here too.
  const std::string en = std::string(dialogText(DialogUse::RequestFailed, 0).message);
  const std::string th = std::string(dialogText(DialogUse::RequestFailed, 1).message);
  // The status suffix appears only when the server answered with an error status. A lost
  // connection has no status to show, and a 200 reply that does not decode gets the plain message,
  // so th stands alone in the last row.
  const Case cases[] = {
      {"connection failed", 0, "", 0, en},
      {"form too large, with a refusal in the body", 413, "ret=-1&dash=-1", 0, en + " (HTTP 413)"},
      {"server error, Thai", 500, "", 1, th + " (HTTP 500)"},
      {"not a form", 200, "<html>oops</html>", 1, th},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each row so that index 0 is this row's progress dialog and index 1 its alert.
    h.fake.dialogs.shown.clear();
    app.LANG = c.lang;
    // The open progress dialog is what makes the failure speak up. The end of this test sends a
    // request without one and expects no dialog at all.
    h.overlays().DIALOG_LOADING("Saving", "Please wait");
    int runs = 0;
    h.link().postCore(5010, "entries", [&](const wire::Form&) { ++runs; });
    const size_t i = h.fake.http.requests.size() - 1;
    if (c.status == 0) {
      h.fake.http.fail(i);
    } else {
      h.fake.http.reply(i, c.body, c.status);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(h.overlays().DIALOG_LOADINGVIEW);
    // An assertion rather than an expectation, because the lines below index both entries.
    ASSERT_EQ(h.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.fake.dialogs.shown[0].kind, Kind::Progress);
    EXPECT_FALSE(h.fake.dialogs.shown[0].open);
    const test::FakeDialogs::Shown& alert = h.fake.dialogs.shown[1];
    EXPECT_EQ(alert.kind, Kind::Alert);
    EXPECT_EQ(alert.title, c.lang == 0 ? "Request failed" : "ส่งคำขอไม่สำเร็จ");
    EXPECT_EQ(alert.message, c.message);
    EXPECT_EQ(alert.cancelLabel, c.lang == 0 ? "Close" : "ปิด");
    h.fake.dialogs.cancel();
  }
  // Without a progress dialog a failure says nothing: screen loads have their time-out.
  h.fake.dialogs.shown.clear();
  h.link().postCore(1, nullptr);
  h.fake.http.fail(h.fake.http.requests.size() - 1);
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
}

TEST_F(Online, HandlersRunInReplyOrder) {
  std::vector<std::string> order;
  // This request sits at n - 2 and the next one at n - 1. They are answered in reverse, so the
  // result shows both that each reply reaches its own handler and that no handler waits for an
  // earlier request.
  h.link().postCore(1, [&](const wire::Form& r) { order.push_back("dash " + r["v"]); });
  h.link().postCore(2, [&](const wire::Form& r) { order.push_back("card " + r["v"]); });
  const size_t n = h.fake.http.requests.size();
  h.fake.http.reply(n - 1, "v=b");
  h.fake.http.reply(n - 2, "v=a");
  EXPECT_EQ(order, (std::vector<std::string>{"card b", "dash a"}));
}

// Started offline from the caches, in Thai: no configuration request set the envelope.
TEST(OfflineStart, EveryLaterRequestCarriesTheDeviceAndLanguage) {
  test::DeviceProfile thai;
  thai.language = "th";
  Harness h(thai);
  // The network state and both cache files have to be in place before start(), which decides there
  // whether to ask the server or read the caches.
  h.fake.reachability.online = false;
  h.fake.files.write("KELO/Caches/config.cache", "1\u00A62\u2192");
  h.fake.files.write("KELO/Caches/dash.cache", "1\u2192Card list");
  h.start();
  AppState& app = h.state();
  // Guards the premise: with no mode 0 request sent, the uid and lang checked below cannot have
  // been left on the sets by one.
  ASSERT_TRUE(h.fake.http.withMode(0).empty());
  ASSERT_FALSE(app.UID.empty());

  // The network is back: the user pulls the dashboard, then uploads a picture.
  h.fake.reachability.online = true;
  const size_t before = h.fake.http.requests.size();
  h.link().postCore(1, nullptr);
  h.link().postUpload(1, "KELO/tmp/pic.png", nullptr);
  const auto& sent = h.fake.http.requests;
  // The exact count ensures that the loop below looks at one core post and one upload, and nothing
  // else.
  ASSERT_EQ(sent.size(), before + 2);
  for (size_t i = before; i < sent.size(); ++i) {
    const test::HttpRequest& r = sent[i];
    EXPECT_EQ(r.field("mode"), "1") << r.url;
    EXPECT_EQ(r.field("uid"), app.UID) << r.url;
    EXPECT_EQ(r.field("lang"), "1") << r.url;
  }
}

// A screen of the test: cache "test", file step "TESTFILE", mode 4.
struct TimeOutCycle : Online {
  TimeOutCycle() {
    // The step is registered under a name because the time-out re-runs the latest load by name.
    // The lambda then goes through the cache decision again instead of simply repeating the
    // request.
    h.ops().add("TESTFILE", [this] {
      FileStep step;
      step.cache = "test";
      step.name = "TESTFILE";
      step.honoursBypass = true;
      step.request = [this] {
        h.link().load("TESTFILE", 4, {{"val", "x"}}, [this](const wire::Form& r) {
          // The two values match the step's two sections and are stored joined by U+2192, so new
          // and v2 read back as one text with that arrow between them.
          h.caches().saveSections("test", {r["timelist"], r["timevar"]});
          drawn.push_back("reply:" + r["timelist"]);
        });
      };
      step.sections = 2;
      // The prefix tells a drawing made from the cache from one made by the reply, which is how
      // the tests see the path taken.
      step.draw = [this](const std::vector<std::string>& s) { drawn.push_back("cache:" + s[0]); };
      h.caches().fileStep(step);
    });
  }
  size_t mode4() const { return h.fake.http.withMode(4).size(); }
  std::vector<std::string> drawn;
};

TEST_F(TimeOutCycle, LateReplyAfterTheBannerRedrawsAndEndsTheOfflineState) {
  h.caches().SAVECACHE("test", "old\u2192v");
  // The file is dated 120 seconds before the fake clock. At that age the first call sends a
  // request instead of drawing it, yet once offline the same old file is drawn.
  h.fake.files.setModifiedMs(h.caches().cachePath("test"), h.fake.timers.nowMs() - 120'000);

  h.ops().call("TESTFILE");
  ASSERT_EQ(mode4(), 1u);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(h.link().RunLatest, "TESTFILE");

  // The two steps pin the time-out to exactly 5000 ms: nothing at 4999, the banner one millisecond
  // later.
  h.advance(4999);
  EXPECT_FALSE(h.at("nonet").visible);
  h.advance(1);
  EXPECT_TRUE(h.at("nonet").visible);
  EXPECT_EQ(app.OFFLINE, 1);
  EXPECT_EQ(drawn, (std::vector<std::string>{"cache:old"}));  // the re-run drew the old cache
  EXPECT_EQ(mode4(), 1u);                                     // and sent nothing

  // The last request is still the original mode 4 one, since the re-run sent nothing. Its handler
  // survives the time-out, so the late reply still saves, draws and clears OFFLINE.
  h.fake.http.reply(h.fake.http.requests.size() - 1, wire::encodeForm({{"timelist", "new"}, {"timevar", "v2"}}));
  EXPECT_EQ(drawn.back(), "reply:new");
  EXPECT_EQ(app.OFFLINE, 0);
  EXPECT_EQ(*h.caches().readCache("test"), "new\u2192v2");

  // The banner stays 3000 ms, then slides away over 60 frames and hides.
  h.advance(3000);
  EXPECT_TRUE(h.at("nonet").visible);
  h.frames(60);
  EXPECT_FALSE(h.at("nonet").visible);
}

TEST_F(TimeOutCycle, WithoutACacheTheRequestIsSentAgainEveryTimeOut) {
  h.ops().call("TESTFILE");
  for (size_t round = 1; round <= 3; ++round) {
    EXPECT_EQ(mode4(), round);
    // Each time-out re-runs the step, which finds no cache and sends again. Round 1 sees the first
    // request, round 2 the one sent by the first time-out, and so on.
    h.run(5000);
    EXPECT_TRUE(h.at("nonet").visible) << round;
    EXPECT_EQ(app.OFFLINE, 1);
  }
  EXPECT_TRUE(drawn.empty());
  // Any reply, even of another request, ends the offline state.
  h.link().postCore(100, nullptr);
  h.fake.http.reply(h.fake.http.requests.size() - 1, "ok=1");
  EXPECT_EQ(app.OFFLINE, 0);
}

TEST_F(TimeOutCycle, BannerSlidesDownToTophAndShowsTheLanguageFace) {
  app.TOPH = 350;
  app.LANG = 1;
  h.ops().call("OfflineShow");
  EXPECT_TRUE(h.at("nonet").visible);
  EXPECT_EQ(h.at("nonet").face(), 2);
  // Checked beside the exact position because a banner of zero height would satisfy the equality
  // while already standing at 350.
  EXPECT_LT(h.at("nonet").y, 350);
  EXPECT_FLOAT_EQ(h.at("nonet").y, 350 - h.at("nonet").height());
  h.frames(60);
  EXPECT_FLOAT_EQ(h.at("nonet").y, 350);
  EXPECT_EQ(h.at("nonet").faceNode(1)->textContent(), "No internet connection");
  EXPECT_EQ(h.at("nonet").faceNode(2)->textContent(), "ไม่มีการเชื่อมต่ออินเทอร์เน็ต");
}

TEST_F(TimeOutCycle, ARequestTimeOutReplacesTheEarlierOne) {
  h.link().NETCheck();
  // Copied now because the next NETCheck puts a new timer's id in ReloadIntv.
  const platform::TimerId first = h.link().ReloadIntv;
  h.advance(3000);
  h.link().NETCheck();
  EXPECT_FALSE(h.fake.timers.pending(first));
  // The clock is now at 5500, past the first timer's due time of 5000. The second was started at
  // 3000, so the banner comes at 8000.
  h.advance(2500);
  EXPECT_FALSE(h.at("nonet").visible);
  h.advance(2500);
  EXPECT_TRUE(h.at("nonet").visible);
}

TEST_F(TimeOutCycle, NetUncheckCancelsTheTimeOut) {
  h.link().NETCheck();
  app.OFFLINE = 1;
  h.link().NETUncheck();
  EXPECT_EQ(app.OFFLINE, 0);
  // Twice the time-out, so a timer that was still pending would have fired.
  h.advance(10'000);
  EXPECT_FALSE(h.at("nonet").visible);
}

TEST_F(TimeOutCycle, RunLatestReRunsByNameOnlyWhenSet) {
  int runs = 0;
  h.ops().add("CARDFILE", [&] { ++runs; });
  // Cleared by hand, since start-up may already have left a name here.
  h.link().RunLatest = "";
  h.ops().call("ASRunLatest");
  EXPECT_EQ(runs, 0);
  h.link().RunLatest = "CARDFILE";
  h.ops().call("ASRunLatest");
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace kelo
