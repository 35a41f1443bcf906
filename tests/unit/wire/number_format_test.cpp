// The app's number format nf and ZeroPad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/number_format.h"

namespace wire {
namespace {

// Checks the display format for numbers given as doubles and as text, then the padding to two
// digits. The text form must agree with the double form wherever the whole text is a number, and
// otherwise hand the text back untouched.
struct NumberCase {
  double value;
  std::string text;
};

TEST(NumberFormat, GroupsThousandsAndKeepsAtMostTwoFractionDigits) {
  // 1.005 is stored slightly below its written value, so rounding the binary value would give 1;
  // rounding the decimal digits gives 1.01. Negative halves round away from zero, and a carry can
  // add a group: 999.999 becomes 1,000.
  const std::vector<NumberCase> cases = {
      {1234.5, "1,234.5"},
      {1000, "1,000"},
      {12.5, "12.5"},
      {0.125, "0.13"},
      {-1500, "-1,500"},
      {0, "0"},
      {-0.0, "0"},
      {1234567.891, "1,234,567.89"},
      {999, "999"},
      {100000, "100,000"},
      {1e9, "1,000,000,000"},
      {0.1, "0.1"},
      {0.5, "0.5"},
      {2.50, "2.5"},
      {-0.004, "0"},  // rounds to zero: no sign
      {-0.005, "-0.01"},
      {0.994, "0.99"},
      {0.995, "1"},  // carry into the whole part
      {999.999, "1,000"},
      {-999999.995, "-1,000,000"},
      // Halves rounded as written, whatever their binary value lies below.
      {1.005, "1.01"},
      {1.255, "1.26"},
      {2.675, "2.68"},
      {1.015, "1.02"},
      {33.333333, "33.33"},
      {66.666666, "66.67"},
      {1e20, "100,000,000,000,000,000,000"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(nf(c.value), c.text) << c.value;
}

struct TextCase {
  std::string in;
  std::string out;
};

TEST(NumberFormat, FormatsNumericTextAndReturnsOtherTextUnchanged) {
  // The whole text must be a number: "12abc" is not read as 12, and "1,000", already grouped,
  // comes back as it is.
  const std::vector<TextCase> cases = {
      {"1234.5", "1,234.5"}, {"1000", "1,000"},  {"-1500", "-1,500"},
      {"0.125", "0.13"},     {"0", "0"},         {"1234567.891", "1,234,567.89"},
      {"007", "7"},          {"1e3", "1,000"},   {"", ""},
      {"abc", "abc"},        {"12abc", "12abc"}, {"1,000", "1,000"},
      {"inf", "inf"},        {"nan", "nan"},     {" 5", " 5"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(nf(c.in), c.out) << c.in;
}

TEST(ZeroPad, PadsNumbersBelowTen) {
  // The value decides, not the length: 5.5 is below ten and gets a zero, while "05" already has
  // one and gains no second.
  const std::vector<TextCase> texts = {
      {"7", "07"}, {"12", "12"}, {"05", "05"},    {"0", "00"},    {"10", "10"},
      {"9", "09"}, {"31", "31"}, {"5.5", "05.5"}, {"abc", "abc"}, {"", ""},
  };
  for (const TextCase& c : texts) EXPECT_EQ(ZeroPad(c.in), c.out) << c.in;

  // The int overload must give the same results on both sides of ten.
  const std::vector<std::pair<int, std::string>> numbers = {{7, "07"}, {12, "12"}, {0, "00"}, {9, "09"}, {10, "10"}};
  for (const auto& [n, text] : numbers) EXPECT_EQ(ZeroPad(n), text) << n;
}

}  // namespace
}  // namespace wire
