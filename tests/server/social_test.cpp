// Social sign-in on the server: LINE ids verified by their token, the social picture fetched
// only from allowed hosts and only as a picture, and the accounts file of the demo.
#include <algorithm>

#include "demo_seed.h"
#include "images.h"
#include "picture_store.h"
#include "server_fixture.h"
#include "social_pictures.h"
#include "wire/social_accounts.h"

namespace school::testing {
namespace {

// Checks social sign-in at two levels. The fixture tests register devices over HTTP and then look
// in the store to see which account each one landed on, or fetch the profile picture to see
// whether it was replaced; the server under test also plays the picture host, at its own port. The
// plain SocialPictures tests need no server: they pass in a fetch function and watch whether it is
// called and what becomes of its bytes.
constexpr const char* kLineId = "U6b1f0c2d3e4a5b6c7d8e9f0a1b2c3d4e";
constexpr const char* kLineToken = "DEMO-LINE-TOKEN-0006";

class SocialSignInTest : public SchoolServerTest {
 protected:
  // The LINE id is the same in every call; only the device and the token differ, so a different
  // outcome comes from one of those two.
  wire::Form lineSignIn(const std::string& uid, const std::string& token) {
    return reg({{"UID", uid},
                {"VER", "1.0.0"},
                {"FBID", ""},
                {"Uname", ""},
                {"Token", ""},
                {"lineuid", kLineId},
                {"linedisplay", "Pim"},
                {"linemsg", "Mum of Ton"},
                {"notitoken", ""},
                {"notitype", "2"},
                {"socialimg", ""},
                {"linetoken", token}});
  }
  // Reads the store directly. 0 means either an unknown device or one without an account, so tests
  // check for it before comparing accounts.
  int64_t accountOf(const std::string& uid) {
    const auto found = store_->identity(uid);
    return found && found->second ? found->second->id : 0;
  }
  // Usable only after SetUp, which chooses the port.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
};

TEST_F(SocialSignInTest, AVerifiedLineIdOpensItsAccountAgainOnAnotherDevice) {
  lineSignIn("LINE-PHONE-1", kLineToken);
  const auto first = core({{"mode", "0"}, {"uid", "LINE-PHONE-1"}});
  ASSERT_NE(first["mlist"], "-1");
  EXPECT_EQ(first["lineuid"], kLineId);
  EXPECT_EQ(first["displayname"], "Pim");
  const int64_t account = accountOf("LINE-PHONE-1");
  ASSERT_NE(account, 0);
  // A reinstall (a new vendor identifier) with the same LINE sign-in finds the same account.
  lineSignIn("LINE-PHONE-2", kLineToken);
  EXPECT_EQ(accountOf("LINE-PHONE-2"), account);
  // Without the issued token the id proves nothing: an account of that device's own.
  for (const char* token : {"", "DEMO-LINE-TOKEN-0007"}) {
    // The empty token signs in as device LINE-FORGER-0 and the wrong one as LINE-FORGER-1, so
    // neither attempt can profit from an account the other has made.
    const std::string uid = std::string("LINE-FORGER-") + (*token ? "1" : "0");
    lineSignIn(uid, token);
    EXPECT_NE(accountOf(uid), 0);
    EXPECT_NE(accountOf(uid), account) << "token '" << token << "'";
  }
}

// Every test has a fresh copy of the school, so sign-ins from the test above do not count here.
// The guest account comes first, the verified sign-in must keep it, and the second device then
// shows that the LINE id now leads to that same account.
TEST_F(SocialSignInTest, AFirstVerifiedLineSignInKeepsTheCardsOfTheDevicesOwnAccount) {
  const std::string uid = "SKIPPED-THEN-LINE";
  reg({{"UID", uid}, {"VER", "1.0.0"}, {"Uname", ""}, {"lineuid", ""}});
  const int64_t guest = accountOf(uid);
  ASSERT_NE(guest, 0);
  lineSignIn(uid, kLineToken);
  EXPECT_EQ(accountOf(uid), guest);
  lineSignIn("LINE-PHONE-3", kLineToken);
  EXPECT_EQ(accountOf("LINE-PHONE-3"), guest);
}

TEST_F(SocialSignInTest, TheStandInsServeTheirIdentitiesPictures) {
  for (const std::string& path : {std::string("/graph/100000000000003/picture?type=square&width=800&height=800"),
                                  std::string("/line/picture/") + kLineId}) {
    auto r = client_->Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 200) << path;
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence the offset of
    // 1.
    EXPECT_EQ(r->body.substr(1, 3), "PNG") << path;
  }
  for (const char* path : {"/graph/999/picture", "/line/picture/U000"}) {
    auto r = client_->Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404) << path;
  }
}

TEST_F(SocialSignInTest, TheSocialPictureIsTakenOnlyFromAnAllowedHostAndOnlyAsAPicture) {
  // The allowed prefixes can only be set now, as they contain the port chosen for this test.
  service_->allowSocialPictures(SocialPictures({base() + "graph/", base() + "line/"}));
  const std::string uid = "DEMO-PARENT-03";
  const std::string served = PictureStore::profilePath(uid);
  // Registers with the given picture address and returns what the server then serves as the
  // profile picture, or an empty string if it serves none.
  auto picture = [&](const std::string& address) {
    reg({{"UID", uid}, {"VER", "1.0.0"}, {"FBID", "100000000000003"}, {"usern", ""}, {"socialimg", address}});
    auto r = client_->Get("/" + served);
    return r && r->status == 200 ? r->body : std::string();
  };
  // The baseline is itself taken with a refused host, so equality with it below means that the
  // attempt replaced nothing.
  const std::string before = picture("http://elsewhere.example/graph/100000000000003/picture");
  EXPECT_EQ(picture(base() + "graph/me?fields=email,name&access_token=DEMO-FB-TOKEN-0003"), before)
      << "a JSON reply is no picture";
  EXPECT_EQ(picture(base() + "graph/999/picture"), before) << "a 404 is no picture";
  // Read after the refused attempts, so the increase checked below belongs to the accepted picture
  // alone. The test does not advance the clock, yet the stamp must still grow.
  const auto stamp = store_->device(uid)->pfTime;
  const std::string taken = picture(base() + "graph/100000000000003/picture?type=square&width=800&height=800");
  EXPECT_NE(taken, before);
  EXPECT_EQ(taken.substr(1, 3), "PNG");
  EXPECT_GT(store_->device(uid)->pfTime, stamp);
  EXPECT_EQ(reg({{"UID", uid}, {"Uname", ""}, {"FBID", "100000000000003"}, {"Token", "DEMO-FB-TOKEN-0003"}})["haspf"],
            "1");
}

TEST(SocialPictures, OnlyAddressesUnderAnAllowedPrefix) {
  // The fetch function always fails, so fetch() is false for every address; the counter is what
  // tells a refused address from one that was tried.
  int fetched = 0;
  const SocialPictures pictures({"http://127.0.0.1:8780/graph/", "http://127.0.0.1:8780/line/"},
                                [&](const std::string&, size_t) -> std::optional<std::string> {
                                  ++fetched;
                                  return std::nullopt;
                                });
  // The refused addresses each miss by a little. "graphics" shows why a prefix ends in a slash,
  // 87800 and the longer host name only begin like the allowed ones, and ".." or its escaped form
  // "%2e%2e" would climb out of the prefix. The bare prefix, a user name, a fragment, a space and
  // another scheme are refused too.
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8780/graph/1003/picture?type=square", true},
      {"http://127.0.0.1:8780/line/picture/U1", true},
      {"http://127.0.0.1:8780/graph/", false},
      {"http://127.0.0.1:8780/graphics/x", false},
      {"http://127.0.0.1:87800/graph/x", false},
      {"http://127.0.0.1:8780.evil.test/graph/x", false},
      {"http://127.0.0.1:8780/graph/../App_Core.php", false},
      {"http://127.0.0.1:8780/graph/%2e%2e/x", false},
      {"http://user@127.0.0.1:8780/graph/x", false},
      {"http://127.0.0.1:8780/graph/x#frag", false},
      {"http://127.0.0.1:8780/graph/a b", false},
      {"https://127.0.0.1:8780/graph/x", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pictures.allowed(c.url), c.allowed) << c.url;
  EXPECT_FALSE(pictures.fetch("http://elsewhere.test/x.png"));
  // Still 0: the address is checked before the fetch function is called. The allowed address below
  // raises it to 1, although the result is false again.
  EXPECT_EQ(fetched, 0);
  EXPECT_FALSE(pictures.fetch("http://127.0.0.1:8780/graph/1/picture"));
  EXPECT_EQ(fetched, 1);
}

TEST(SocialPictures, OnlyPicturesTheDevicesCanShowAreTaken) {
  std::string served;
  // The function captures `served` by reference, so each assignment below changes what the next
  // fetch receives.
  const SocialPictures pictures({"http://127.0.0.1:8780/graph/"},
                                [&](const std::string&, size_t) -> std::optional<std::string> { return served; });
  const std::string url = "http://127.0.0.1:8780/graph/1/picture";
  served = encodeGreyPng(64, 64, std::vector<uint8_t>(64 * 64, 90));
  EXPECT_TRUE(pictures.fetch(url));
  // A properly encoded picture can still be refused: this one has only 8193 * 16 = 131,088 pixels,
  // but is very wide.
  served = encodeGreyPng(8193, 16, std::vector<uint8_t>(8193 * 16, 90));
  EXPECT_FALSE(pictures.fetch(url));
}

TEST_F(SocialSignInTest, TheDemoAccountsFileOffersEveryStandInIdentity) {
  // Joins the lines into one text and parses it back, so the writer and the parser of the accounts
  // file are tested against each other.
  const auto accounts = wire::parseSocialAccounts([&] {
    std::string text;
    for (const std::string& line : demoSocialAccounts(*store_, "http://h.test:1/")) text += line + "\n";
    return text;
  }());
  ASSERT_GE(accounts.size(), 4u);
  const auto of = [&](const std::string& id) {
    // Gives end() for a missing id, so each result is asserted before it is dereferenced.
    return std::find_if(accounts.begin(), accounts.end(), [&](const auto& a) { return a.id == id; });
  };
  const auto facebook = of("100000000000003");
  ASSERT_NE(facebook, accounts.end());
  EXPECT_EQ(facebook->service, "facebook");
  EXPECT_EQ(facebook->token, "DEMO-FB-TOKEN-0003");
  EXPECT_EQ(facebook->firstName, "Napat");
  EXPECT_EQ(facebook->lastName, "Wongyai");
  const auto line = of(kLineId);
  ASSERT_NE(line, accounts.end());
  EXPECT_EQ(line->service, "line");
  EXPECT_EQ(line->token, kLineToken);
  EXPECT_EQ(line->displayName, "Pim Saelim");
  // The address starts with the base passed in above, not with this test server's own port.
  EXPECT_EQ(line->pictureUrl, std::string("http://h.test:1/line/picture/") + kLineId);
}

}  // namespace
}  // namespace school::testing
