// JSON text helpers: string escaping, numbers, lists and objects.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "wire/json_text.h"

namespace wire {
namespace {

// Compares the produced JSON with exact expected text, first for single strings and numbers, then
// for the lists, arrays and objects put together from them. Exact comparison also pins the
// spacing: nothing is written between items.
struct TextCase {
  std::string text;
  std::string json;
};

TEST(JsonText, EscapesQuotesBackslashesAndControlCharactersButKeepsUtf8) {
  // The control character cases give their length, because a string built from a bare literal
  // would end at the zero byte.
  const std::vector<TextCase> cases = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"l1\nl2\r\tx", "\"l1\\nl2\\r\\tx\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {std::string("nul\0end", 7), "\"nul\\u0000end\""},
      {"\xE0\xB8\x81", "\"\xE0\xB8\x81\""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.json;
}

struct NumberCase {
  double value;
  std::string json;
};

TEST(JsonText, WritesWholeNumbersExactlyAndOthersInShortestForm) {
  // JSON has no infinity or NaN, hence null. 1766400000123 is below 2^53, so a double holds it
  // exactly and no digit may change.
  const std::vector<NumberCase> cases = {
      {0, "0"},
      {-0.0, "0"},
      {42, "42"},
      {-1500, "-1500"},
      {1766400000123, "1766400000123"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {-2.25, "-2.25"},
      {1766400000.5, "1766400000.5"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(jsonNumber(c.value), c.json) << c.json;
}

TEST(JsonText, JoinsListsArraysAndObjects) {
  EXPECT_EQ(jsonList({}), "[]");
  EXPECT_EQ(jsonList({"a", "b\"c"}), "[\"a\",\"b\\\"c\"]");
  // Array items and object values are JSON already and go in as they are; list items and object
  // names are plain text and get quoted and escaped.
  EXPECT_EQ(jsonArray({"1", "null", "{}"}), "[1,null,{}]");
  EXPECT_EQ(jsonObject({}), "{}");
  EXPECT_EQ(jsonObject({{"n", "1"}, {"t\"", "\"x\""}}), "{\"n\":1,\"t\\\"\":\"x\"}");
}

}  // namespace
}  // namespace wire
