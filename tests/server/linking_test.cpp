// Linking codes: single use, expiry, the main link held by another device and its move.
#include "crypto.h"
#include "link_codes.h"
#include "server_fixture.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school::testing {
namespace {

// Follows a card from a scanned code to its link, and on to its removal or its move to another
// device. mint() hands the store only the digest of a token, while verify() sends the token itself
// over HTTP. The answer is the card with its index, 0 when this device already has it, -1 when
// refused, -2 when expired or -3 when the main link is elsewhere; after -3, mode 2010 makes the
// move. Expiry follows the manual clock, so no test has to wait.
class LinkingTest : public SchoolServerTest {
 protected:
  // A new code for `card` that expires `seconds` after the manual clock's now.
  std::string mint(const std::string& card, int64_t seconds) {
    const std::string token = newLinkToken();
    store_->addLinkCode(linkTokenDigest(token), card, clock_->now(), clock_->now() + seconds);
    return token;
  }
  std::string verify(const std::string& uid, const std::string& token) {
    return core({{"mode", "2000"}, {"uid", uid}, {"lang", "0"}, {"val", token}})["QR"];
  }
  size_t cardCount(const std::string& uid) {
    // The list starts with two parts that are not cards, so five parts mean three cards. Fewer
    // than two parts would wrap round to a huge size_t and fail the comparison.
    return wire::split(core({{"mode", "2"}, {"uid", uid}, {"lang", "0"}})["cardlist"], wire::kRecord).size() - 2;
  }
};

TEST_F(LinkingTest, CodeLinksOnceThenReportsAlreadyLinked) {
  const std::string token = mint("41020", 600);
  EXPECT_EQ(newLinkToken().size(), 32u);
  // The number after the bar is the zero-based index of the new card: the device already holds
  // two, so this one gets 2 and the count becomes 3.
  EXPECT_EQ(verify("DEMO-PARENT-02", token), "41020|2");
  EXPECT_EQ(cardCount("DEMO-PARENT-02"), 3u);
  EXPECT_EQ(verify("DEMO-PARENT-02", token), "0");
  // Used up: another device cannot take it.
  EXPECT_EQ(verify("DEMO-PARENT-01", token), "-1");
  // This text is as long as a real token but was never stored, so its length cannot be the reason
  // for the refusal.
  EXPECT_EQ(verify("DEMO-PARENT-01", std::string(32, 'a')), "-1");
}

// The dashboard and the card screen show the same cards with the same values, in the order
// they were linked, also after one in the middle is removed.
TEST_F(LinkingTest, DashboardAndCardScreenAgreeOnEveryLinkedCard) {
  // The device already holds 41003 and G70002, so these six get indexes 2 to 7. Removing 12010
  // from index 4 moves 41025 up from 5 to 4.
  for (const char* card : {"41030", "41021", "12010", "41025", "12004", "41022"}) {
    ASSERT_NE(verify("DEMO-PARENT-02", mint(card, 600)), "-1") << card;
  }
  // The answer names the index of the card after the removed one.
  ASSERT_EQ(core({{"mode", "2001"}, {"uid", "DEMO-PARENT-02"}, {"val", "12010"}})["ret"], "4");
  for (const char* lang : {"0", "1"}) {
    const wire::Fields ask = {{"uid", "DEMO-PARENT-02"}, {"lang", lang}};
    auto dashboard = ask, cards = ask;
    dashboard.emplace_back("mode", "1");
    cards.emplace_back("mode", "2");
    const auto wide = wire::split(wire::split(core(dashboard)["dashvar"], wire::kRecord)[0], wire::kField);
    ASSERT_EQ(wide.size(), 5u);
    // The dashboard packs all cards into one flat list with six values for each, so card i starts
    // at 6 * i. Card 2, for example, has values 12 to 17: balance, id, one value shared with the
    // card record, then three texts.
    const auto values = wire::split(wide[4], wire::kSub);
    const auto list = wire::split(core(cards)["cardlist"], wire::kRecord);
    // Two leading parts come before the cards, and 2 + 6 - 1 = 7 cards are left.
    ASSERT_EQ(list.size(), 2 + 7u);
    ASSERT_EQ(values.size(), 6 * 7u);
    const std::string ids[] = {"41003", "G70002", "41030", "41021", "41025", "12004", "41022"};
    for (size_t i = 0; i < 7; ++i) {
      const auto record = wire::split(list[2 + i], wire::kField);
      ASSERT_EQ(record.size(), 4u);
      // The card screen sends the bare amount but the dashboard sends it with words in the
      // language asked for, so the words are added here before the two are compared.
      const std::string balance = std::string(lang[0] == '1' ? "ยอดคงเหลือ " : "Balance ") + std::string(record[2]) +
                                  (lang[0] == '1' ? " บาท" : " THB");
      EXPECT_EQ(values[6 * i], balance) << i;
      EXPECT_EQ(values[6 * i + 1], ids[i]);
      EXPECT_EQ(record[1], ids[i]);
      EXPECT_EQ(values[6 * i + 2], record[3]) << i;
      const auto texts = wire::split(record[0], wire::kSub);
      ASSERT_EQ(texts.size(), 3u);
      for (size_t t = 0; t < 3; ++t) EXPECT_EQ(values[6 * i + 3 + t], texts[t]) << i << " " << t;
    }
  }
}

TEST_F(LinkingTest, ExpiredCodeReportsMinusTwoAndLinksNothing) {
  const std::string token = mint("41021", 30);
  // The code lives 30 seconds, so 31 puts the clock one second past its expiry.
  clock_->advance(31);
  // Taken after mint(), so the fingerprint already includes the code: the refusal may neither link
  // the card nor alter the stored code.
  const std::string before = dump();
  EXPECT_EQ(verify("DEMO-PARENT-02", token), "-2");
  EXPECT_EQ(dump(), before);
}

TEST_F(LinkingTest, MainCardElsewhereNeedsTheGrantToMove) {
  // Without a scanned code the move is refused.
  EXPECT_EQ(core({{"mode", "2010"}, {"uid", "DEMO-PARENT-02"}, {"val", "41002"}})["res"], "-1");
  // Scanning does not move the card. It answers -3, names the card in QRUser and leaves a grant to
  // this device only: the request from DEMO-PARENT-01 is refused and does not use the grant up.
  const std::string token = mint("41002", 600);
  const auto reply = core({{"mode", "2000"}, {"uid", "DEMO-PARENT-02"}, {"lang", "0"}, {"val", token}});
  EXPECT_EQ(reply["QR"], "-3");
  EXPECT_EQ(reply["QRUser"], "41002");
  EXPECT_EQ(core({{"mode", "2010"}, {"uid", "DEMO-PARENT-01"}, {"val", "41002"}})["res"], "-1");
  EXPECT_EQ(core({{"mode", "2010"}, {"uid", "DEMO-PARENT-02"}, {"val", "41002"}})["res"], "41002|2");
  // The move takes the card away from the device that held it, rather than linking it twice.
  EXPECT_EQ(cardCount("DEMO-STUDENT-01"), 0u);
  // The grant is single use.
  EXPECT_EQ(core({{"mode", "2010"}, {"uid", "DEMO-PARENT-02"}, {"val", "41002"}})["res"], "-1");
}

// A declined move leaves the code as it was: the same code asks again, and only the move uses it up.
TEST_F(LinkingTest, ACodeIsUsedUpOnlyByTheMoveItLeadsTo) {
  const std::string token = mint("41002", 600);
  EXPECT_EQ(verify("DEMO-PARENT-02", token), "-3");
  EXPECT_EQ(verify("DEMO-PARENT-02", token), "-3");
  EXPECT_EQ(verify("DEMO-PARENT-03", token), "-3");
  EXPECT_EQ(core({{"mode", "2010"}, {"uid", "DEMO-PARENT-02"}, {"val", "41002"}})["res"], "41002|2");
  // Used by that move: the other device's grant moves nothing, and the code is spent.
  EXPECT_EQ(core({{"mode", "2010"}, {"uid", "DEMO-PARENT-03"}, {"val", "41002"}})["res"], "-1");
  EXPECT_EQ(verify("DEMO-PARENT-03", token), "-1");
  EXPECT_EQ(cardCount("DEMO-PARENT-02"), 3u);
}

TEST_F(LinkingTest, AStaffCardMovedToASkippedDeviceBringsTheTeacherViewAndItsRights) {
  registerSkippedDevice("NEW-PHONE");
  EXPECT_EQ(core({{"mode", "5010"}, {"uid", "NEW-PHONE"}, {"val", "13|41005|2026-03-10-09-15"}})["ret"], "-1");
  EXPECT_EQ(verify("NEW-PHONE", mint("T10231", 600)), "-3");
  EXPECT_EQ(core({{"mode", "2010"}, {"uid", "NEW-PHONE"}, {"val", "T10231"}})["res"], "T10231|0");
  const auto newestRecords = [&](const std::string& uid) {
    const auto r = core({{"mode", "5"}, {"uid", uid}, {"lang", "0"}});
    return wire::split(wire::split(wire::split(r["habitvar"], wire::kBlock)[0], wire::kRecord).back(), wire::kField);
  };
  EXPECT_EQ(wire::split(newestRecords("NEW-PHONE")[0], ",")[0], "-1");
  EXPECT_NE(core({{"mode", "5001"}, {"uid", "NEW-PHONE"}, {"val", "|5"}})["ret"], "");
  EXPECT_NE(core({{"mode", "5002"}, {"uid", "NEW-PHONE"}, {"val", "4100"}})["ret"], "");
  EXPECT_NE(core({{"mode", "5003"}, {"uid", "NEW-PHONE"}, {"val", "41007"}})["QR"], "-1");
  EXPECT_EQ(core({{"mode", "5010"}, {"uid", "NEW-PHONE"}, {"val", "13|41005|2026-03-10-09-15"}})["ret"], "1");
  std::string tran;
  for (const std::string& record : newestRecords("NEW-PHONE")) {
    const auto v = wire::split(record, ",");
    if (v.size() >= 8 && v[3] == "13" && v[6] == "41005" && v[0] == "10 Mar 2026") tran = v[5];
  }
  ASSERT_FALSE(tran.empty());
  // The phone the card left shows no teacher view and has no teacher rights.
  EXPECT_EQ(core({{"mode", "5011"}, {"uid", "DEMO-TEACHER-01"}, {"val", tran}})["ret"], "-1");
  EXPECT_EQ(core({{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"val", "13|41005|2026-03-10-09-15"}})["ret"], "-1");
  EXPECT_EQ(core({{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "|5"}})["ret"], "");
  EXPECT_EQ(wire::split(core({{"mode", "5"}, {"uid", "DEMO-TEACHER-01"}})["habitlist"], wire::kRecord)[0], "-1");
  // Nor the classroom, though the account's own staff record still names her.
  EXPECT_EQ(core({{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}})["classroomlist"], "-1");
  EXPECT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41004|2026-03-10|5"}})["ret"], "-1");
  EXPECT_EQ(core({{"mode", "7"}, {"uid", "NEW-PHONE"}})["classroomlist"].substr(0, 5), "P4-1|");
  EXPECT_EQ(core({{"mode", "5011"}, {"uid", "NEW-PHONE"}, {"val", tran}})["ret"], "1");
}

TEST_F(LinkingTest, RemovingCardsNamesTheNextIndexThenMinusOne) {
  struct Case {
    const char* card;
    const char* ret;
    const char* removed;  // "" for a refusal
  };
  for (const Case& c : {Case{"12002", "1", "12002"}, Case{"12002", "-1", ""}, Case{"G70001", "0", "G70001"},
                        Case{"41001", "-1", "41001"}, Case{"41003", "-1", ""}}) {
    SCOPED_TRACE(c.card);
    const auto reply = core({{"mode", "2001"}, {"uid", "DEMO-PARENT-01"}, {"val", c.card}});
    EXPECT_EQ(reply["ret"], c.ret);
    EXPECT_EQ(reply["removed"], c.removed);
  }
  EXPECT_EQ(cardCount("DEMO-PARENT-01"), 0u);
  // Someone else's card stays where it is.
  EXPECT_EQ(cardCount("DEMO-PARENT-02"), 2u);
}

}  // namespace
}  // namespace school::testing
