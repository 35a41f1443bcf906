// Push registration by platform, the permission prompt, and the token message with its fields.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "account/push_registration.h"
#include "shell/app_state.h"
#include "shell/operations.h"
#include "support/harness.h"

namespace kelo {
namespace {

TEST(PushTokenMessage, SendsTheTokenWithTheDeviceAndIdentityFieldsInOrder) {
  test::Harness h;
  h.start();
  AppState& app = h.state();
  app.FBID = "fb-77";
  app.USERN = "somchai";
  app.LINEUID = "U123";
  app.NOTITOKEN = "tok:abc/1";
  app.NOTITYPE = 2;
  const std::size_t before = h.fake.http.requests.size();
  h.ops().call("SAVENOTI");
  ASSERT_EQ(h.fake.http.requests.size(), before + 1);
  const test::HttpRequest& r = h.fake.http.requests.back();
  EXPECT_EQ(r.kind, test::HttpRequest::Kind::Post);
  EXPECT_EQ(r.url, "http://school.test/APP_Reg.php");
  const wire::Fields expected = {
      {"UID", app.UID},     {"VER", "1.0.0"},           {"Dname", app.Dname},   {"Dbrand", app.Dbrand},
      {"Dmanu", app.Dmanu}, {"Dtype", app.Dtype},       {"Dmodel", app.Dmodel}, {"Dsku", app.Dsku},
      {"FBID", "fb-77"},    {"usern", "somchai"},       {"lineuid", "U123"},    {"Dcountry", app.Dcountry},
      {"Dlang", app.Dlang}, {"notitoken", "tok:abc/1"}, {"notitype", "2"},      {"socialimg", ""},
  };
  EXPECT_EQ(r.fields, expected);
}

TEST(PushTokenMessage, EachCallSendsAFreshMessageAndNoReplyIsNeeded) {
  test::Harness h;
  h.start();
  AppState& app = h.state();
  const std::size_t before = h.fake.http.requests.size();
  h.kelo->push.SAVENOTI();
  h.fake.http.reply(before, "");  // an empty reply is ignored
  app.NOTITOKEN = "later";
  h.kelo->push.SAVENOTI();
  ASSERT_EQ(h.fake.http.requests.size(), before + 2);
  EXPECT_EQ(h.fake.http.requests[before].field("notitoken"), "");
  EXPECT_EQ(h.fake.http.requests[before + 1].field("notitoken"), "later");
  EXPECT_EQ(h.fake.http.requests[before + 1].field("mode"), "");
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

using platform::PushAuthorisation;

TEST(PushRegistration, AppleAsksFirstAndRegistersOnlyAfterTheUserAllows) {
  const struct {
    PushAuthorisation answer;
    int registrations;
    int settingsOpened;
  } cases[] = {{PushAuthorisation::Authorised, 1, 0}, {PushAuthorisation::Denied, 0, 0}};
  for (const auto& c : cases) {
    test::Harness h;
    h.fake.push.status = PushAuthorisation::NotDetermined;
    h.start();
    EXPECT_EQ(h.state().NOTITYPE, 1);
    EXPECT_EQ(h.fake.push.prompts, 1);
    EXPECT_EQ(h.fake.push.registrations, 0);
    h.fake.push.answer(c.answer);
    h.deliver();
    EXPECT_EQ(h.fake.push.registrations, c.registrations);
    EXPECT_EQ(h.fake.push.settingsOpened, c.settingsOpened);
    EXPECT_EQ(h.fake.push.prompts, 1);
  }
}

// Asked once: after a refusal no start asks again or sends the user to the device's settings;
// allowing them later (on the settings page) registers.
TEST(PushRegistration, AnAppleDeviceWithNotificationsDeniedIsLeftAloneAtEveryStart) {
  for (const bool canOpen : {true, false}) {
    SCOPED_TRACE(canOpen ? "settings page" : "no settings page");
    for (int start = 0; start < 2; ++start) {
      test::Harness h;
      h.fake.push.status = PushAuthorisation::Denied;
      h.fake.push.settingsPage = canOpen;
      h.start();
      h.deliver();
      EXPECT_EQ(h.fake.push.settingsOpened, 0);
      EXPECT_EQ(h.fake.push.registrations, 0);
      EXPECT_EQ(h.fake.push.prompts, 0);
      EXPECT_TRUE(h.fake.dialogs.shown.empty());
      if (start == 1) {
        h.fake.push.answer(PushAuthorisation::Authorised);
        h.deliver();
        EXPECT_EQ(h.fake.push.registrations, 1);
      }
    }
  }
}

TEST(PushRegistration, AndroidRegistersAtOnceAndReportsTheTokenOnceTheMainScreensAreInUse) {
  test::Harness h({"google", 1080, 1920, 420, "en", "en_TH"});
  h.fake.push.impl = "Android";
  h.fake.permissions.current = platform::PermissionStatus::Granted;
  h.start();
  AppState& app = h.state();
  EXPECT_EQ(app.NOTITYPE, 2);
  EXPECT_EQ(h.fake.push.prompts, 0);
  ASSERT_TRUE(h.fake.push.tokenHandler);
  app.INI = 1;
  const size_t before = h.fake.http.requests.size();
  h.fake.push.tokenHandler("fcm:abc");
  h.deliver();
  ASSERT_EQ(h.fake.http.requests.size(), before + 1);
  const test::HttpRequest& r = h.fake.http.requests.back();
  EXPECT_EQ(r.endpoint(), "APP_Reg.php");
  EXPECT_EQ(r.field("notitoken"), "fcm:abc");
  EXPECT_EQ(r.field("notitype"), "2");
}

TEST(PushRegistration, AnEarlyTokenRidesWithTheRegistrationAfterTheConfiguration) {
  test::Harness h;
  h.start();
  ASSERT_TRUE(h.fake.push.tokenHandler);
  h.fake.push.tokenHandler("apns-0011");
  h.deliver();
  EXPECT_EQ(h.state().NOTITOKEN, "apns-0011");
  ASSERT_EQ(h.fake.http.requests.size(), 1u);  // only the configuration: no token message yet
  h.fake.http.reply(0, wire::encodeForm({{"mlist", "1"}, {"usern", "nok"}}));
  const test::HttpRequest& reg = h.fake.http.requests.back();
  EXPECT_EQ(reg.endpoint(), "APP_Reg.php");
  EXPECT_EQ(reg.field("notitoken"), "apns-0011");
  EXPECT_EQ(reg.field("notitype"), "1");
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

// A tapped notification opens the screen it names, once the main screens are in use and only
// when the menu offers that screen.
TEST(PushRegistration, ATappedNotificationOpensItsScreen) {
  test::Harness h;
  h.start();
  AppState& app = h.state();
  ASSERT_TRUE(h.fake.push.openedHandler);
  h.fake.push.openedHandler(5);
  EXPECT_EQ(app.nowM, 1) << "before the main screens nothing opens";

  h.fake.http.reply(0, wire::encodeForm({{"mlist", "1\u00A64\u00A65"}, {"usern", "nok"}}));
  h.deliver();
  ASSERT_EQ(app.INI, 1);
  h.fake.push.openedHandler(7);
  EXPECT_EQ(app.nowM, 1) << "the classroom is not in this menu";
  const size_t before = h.fake.http.requests.size();
  h.fake.push.openedHandler(5);
  h.deliver();
  EXPECT_EQ(app.nowM, 5);
  bool habitsAsked = false;
  for (size_t i = before; i < h.fake.http.requests.size(); ++i) {
    habitsAsked = habitsAsked || h.fake.http.requests[i].field("mode") == "5";
  }
  EXPECT_TRUE(habitsAsked) << "the habit screen loads";
  h.fake.push.openedHandler(4);
  h.deliver();
  EXPECT_EQ(app.nowM, 4);
}

}  // namespace
}  // namespace kelo
