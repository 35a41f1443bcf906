// Reply texts: numbers as the replies write them, and names kept off the wire separators.
#include <gtest/gtest.h>

#include "texts.h"

namespace school::testing {
namespace {

TEST(TextsTest, NumbersKeepAtMostTwoFractionDigitsWithoutTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {12.5, "12.5"},
      {35, "35"},
      {-0.125, "-0.13"},
      {0.005, "0.01"},
      {-0.001, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {1.05, "1.05"},
      {2.675, "2.68"},
      {-480.5, "-480.5"},
      {0.07, "0.07"},
      {100.1, "100.1"},
      {1e20, "100000000000000000000"},
      {-1e20, "-100000000000000000000"},
      {99.999, "100"},
      {123456789.12, "123456789.12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number(c.value), c.text) << c.value;
    std::string appended = "x";
    appendNumber(appended, c.value);
    EXPECT_EQ(appended, std::string("x") + c.text);
  }
}

TEST(TextsTest, PlainReplacesEverySeparatorAndKeepsOtherText) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"a|b]c,d*e_f\tg\n", "a b c d e f g "},
      {"x\u00A6y\u2192z\u00BBw\u2588v\u00AFu", "x y z w v u"},
      // Separators side by side, first and last.
      {"\u00AF|\u2192ab\u00AF\u00AF", "   ab  "},
      {"บัตรของฉัน ป.4/1", "บัตรของฉัน ป.4/1"},
      // Neighbours of the separators' bytes, and sequences cut short at the end.
      {"\u00A9 \u00A7 \u20AC \u2190 \u2589", "\u00A9 \u00A7 \u20AC \u2190 \u2589"},
      {"end\xC2", "end\xC2"},
      {"end\xE2\x86", "end\xE2\x86"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain(c.text), c.plain) << c.text;
    std::string appended = "|";
    appendPlain(appended, c.text);
    EXPECT_EQ(appended, std::string("|") + c.plain);
  }
}

}  // namespace
}  // namespace school::testing
