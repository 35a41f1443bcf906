// URL form encoding and the decoded reply Form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/form.h"

namespace wire {
namespace {

// Runs tables of inputs through the escaping functions, then builds and reads whole form bodies
// with them. Escaping is checked alone first, because the body tests depend on it; the last body
// test feeds the encoder's output to the decoder and expects the same fields in the same order.
// One case struct serves both directions, so in the encoding table the member called encoded holds
// the raw input and decoded the escaped result.
struct DecodeCase {
  std::string encoded;
  std::string decoded;
};

TEST(UrlDecode, DecodesEscapesAndKeepsMalformedOnesAsTheyStand) {
  // A bad escape gives up only its percent sign, and reading goes on at the very next character.
  // So "%%41" keeps the first percent and still turns %41 into A.
  const std::vector<DecodeCase> cases = {
      {"a+b", "a b"},
      {"a%20b", "a b"},
      {"%2B", "+"},
      {"1%2B1", "1+1"},
      {"%E0%B8%81", "\xE0\xB8\x81"},  // ก
      {"%e0%b8%81", "\xE0\xB8\x81"},  // lower-case hex
      {"%C2%A6", "\xC2\xA6"},         // the record separator
      {"%zz", "%zz"},
      {"%4", "%4"},    // escape cut short at the end of the text
      {"a%", "a%"},    // lone percent at the end
      {"%%41", "%A"},  // a bad escape, then a good one right after it
      {"%4g%41", "%4gA"},
      {"100%", "100%"},
      {"", ""},
      {"plain-text_1.~", "plain-text_1.~"},
      {"\xE0\xB8\x81", "\xE0\xB8\x81"},  // raw UTF-8 passes through
      {"%00", std::string(1, '\0')},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(urlDecode(c.encoded), c.decoded) << c.encoded;
}

TEST(UrlEncode, EncodesEverythingButUnreservedBytes) {
  const std::vector<DecodeCase> cases = {
      {"AZaz09-_.~", "AZaz09-_.~"},         {"a b", "a%20b"},
      {"&=+%?/#", "%26%3D%2B%25%3F%2F%23"}, {"\xE0\xB8\x81\xE0\xB8\xB2", "%E0%B8%81%E0%B8%B2"},  // กา
      {"\xC2\xA6|", "%C2%A6%7C"},           {"", ""},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(urlEncode(c.encoded), c.decoded) << c.encoded;
    // A plus must leave the encoder as %2B, since the decoder would turn a bare plus into a space
    // and the round trip would fail.
    EXPECT_EQ(urlDecode(urlEncode(c.encoded)), c.encoded) << c.encoded;
  }
  // Covers each byte value once: 26 + 26 + 10 + 4 = 66 unreserved bytes stay one character, the
  // other 190 become three, 636 in all.
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::string encoded = urlEncode(every);
  EXPECT_EQ(encoded.size(), 66 + 3 * 190u);
  EXPECT_EQ(urlDecode(encoded), every);
}

TEST(EncodeForm, JoinsEncodedPairsInOrder) {
  EXPECT_EQ(encodeForm({{"mode", "1001"}, {"val", "a b&c=d"}, {"name", "\xE0\xB8\x81"}}),
            "mode=1001&val=a%20b%26c%3Dd&name=%E0%B8%81");
  EXPECT_EQ(encodeForm({}), "");
  EXPECT_EQ(encodeForm({{"empty", ""}}), "empty=");
}

TEST(DecodeForm, ReadsNamesAndValuesAndGivesEmptyForMissingNames) {
  // Fields are split before they are unescaped, so the %26 inside the last value becomes an
  // ampersand without ending the field.
  const auto form = decodeForm("mlist=1%C2%A62&ret=-1&name=%E0%B8%81+x&empty=&amp=a%26b");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->get("mlist"),
            "1\xC2\xA6"
            "2");
  EXPECT_EQ((*form)["ret"], "-1");
  EXPECT_EQ(form->get("name"), "\xE0\xB8\x81 x");
  EXPECT_EQ(form->get("amp"), "a&b");
  // get gives empty text both for an empty value and for a missing name; only has tells them
  // apart.
  EXPECT_TRUE(form->has("empty"));
  EXPECT_EQ(form->get("empty"), "");
  EXPECT_FALSE(form->has("missing"));
  EXPECT_EQ(form->get("missing"), "");
  ASSERT_EQ(form->fields().size(), 5u);
  EXPECT_EQ(form->fields()[0].first, "mlist");
}

TEST(DecodeForm, ToleratesStrayAmpersandsLineBreaksAndRepeats) {
  // The byte order mark and the final line break must not count as fields, and b is split at its
  // first equals sign only.
  const auto form = decodeForm("\xEF\xBB\xBF&a=1&&b=x=y&a=2&\r\n");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->get("a"), "2");  // a repeated name keeps its last value, in its first place
  EXPECT_EQ(form->get("b"), "x=y");
  ASSERT_EQ(form->fields().size(), 2u);
  EXPECT_EQ(form->fields()[0].first, "a");
}

TEST(DecodeForm, RejectsBodiesThatAreNoForm) {
  // Several of these contain an equals sign, in an HTML attribute or after an error message, so
  // finding one is not enough to accept a body.
  const std::vector<std::string> bodies = {
      "",
      "\r\n",
      "just text",
      "ret=1&broken",
      "<html><body>Not Found</body></html>",
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Error</title></head></html>",
      "<br />\n<b>Warning</b>: undefined index in x.php on line 3<br />\nret=1",
      "Fatal error: x=1",
  };
  for (const std::string& body : bodies) EXPECT_FALSE(decodeForm(body)) << body;
}

TEST(DecodeForm, ReadsWhatEncodeFormWrote) {
  // The literal is broken after \xAF because a hex escape would swallow the following b as another
  // digit.
  const Fields fields = {{"mode", "0"},
                         {"val",
                          "1|\xE0\xB8\x81\xC2\xAF"
                          "b\xC2\xA6"
                          "2|c"},
                         {"s p", "&%+="}};
  const auto form = decodeForm(encodeForm(fields));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->fields(), fields);
}

TEST(Form, SetReplacesInPlaceOrAppends) {
  Form form;
  EXPECT_TRUE(form.empty());
  form.set("mode", "1");
  form.set("uid", "u");
  form.set("mode", "2");
  EXPECT_EQ(form.fields(), (Fields{{"mode", "2"}, {"uid", "u"}}));
}

}  // namespace
}  // namespace wire
