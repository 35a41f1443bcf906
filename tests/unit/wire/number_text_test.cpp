// Decimal text of floating-point numbers: the shared table, and agreement with the C++
// library's own conversions where the toolchain has them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "support/number_text_cases.h"
#include "wire/number_text.h"

namespace wire {
namespace {

// An empty plain text in the table means that the row has no expectation for the plain form, not
// that the result should be empty.
TEST(NumberText, WritesTheSharedTable) {
  for (const kelo::test::WrittenNumber& c : kelo::test::kWrittenNumbers) {
    EXPECT_EQ(shortestText(c.value), c.shortest) << c.shortest;
    if (!c.plain.empty()) {
      EXPECT_EQ(shortestPlainText(c.value), c.plain) << c.shortest;
    }
  }
}

TEST(NumberText, ReadsTheSharedTable) {
  for (const kelo::test::ReadNumber& c : kelo::test::kReadNumbers) {
    const std::optional<NumberRead> read = readNumber(c.text);
    // ASSERT ends the test on a disagreement, so past the next line both sides hold a number and
    // read can be dereferenced.
    ASSERT_EQ(read.has_value(), c.read) << c.text;
    if (!read) continue;
    EXPECT_EQ(read->value, c.value) << c.text;
    // The sign bit needs its own check because -0.0 == 0.0 is true.
    EXPECT_EQ(std::signbit(read->value), std::signbit(c.value)) << c.text;
    EXPECT_EQ(read->length, c.length) << c.text;
  }
}

// Without a precision, to_chars writes the fewest digits that read back to the same double. Fixed
// form has no exponent, so the extremes of the range need over 300 characters, which the buffer
// holds with ease.
std::string libraryText(double v, std::chars_format format) {
  char buffer[2000];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v, format).ptr);
}

// With no format given, the library chooses the shorter of fixed and scientific notation, and
// fixed when they tie.
std::string libraryText(double v) {
  char buffer[2000];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

// Every finite double is as likely as any other bit pattern: tiny, huge and ordinary ones.
TEST(NumberText, WritesWhatTheLibraryWritesForAnyDouble) {
  // The fixed seed repeats the same bit patterns in each run, so a failure can be reproduced.
  std::mt19937_64 bits(20270103);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::bit_cast<double>(bits());
    // An exponent of all ones means infinity or NaN, about one pattern in 2048, and those are
    // skipped.
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(shortestText(v), libraryText(v)) << libraryText(v);
    ASSERT_EQ(shortestPlainText(v), libraryText(v, std::chars_format::fixed)) << libraryText(v);
  }
}

// Amounts and measures as a server sends them: few digits, around the size of money.
TEST(NumberText, WritesAndReadsShortDecimalsAsTheLibraryDoes) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> whole(-10000000, 10000000);
  std::uniform_int_distribution<int> places(0, 6);
  for (int i = 0; i < 20000; ++i) {
    // A whole number with a negative exponent gives an exact decimal without any floating-point
    // step: 1234567 and 2 make "1234567e-2", which is 12345.67.
    const std::string text = std::to_string(whole(random)) + "e-" + std::to_string(places(random));
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const std::optional<NumberRead> read = readNumber(text);
    ASSERT_TRUE(read) << text;
    ASSERT_EQ(read->value, expected) << text;
    ASSERT_EQ(shortestText(expected), libraryText(expected)) << text;
    ASSERT_EQ(shortestPlainText(expected), libraryText(expected, std::chars_format::fixed)) << text;
  }
}

// This round trip needs no library conversion as reference. The length must equal the whole text,
// so a reader that stops early fails even when the value happens to match.
TEST(NumberText, ReadsBackEveryTextItWrites) {
  std::mt19937_64 bits(42);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::bit_cast<double>(bits());
    if (!std::isfinite(v)) continue;
    const std::string text = shortestText(v);
    const std::optional<NumberRead> read = readNumber(text);
    ASSERT_TRUE(read) << text;
    ASSERT_EQ(read->value, v) << text;
    ASSERT_EQ(read->length, text.size()) << text;
  }
}

}  // namespace
}  // namespace wire
