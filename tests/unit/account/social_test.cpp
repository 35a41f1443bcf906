// Facebook and LINE sign-in: success, cancel, failure, no e-mail; the messages they send.
#include <gtest/gtest.h>

#include "account/social.h"
#include "account/welcome.h"
#include "shell/app_state.h"
#include "shell/dialog_texts.h"
#include "shell/menu.h"
#include "shell/operations.h"
#include "support/harness.h"
#include "wire/form.h"

namespace kelo {
namespace {

using test::Harness;

// Plays Facebook and LINE logins against the fakes and follows what each one sets and sends. A
// successful login fills the user fields, drops the old caches and sends the picture message
// followed by the registration; the registration's reply then fetches the configuration, as
// firstrun is 1. Facebook also looks up the e-mail first, and an address in that answer causes
// another registration. Login results come through answer(), server replies through reply(), so a
// test chooses the order in which they arrive.
std::vector<std::string> names(const wire::Fields& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.first);
  return out;
}

// The order is part of the check. A LINE registration has the same names with linetoken added at
// the end.
const std::vector<std::string> kRegistrationNames = {
    "UID",   "VER",     "Dname",       "Dbrand",  "Dmanu",     "Dtype",    "Dmodel",   "Dsku", "Dcountry",
    "Dlang", "Phone",   "FBID",        "Uname",   "Ulname",    "Uemail",   "Token",    "SCAN", "usern",
    "pwd",   "lineuid", "linedisplay", "linemsg", "notitoken", "notitype", "socialimg"};

// A new device on the welcome pages (configuration "-1").
struct SocialTest : ::testing::Test {
  SocialTest() {
    h.start();
    h.fake.http.reply(0, "mlist=-1&apple=0");
    h.frames(300);
    h.fake.files.write("KELO/Caches/dash.cache", "old");
    h.fake.files.write("KELO/CachesImg/Profile/pf.img", "old");
    before = h.fake.http.requests.size();
  }
  std::vector<const test::HttpRequest*> sent() const {
    std::vector<const test::HttpRequest*> out;
    for (size_t i = before; i < h.fake.http.requests.size(); ++i) out.push_back(&h.fake.http.requests[i]);
    return out;
  }
  static platform::FacebookResult facebook(std::string middle = "") {
    platform::FacebookResult r;
    r.success = true;
    r.accessToken = "FB-TOKEN-1";
    r.profile = {"100000000000003", "Napat", std::move(middle), "Wongyai"};
    return r;
  }
  static platform::LineProfile line() {
    return {true, "U4af4980629", "Nok", "Mum of Ploy", "http://line.test/pic/U4af4980629.png", "LINE-ACCESS-1"};
  }
  Harness h;
  AppState& app = h.state();
  size_t before = 0;
};

TEST_F(SocialTest, FacebookSignInRegistersTheProfileAndThenItsEmail) {
  h.ops().call("FacebookLogin");
  EXPECT_EQ(h.fake.facebook.permissionsAsked, (std::vector<std::string>{"public_profile", "email"}));
  h.fake.facebook.answer(facebook());
  h.deliver();
  EXPECT_EQ(app.TOKEN, "FB-TOKEN-1");
  EXPECT_EQ(app.FBID, "100000000000003");
  EXPECT_EQ(app.Uname, "Napat");
  EXPECT_EQ(app.Ulname, "Wongyai");
  EXPECT_EQ(app.DISPLAYNAME, "Napat Wongyai");
  EXPECT_EQ(app.SOCIALIMG, "http://graph.test/100000000000003/picture?type=square&width=800&height=800");
  EXPECT_EQ(app.firstrun, 1);
  EXPECT_EQ(app.nowM, 1);
  EXPECT_EQ(app.tmpnowM, -1);
  EXPECT_FALSE(h.fake.files.exists("KELO/Caches/dash.cache"));
  EXPECT_FALSE(h.fake.files.exists("KELO/CachesImg/Profile/pf.img"));

  // The e-mail lookup, the social picture message, then the registration.
  const auto out = sent();
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0]->kind, test::HttpRequest::Kind::Get);
  EXPECT_EQ(out[0]->url, "http://graph.test/me?fields=email,name&access_token=FB-TOKEN-1");
  EXPECT_EQ(out[1]->endpoint(), "APP_Reg.php");
  EXPECT_EQ(out[1]->field("socialimg"), app.SOCIALIMG);
  EXPECT_EQ(out[1]->field("FBID"), "100000000000003");
  const test::HttpRequest& reg = *out[2];
  EXPECT_EQ(names(reg.fields), kRegistrationNames);
  EXPECT_EQ(reg.field("FBID"), "100000000000003");
  EXPECT_EQ(reg.field("Uname"), "Napat");
  EXPECT_EQ(reg.field("Ulname"), "Wongyai");
  EXPECT_EQ(reg.field("Token"), "FB-TOKEN-1");
  EXPECT_EQ(reg.field("Uemail"), "");
  EXPECT_EQ(reg.field("socialimg"), "");

  // The registration reply fetches the configuration again (a first run).
  h.fake.http.reply(before + 2, "haspf=0");
  EXPECT_EQ(h.fake.http.requests.back().field("mode"), "0");

  const size_t afterReg = h.fake.http.requests.size();
  h.fake.http.reply(before, R"({"email":"napat@example.test","name":"Napat Wongyai","id":"100000000000003"})");
  EXPECT_EQ(app.Uemail, "napat@example.test");
  ASSERT_GT(h.fake.http.requests.size(), afterReg);
  const test::HttpRequest& again = h.fake.http.requests.back();
  EXPECT_EQ(again.field("Uemail"), "napat@example.test");
  EXPECT_EQ(again.field("Uname"), "Napat");
}

TEST_F(SocialTest, AMiddleNameJoinsTheFirstNameAndTheDisplayName) {
  h.ops().call("FacebookLogin");
  h.fake.facebook.answer(facebook("Dee"));
  EXPECT_EQ(app.Uname, "Napat Dee");
  EXPECT_EQ(app.DISPLAYNAME, "Napat Dee Wongyai");
}

TEST_F(SocialTest, AnAccountWithoutEmailRegistersOnceAndKeepsTheEmailEmpty) {
  h.ops().call("FacebookLogin");
  h.fake.facebook.answer(facebook());
  const size_t n = h.fake.http.requests.size();
  for (const char* body :
       {R"({"name":"Napat Wongyai","id":"100000000000003"})", R"({"email":"","id":"1"})", "not json at all"}) {
    h.fake.http.reply(before, body);
    EXPECT_EQ(app.Uemail, "") << body;
    EXPECT_EQ(h.fake.http.requests.size(), n) << body;
    h.fake.http.requests[before].answered = false;
  }
}

TEST_F(SocialTest, ACancelledOrFailedFacebookLoginDoesNothing) {
  h.ops().call("FacebookLogin");
  h.fake.facebook.answer({});
  h.deliver();
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(app.FBID.empty());
  EXPECT_TRUE(h.fake.files.exists("KELO/Caches/dash.cache"));
  EXPECT_FALSE(h.fake.facebook.isOpen());
  h.ops().call("FacebookLogin");  // and the next press asks again
  EXPECT_EQ(h.fake.facebook.logins, 2);
}

TEST_F(SocialTest, PressingFacebookWhileALoginIsOpenChangesNothing) {
  h.ops().call("FacebookLogin");
  h.ops().call("FacebookLogin");
  EXPECT_EQ(h.fake.facebook.logins, 1);
  h.fake.facebook.answer(facebook());
  const size_t n = h.fake.http.requests.size();
  h.ops().call("FacebookLogin");
  EXPECT_EQ(h.fake.facebook.logins, 1);
  EXPECT_EQ(h.fake.http.requests.size(), n);
}

TEST_F(SocialTest, LineSignInRegistersTheLineProfileWithItsToken) {
  h.ops().call("LineLogin");
  EXPECT_EQ(h.fake.line.channel, "LINECH");
  h.fake.line.answer(line());
  h.deliver();
  EXPECT_EQ(app.LINEUID, "U4af4980629");
  EXPECT_EQ(app.LINEDISPLAY, "Nok");
  EXPECT_EQ(app.LINEMSG, "Mum of Ploy");
  EXPECT_EQ(app.DISPLAYNAME, "Nok");
  EXPECT_EQ(app.DISPLAYMSG, "Mum of Ploy");
  EXPECT_EQ(app.SOCIALIMG, "http://line.test/pic/U4af4980629.png");
  EXPECT_EQ(app.firstrun, 1);
  EXPECT_FALSE(h.fake.files.exists("KELO/Caches/dash.cache"));
  const auto out = sent();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]->field("socialimg"), "http://line.test/pic/U4af4980629.png");
  EXPECT_EQ(out[0]->field("lineuid"), "U4af4980629");
  std::vector<std::string> expected = kRegistrationNames;
  expected.push_back("linetoken");
  EXPECT_EQ(names(out[1]->fields), expected);
  EXPECT_EQ(out[1]->field("lineuid"), "U4af4980629");
  EXPECT_EQ(out[1]->field("linedisplay"), "Nok");
  EXPECT_EQ(out[1]->field("linemsg"), "Mum of Ploy");
  EXPECT_EQ(out[1]->field("linetoken"), "LINE-ACCESS-1");
  EXPECT_EQ(out[1]->field("FBID"), "");
  // The social picture's reply loads the profile picture; the registration's, the configuration.
  h.fake.http.reply(before, "ret=1");
  h.fake.http.reply(before + 1, "haspf=1");
  EXPECT_EQ(h.fake.http.withMode(0).size(), 2u);
}

TEST_F(SocialTest, AnAlreadyAuthorisedLineUserRegistersAtOnceAndAgainWhenTheLoginCompletes) {
  // Only the registration message carries `linedisplay`.
  auto registrations = [this] {
    size_t n = 0;
    for (const auto* r : sent()) n += r->field("linedisplay") == "Nok";
    return n;
  };
  h.fake.line.profile = line();
  h.ops().call("LineLogin");
  EXPECT_EQ(app.LINEUID, "U4af4980629");
  EXPECT_EQ(registrations(), 1u);
  h.fake.line.answer(line());
  EXPECT_EQ(registrations(), 2u) << "each run sends its own registration";
}

TEST_F(SocialTest, ACancelledOrFailedLineLoginDoesNothing) {
  h.ops().call("LineLogin");
  h.fake.line.answer({});
  h.deliver();
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(app.LINEUID.empty());
  EXPECT_EQ(app.DISPLAYNAME, "");
}

TEST_F(SocialTest, ARefusedSocialSignInSaysWhyAndKeepsNothingOfIt) {
  const struct {
    const char* service;
    int lang;
    bool fromMainScreens;
  } cases[] = {{"Facebook", 0, false}, {"LINE", 1, false}, {"Facebook", 1, true}, {"LINE", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.service) + (c.fromMainScreens ? " from the main screens" : " from the welcome pages"));
    Harness g;
    g.start();
    g.fake.http.reply(0, "mlist=-1&apple=0");
    g.frames(300);
    AppState& a = g.state();
    a.LANG = c.lang;
    a.INI = c.fromMainScreens ? 1 : 0;
    const bool facebook = std::string(c.service) == "Facebook";
    if (facebook) {
      g.ops().call("FacebookLogin");
      g.fake.facebook.answer(SocialTest::facebook());
    } else {
      g.ops().call("LineLogin");
      g.fake.line.answer(SocialTest::line());
    }
    g.deliver();
    const size_t configs = g.fake.http.withMode(0).size();
    g.fake.http.reply(g.fake.http.requests.size() - 1, "haspf=0&ret=-1");

    ASSERT_NE(g.fake.dialogs.open(), nullptr);
    const DialogText& t = dialogText(DialogUse::SocialRefused, c.lang);
    EXPECT_EQ(g.fake.dialogs.open()->title, t.title);
    EXPECT_EQ(g.fake.dialogs.open()->message, socialRefusedMessage(c.service, c.lang));
    EXPECT_FALSE(g.fake.files.exists("KELO/Caches/pf.cache"));
    for (const std::string* kept : {&a.FBID, &a.TOKEN, &a.Uname, &a.Ulname, &a.Uemail, &a.SOCIALIMG, &a.LINEUID,
                                    &a.LINEDISPLAY, &a.DISPLAYNAME, &a.DISPLAYMSG, &g.kelo->social.LINETOKEN})
      EXPECT_EQ(*kept, "");
    EXPECT_EQ(facebook ? g.fake.facebook.logouts : g.fake.line.logouts, 1) << "the next press asks again";
    // The device's own account comes back to the main screens; the welcome pages stay.
    EXPECT_EQ(g.fake.http.withMode(0).size(), configs + (c.fromMainScreens ? 1 : 0));
    if (facebook) {
      // The e-mail lookup answers late: nothing of it is taken or sent.
      size_t lookup = 0;
      while (g.fake.http.requests[lookup].kind != test::HttpRequest::Kind::Get) ++lookup;
      const size_t n = g.fake.http.requests.size();
      g.fake.http.reply(lookup, R"({"email":"napat@example.test","id":"100000000000003"})");
      EXPECT_EQ(a.Uemail, "");
      EXPECT_EQ(g.fake.http.requests.size(), n);
    }
  }
}

TEST_F(SocialTest, TheWelcomeButtonsStartLineAndFacebook) {
  h.tap(*h.kelo->welcome.parts.buttons[1]);
  // `pending` holds the callback of an open LINE login, so being set shows that the press reached
  // LINE.
  EXPECT_TRUE(static_cast<bool>(h.fake.line.pending));
  h.tap(*h.kelo->welcome.parts.buttons[2]);
  EXPECT_EQ(h.fake.facebook.logins, 1);
}

TEST_F(SocialTest, ASocialSignInFromTheMainScreensClosesTheMenuAndReturnsToTheDashboard) {
  app.MList = {"1", "2"};
  app.INI = 1;
  h.at("firstscreen").visible = false;
  app.nowM = 2;
  app.tmpnowM = 2;
  h.menu().PFtoggle();
  h.frames(60);
  h.tap("mainmenu/menuitem/signin/b2");
  h.fake.line.answer(line());
  h.deliver();
  EXPECT_EQ(app.nowM, 1);
  EXPECT_EQ(app.tmpnowM, -1);
  const auto reconfig = h.fake.http.withMode(0).size();
  h.fake.http.reply(h.fake.http.requests.size() - 1, "haspf=0");
  ASSERT_EQ(h.fake.http.withMode(0).size(), reconfig + 1);
  h.fake.http.reply(h.fake.http.requests.size() - 1, "mlist=1%C2%A62&lineuid=U4af4980629&displayname=Nok");
  h.frames(120);
  EXPECT_EQ(h.menu().PFon, 0);
  EXPECT_EQ(app.tmpnowM, 1);
  EXPECT_EQ(h.fake.http.withMode(1).size(), 1u);  // the dashboard loads
}

}  // namespace
}  // namespace kelo
