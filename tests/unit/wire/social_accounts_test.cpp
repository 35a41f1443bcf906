// Social accounts file: lines written and read back, and lines that are passed over.
#include "wire/social_accounts.h"

#include <gtest/gtest.h>

namespace wire {
namespace {

// Writes accounts out as lines and parses them again, then parses lines that must yield no
// account. One bad line does not stop the reading of those after it.
TEST(SocialAccounts, WhatIsWrittenIsReadBackInOrder) {
  const SocialAccount fb{"facebook", "100000000000003", "DEMO-FB&=1", "Napat", "Dee", "Wongyai", "", "", ""};
  const SocialAccount ln{"line", "U4af", "LINE tok", "", "", "", "นก", "Mum of Ploy & Pim", "http://h.test/p?a=1&b=2"};
  // Mixes a comment line, a CRLF ending, a blank line and a last line with no line break; only the
  // two accounts may come out.
  const auto read =
      parseSocialAccounts("# demo accounts\n" + formatSocialAccount(fb) + "\r\n\n" + formatSocialAccount(ln));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].service, "facebook");
  EXPECT_EQ(read[0].token, "DEMO-FB&=1");
  EXPECT_EQ(read[0].middleName, "Dee");
  EXPECT_EQ(read[1].displayName, "นก");
  EXPECT_EQ(read[1].statusMessage, "Mum of Ploy & Pim");
  EXPECT_EQ(read[1].pictureUrl, "http://h.test/p?a=1&b=2");
}

TEST(SocialAccounts, LinesOfNoServiceNoIdOrNoFormArePassedOver) {
  // Only the last line has a known service, a filled id and the form shape.
  const auto read = parseSocialAccounts(
      "service=twitter&id=1\nservice=line&id=\nnot a form line\n<html>\nservice=line&id=U1&display=A\n");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].id, "U1");
}

}  // namespace
}  // namespace wire
