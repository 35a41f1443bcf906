// The roll's CSV reader over tricky inputs, and the writer's text read back to the same fields.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "roll_csv.h"

namespace school {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// One text the reader accepts. `rows` are the fields it should give, with quoting undone, and
// `lines` the line each row starts on, counted from 1.
struct Good {
  const char* name;
  std::string text;
  Rows rows;
  std::vector<int> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const Good& g, std::ostream* os) { *os << g.name; }

class RollCsvReads : public ::testing::TestWithParam<Good> {};

TEST_P(RollCsvReads, TheFieldsAndLinesOfEveryRow) {
  const auto read = readCsv(GetParam().text);
  // The reason is fetched only when the assertion fails, which is when the variant holds a
  // CsvError; on success the streamed part is not evaluated.
  ASSERT_TRUE(std::holds_alternative<std::vector<CsvRow>>(read)) << std::get<CsvError>(read).reason;
  Rows rows;
  std::vector<int> lines;
  for (const CsvRow& r : std::get<std::vector<CsvRow>>(read)) {
    rows.push_back(r.fields);
    lines.push_back(r.line);
  }
  EXPECT_EQ(rows, GetParam().rows);
  // Line numbers are compared for the first read only. The writer is given bare rows, so blank
  // lines of the input are gone from its text and later rows may sit on other lines.
  EXPECT_EQ(lines, GetParam().lines);
  // What the writer makes of the rows reads back to the same rows.
  const auto again = readCsv(writeCsv(rows));
  ASSERT_TRUE(std::holds_alternative<std::vector<CsvRow>>(again));
  Rows back;
  for (const CsvRow& r : std::get<std::vector<CsvRow>>(again)) back.push_back(r.fields);
  EXPECT_EQ(back, rows);
}

INSTANTIATE_TEST_SUITE_P(
    RollCsvTest, RollCsvReads,
    ::testing::Values(Good{"lf", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
                      Good{"crlf_no_final_break", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
                      Good{"bom_dropped", "\xEF\xBB\xBFid\n7\n", {{"id"}, {"7"}}, {1, 2}},
                      Good{"second_bom_kept", "\xEF\xBB\xBF\xEF\xBB\xBFid\n", {{"\xEF\xBB\xBFid"}}, {1}},
                      Good{"quoted_comma_and_quote",
                           "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n",
                           {{"a", "b"}, {"x, y", "say \"hi\""}},
                           {1, 2}},
                      Good{"line_break_in_field_counts_lines",
                           "a,b\n\"two\r\nlines\",x\n3,4\n",
                           {{"a", "b"}, {"two\nlines", "x"}, {"3", "4"}},
                           {1, 2, 4}},
                      Good{"blank_lines_skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}},
                      Good{"empty_fields", "a,,c\n,,\n", {{"a", "", "c"}, {"", "", ""}}, {1, 2}},
                      Good{"lone_quoted_empty_field_is_a_row", "a\n\"\"\n", {{"a"}, {""}}, {1, 2}},
                      Good{"thai_text", "name\nสมศรี ใจดี\n", {{"name"}, {"สมศรี ใจดี"}}, {1, 2}},
                      Good{"spaces_kept", " a , b \n", {{" a ", " b "}}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// One text the reader refuses, with the line and the exact reason it must report.
struct Bad {
  const char* name;
  std::string text;
  int line;
  std::string reason;
};

void PrintTo(const Bad& b, std::ostream* os) { *os << b.name; }

class RollCsvRefuses : public ::testing::TestWithParam<Bad> {};

TEST_P(RollCsvRefuses, NamingTheLine) {
  const auto read = readCsv(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<CsvError>(read));
  EXPECT_EQ(std::get<CsvError>(read).line, GetParam().line);
  EXPECT_EQ(std::get<CsvError>(read).reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    RollCsvTest, RollCsvRefuses,
    ::testing::Values(Bad{"quote_left_open", "a\nb\n\"never\nclosed\n", 3, "a quoted field is never closed"},
                      Bad{"quote_inside_unquoted_field", "a\nab\"c\n", 2, "a quote inside an unquoted field"},
                      Bad{"text_after_closing_quote", "a\n\"x\"y,z\n", 2, "text after a closing quote"},
                      Bad{"bare_carriage_return", "a\rb\n", 1, "a carriage return without a line feed"},
                      Bad{"bare_carriage_return_quoted", "a\n\"x\r\r\ny\"\n", 2,
                          "a carriage return without a line feed"},
                      Bad{"not_utf8", "a\n\xC3\x28\n", 2, "text that is not UTF-8"},
                      Bad{"overlong_utf8", "a\nok\n\xC0\xAF\n", 3, "text that is not UTF-8"},
                      Bad{"cut_utf8_at_end", "a\n\xE0\xB8", 2, "text that is not UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace school
