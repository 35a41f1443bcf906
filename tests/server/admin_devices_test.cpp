// The operator's device commands over the real program: a person's devices, and a revoked
// device signed out at its next request.
#include <gtest/gtest.h>

#include "command_run.h"
#include "crypto.h"
#include "server_fixture.h"

namespace school::testing {
namespace {

// Runs the server program's admin command against the fixture's store and compares its output with
// what the same devices then get from core requests. admin() puts the program and the word admin
// in front, so a test gives just the subcommand and its flags. menu() asks for a device's menu,
// where -1 is the answer for a device that is signed out. Listings and most commands name a device
// by shortId, the first eight hex digits of the md5 of its identifier. Where a repeated or refused
// revoke must change nothing, dump() is taken before and after.
class AdminDevicesTest : public SchoolServerTest {
 protected:
  CommandResult admin(std::vector<std::string> args) {
    args.insert(args.begin(), {KELO_SCHOOL_SERVER_BIN, "admin"});
    return runCommand(args, dir_);
  }
  static std::string shortId(const std::string& uid) { return md5Hex(uid).substr(0, 8); }
  std::string menu(const std::string& uid) { return core({{"mode", "0"}, {"uid", uid}, {"lang", "0"}})["mlist"]; }
};

TEST_F(AdminDevicesTest, ListsTheDevicesThatReachThePersonLoginOrCard) {
  struct Case {
    // A flag and its value, appended to the common arguments as two separate words.
    std::vector<std::string> by;
    std::vector<std::string> devices;  // listed
    std::string cards;                 // on the first device's line
  };
  // The first two rows reach the same pair of devices by different ways, an account and a person.
  // The row for card G70001 expects all three cards on the device's line, not just the card asked
  // for.
  const Case cases[] = {
      {{"--account", "somchai"}, {"DEMO-PARENT-02", "DEMO-PARENT-02-TABLET"}, "41003*, G70002*"},
      {{"--person", "41003"}, {"DEMO-PARENT-02", "DEMO-PARENT-02-TABLET"}, "41003*, G70002*"},
      {{"--card", "G70001"}, {"DEMO-PARENT-01"}, "41001*, 12002*, G70001*"},
      {{"--person", "10231"}, {"DEMO-TEACHER-01"}, "T10231*"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"devices", "--db", storeAddress()};
    args.insert(args.end(), c.by.begin(), c.by.end());
    const CommandResult r = admin(args);
    SCOPED_TRACE(c.by[0] + " " + c.by[1]);
    ASSERT_EQ(r.status, 0) << r.err;
    size_t lines = 0;
    // The comparison adds 1 for a newline and 0 otherwise, so two devices must give 3 with the
    // heading.
    for (char ch : r.out) lines += ch == '\n';
    EXPECT_EQ(lines, 1 + c.devices.size()) << r.out;  // a heading, then a device a line
    for (const std::string& uid : c.devices) {
      // The space after the eight digits marks their end: a longer piece of the digest would not
      // match.
      EXPECT_NE(r.out.find(shortId(uid) + " "), std::string::npos) << r.out;
      // The identifier is the device's credential: never shown.
      EXPECT_EQ(r.out.find(uid), std::string::npos) << r.out;
    }
    // Cuts out the text from the first device's short name to the end of its line, so that cards
    // printed on another device's line cannot satisfy the check.
    const size_t line = r.out.find(shortId(c.devices[0]));
    EXPECT_NE(r.out.substr(line, r.out.find('\n', line) - line).find(c.cards), std::string::npos) << r.out;
  }
}

TEST_F(AdminDevicesTest, RefusesAListingWithoutOneClearOwner) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Status 2 is for a command line that is wrong in itself, such as a missing or unknown flag;
  // status 1 is for a well-formed one that names nothing in the store.
  const Case cases[] = {
      {{"--db", storeAddress()}, 2, "name one of --person, --account or --card"},
      {{"--db", storeAddress(), "--person", "41003", "--card", "41003"}, 2, "name one of"},
      {{"--person", "41003"}, 2, "missing --db"},
      {{"--db", storeAddress(), "--person", "99999"}, 1, "no student or staff member 99999"},
      {{"--db", storeAddress(), "--card", "NOPE"}, 1, "no card NOPE"},
      {{"--db", storeAddress(), "--persn", "41003"}, 2, "unknown flag --persn"},
      {{"--db", storeAddress(), "--person", "41003", "41004"}, 2, "unexpected argument 41004"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"devices"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = admin(args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The message goes to the error stream alone, so a script reading the listing never takes it
    // for a row.
    EXPECT_EQ(r.out, "");
  }
  const CommandResult help = admin({"devices", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: kelo-school-server admin devices"), std::string::npos);
}

TEST_F(AdminDevicesTest, RevokedDeviceFindsNoAccountAtItsNextRequestAndMaySignInAgain) {
  // The device must be signed in at the start, or the -1 after the revoke would prove nothing.
  ASSERT_EQ(menu("DEMO-PARENT-02"), "1¦2¦4¦5¦3");
  const CommandResult r = admin({"revoke", "--db", storeAddress(), shortId("DEMO-PARENT-02")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "revoked device " + shortId("DEMO-PARENT-02") + "\n");
  // The revoke ran as a separate command while the server kept running, so this answer shows that
  // the server takes up the change without a restart.
  EXPECT_EQ(menu("DEMO-PARENT-02"), "-1");
  EXPECT_EQ(core({{"mode", "1"}, {"uid", "DEMO-PARENT-02"}, {"lang", "0"}})["dash"], "-1");
  // The account's other device stays signed in, and still holds the cards.
  EXPECT_EQ(menu("DEMO-PARENT-02-TABLET"), "1¦2¦4¦5¦3");
  const CommandResult listed = admin({"devices", "--db", storeAddress(), "--account", "somchai"});
  // One identifier is the beginning of the other, but their digests differ, so the two short names
  // cannot be mistaken for each other.
  EXPECT_EQ(listed.out.find(shortId("DEMO-PARENT-02") + " "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(shortId("DEMO-PARENT-02-TABLET") + " "), std::string::npos) << listed.out;

  // Once more: nothing changes.
  const std::string before = dump();
  // A signed-out device can still be named, so repeating the command is a success with its own
  // message, not a "no device" error.
  const CommandResult again = admin({"revoke", "--db", storeAddress(), shortId("DEMO-PARENT-02")});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "device " + shortId("DEMO-PARENT-02") + " is already signed out\n");
  EXPECT_EQ(dump(), before);

  // The owner signs in again with the password.
  const auto signIn =
      core({{"mode", "1001"}, {"uid", "DEMO-PARENT-02"}, {"lang", "0"}, {"val", "somchai|" + md5Hex("kelo-demo-1")}});
  // The val sent above is the account name, a bar and the md5 of the password. Revoking the device
  // did not lock the account, so the same pair works again.
  EXPECT_NE(signIn["ret"], "-1");
  EXPECT_EQ(menu("DEMO-PARENT-02"), "1¦2¦4¦5¦3");
}

TEST_F(AdminDevicesTest, RevokingTheOnlyDeviceOfAGuestAccountFreesItsCard) {
  // The demo student's phone skipped sign-in and linked her own card 41002.
  ASSERT_EQ(admin({"revoke", "--db", storeAddress(), "DEMO-STUDENT-01"}).status, 0);
  EXPECT_EQ(menu("DEMO-STUDENT-01"), "-1");
  const CommandResult listed = admin({"devices", "--db", storeAddress(), "--card", "41002"});
  EXPECT_EQ(listed.status, 0);
  // The card still exists, so this is status 0 with no heading at all, unlike an unknown card,
  // which gives status 1.
  EXPECT_EQ(listed.out, "");
}

TEST_F(AdminDevicesTest, RevokeRefusesADeviceItCannotName) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Twelve hex digits have the form of a digest's beginning but match none, and DEMO-NOBODY has
  // the form of a full identifier; both end in the same refusal.
  const Case cases[] = {
      {{"--db", storeAddress(), "ffffffffffff"}, 1, "no device ffffffffffff"},
      {{"--db", storeAddress(), "DEMO-NOBODY"}, 1, "no device DEMO-NOBODY"},
      // Fewer than eight digits name no device, even when a digest begins with them.
      {{"--db", storeAddress(), shortId("DEMO-PARENT-01").substr(0, 7)}, 1, "no device"},
      {{"--db", storeAddress()}, 2, "missing DEVICE"},
      {{"--db", storeAddress(), "a1", "b2"}, 2, "unexpected argument b2"},
  };
  // One snapshot covers all the cases, so a write by any of them shows in the comparison at the
  // end.
  const std::string before = dump();
  for (const Case& c : cases) {
    std::vector<std::string> args = {"revoke"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = admin(args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(dump(), before);
}

}  // namespace
}  // namespace school::testing
