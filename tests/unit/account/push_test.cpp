// Push token message: its endpoint, fields and their order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"

namespace kelo {
namespace {

TEST(PushTokenMessage, SendsTheTokenWithTheDeviceAndIdentityFieldsInOrder) {
  test::Harness h;
  h.start();
  AppShell& app = *h.app;
  app.FBID = "fb-77";
  app.USERN = "somchai";
  app.LINEUID = "U123";
  app.NOTITOKEN = "tok:abc/1";
  app.NOTITYPE = 2;
  const std::size_t before = h.fake.http.requests.size();
  app.call("SAVENOTI");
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
  AppShell& app = *h.app;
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
