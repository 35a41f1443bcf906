// Password sign-in, account removal and the APP_Reg.php messages with the Graph stand-in.
#include "crypto.h"
#include "server_fixture.h"

namespace school::testing {
namespace {

// Takes a device through password sign-in, skipped sign-in, Facebook sign-in and account removal,
// and reads the effect back with a second request instead of relying on the first answer. core()
// and reg() send the form fields and give the answer's fields by name. Mode 1001 signs in, 2003
// removes the account and 0 reads the configuration, where an `mlist` of "-1" means that the
// device has no account. Where the answer cannot show an effect, the tests look at dump() or the
// store.
class AccountTest : public SchoolServerTest {};

TEST(PasswordDigestTest, MatchesTheClientRule) {
  // Lower case, the first "@" removed, MD5 as lower-case hex.
  EXPECT_EQ(clientPasswordDigest("Pa@ss@Word"), md5Hex("pass@word"));
  // A well-known MD5 value anchors md5Hex() itself; the other two checks compare one helper with
  // the other and would miss an error shared by both.
  EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(clientPasswordDigest("KELO-DEMO-1"), md5Hex("kelo-demo-1"));
}

TEST_F(AccountTest, SignInLinksTheDeviceAndRefusesWrongPasswords) {
  const std::string uid = "FRESH-DEVICE-1";
  // `val` carries the name and the digest, split by "|". A wrong password and an unknown name get
  // the same "-1".
  EXPECT_EQ(core({{"mode", "1001"}, {"uid", uid}, {"val", "somchai|" + clientPasswordDigest("wrong")}})["ret"], "-1");
  EXPECT_EQ(core({{"mode", "1001"}, {"uid", uid}, {"val", "nobody|" + clientPasswordDigest("kelo-demo-1")}})["ret"],
            "-1");
  // The refused attempts must not have linked the device; only then does the success below prove
  // that sign-in made the link.
  EXPECT_EQ(core({{"mode", "0"}, {"uid", uid}})["mlist"], "-1");
  // The capitals differ from the spelling used in the removal test, yet the digest is the same
  // because the client rule lowers the case first.
  const auto ok = core({{"mode", "1001"},
                        {"uid", uid},
                        {"lang", "0"},
                        {"val", "somchai|" + clientPasswordDigest("KELO-demo-1")},
                        {"UID", uid},
                        {"VER", "1.0.0"},
                        {"Dname", "Test phone"}});
  EXPECT_EQ(ok["ret"], "1");
  EXPECT_EQ(ok["disname"], "Somchai Thongdee");
  const auto config = core({{"mode", "0"}, {"uid", uid}});
  EXPECT_EQ(config["usern"], "somchai");
  // The password digest is not sent back to the device, even once it is signed in.
  EXPECT_EQ(config["md5pwd"], "");
}

// Removal cuts the link between device and account: configuration and dashboard both answer "-1"
// afterwards, until the same device signs in again.
TEST_F(AccountTest, RemovingTheAccountLeavesTheDeviceWithoutOne) {
  EXPECT_EQ(core({{"mode", "2003"}, {"uid", "DEMO-PARENT-02"}})["ret"], "1");
  EXPECT_EQ(core({{"mode", "0"}, {"uid", "DEMO-PARENT-02"}})["mlist"], "-1");
  EXPECT_EQ(core({{"mode", "1"}, {"uid", "DEMO-PARENT-02"}})["dash"], "-1");
  // The password account itself remains for a new sign-in.
  EXPECT_EQ(core({{"mode", "1001"},
                  {"uid", "DEMO-PARENT-02"},
                  {"val", "somchai|" + clientPasswordDigest("kelo-demo-1")}})["ret"],
            "1");
}

TEST_F(AccountTest, SkippedSignInRegistersAGuestAccount) {
  const std::string uid = "SKIPPING-DEVICE";
  // No name, social id or sign-in is filled in, only the device, its version and the push token.
  // That is enough for an account, since a device without one would get "-1" below.
  const auto r = reg({{"UID", uid},
                      {"VER", "1.0.0"},
                      {"Phone", ""},
                      {"FBID", ""},
                      {"Uname", ""},
                      {"Ulname", ""},
                      {"Uemail", ""},
                      {"Token", ""},
                      {"SCAN", ""},
                      {"usern", ""},
                      {"pwd", ""},
                      {"lineuid", ""},
                      {"linedisplay", ""},
                      {"linemsg", ""},
                      {"notitoken", "tok-1"},
                      {"notitype", "2"},
                      {"socialimg", ""}});
  EXPECT_EQ(r["haspf"], "0");
  // Compared as one string, so the order of the entries counts too: 3 comes last.
  EXPECT_EQ(core({{"mode", "0"}, {"uid", uid}})["mlist"], "1¦2¦4¦5¦3");
}

TEST_F(AccountTest, FacebookSignInNeedsTheIssuedToken) {
  const std::string uid = "FB-DEVICE";
  const wire::Fields base = {{"UID", uid},       {"VER", "1.0.0"},      {"Phone", ""}, {"FBID", "100000000000003"},
                             {"Uname", "Napat"}, {"Ulname", "Wongyai"}, {"Uemail", ""}};
  // Both requests are copies of `base` and differ in the token alone, so the token must be what
  // decides between refusal and sign-in.
  auto forged = base;
  forged.push_back({"Token", "guessed"});
  const std::string before = dump();
  EXPECT_EQ(reg(forged)["ret"], "-1");
  // Comparing the whole dump shows that the refused request left no half-made account or device
  // behind.
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(core({{"mode", "0"}, {"uid", uid}})["mlist"], "-1");
  auto real = base;
  real.push_back({"Token", "DEMO-FB-TOKEN-0003"});
  reg(real);
  const auto config = core({{"mode", "0"}, {"uid", uid}});
  EXPECT_EQ(config["fbid"], "100000000000003");
  EXPECT_EQ(config["displayname"], "Napat Wongyai");
  // The Graph stand-in answers the lookup for the same token, and refuses others.
  auto me = client_->Get("/graph/me?fields=email,name&access_token=DEMO-FB-TOKEN-0003");
  // The client's result is empty if the connection fails, so it is checked before being
  // dereferenced.
  ASSERT_TRUE(me);
  EXPECT_EQ(me->status, 200);
  // Compared as text, so the order of the fields and the spacing matter as well as the values.
  EXPECT_EQ(me->body, R"({"id":"100000000000003","name":"Napat Wongyai","email":"napat.wongyai@example.com"})");
  auto bad = client_->Get("/graph/me?fields=email,name&access_token=nope");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
}

TEST_F(AccountTest, SocialPictureAndPushTokenMessagesAreRecorded) {
  EXPECT_EQ(reg({{"UID", "DEMO-PARENT-03"},
                 {"VER", "1.0.0"},
                 {"FBID", "100000000000003"},
                 {"usern", ""},
                 {"socialimg", "https://graph.example/100000000000003/picture?type=square"}})["ret"],
            "1");
  EXPECT_EQ(reg({{"UID", "DEMO-PARENT-03"},
                 {"VER", "1.0.0"},
                 {"notitoken", "apns-token"},
                 {"notitype", "1"},
                 {"socialimg", ""}})["ret"],
            "1");
  // The second message had an empty `socialimg`. The picture from the first must survive it: an
  // empty field means nothing new, not a deletion.
  EXPECT_EQ(store_->device("DEMO-PARENT-03")->socialImg, "https://graph.example/100000000000003/picture?type=square");
}

}  // namespace
}  // namespace school::testing
