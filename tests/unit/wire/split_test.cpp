// Splitting and joining at the system's separators.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "wire/separators.h"
#include "wire/split.h"

namespace wire {
namespace {

// Runs one table of texts through the copying split, the view split and join, so the three are
// held to the same pieces. Further tests cover what the table can't show: where the views point,
// the reuse of an output vector, and empty arguments.
struct SplitCase {
  std::string_view separator;
  std::string text;
  std::vector<std::string> pieces;
};

TEST(Split, EverySeparatorLikeAScriptLanguageSplit) {
  const std::string ko = "\xE0\xB8\x81";  // ก
  // A text with n separators gives n + 1 pieces, so empty text gives one empty piece and a
  // separator at the end adds an empty one. \xC2\xAF and the record separator \xC2\xA6 share their
  // first byte, so a match needs the whole separator.
  const std::vector<SplitCase> cases = {
      {kRecord,
       "1\xC2\xA6"
       "2\xC2\xA6"
       "10",
       {"1", "2", "10"}},
      {kRecord, "", {""}},
      {kRecord, "a\xC2\xA6", {"a", ""}},
      {kRecord, "\xC2\xA6", {"", ""}},
      {kRecord, "\xC2\xA6\xC2\xA6x", {"", "", "x"}},
      {kRecord, "no separator", {"no separator"}},
      {kRecord, "\xC2\xAF", {"\xC2\xAF"}},  // shares its lead byte, is not the separator
      {kField, "a|b||c", {"a", "b", "", "c"}},
      {kField, "", {""}},
      {kField, "a|", {"a", ""}},
      {kSection,
       "head\xE2\x86\x92"
       "body",
       {"head", "body"}},
      {kSection, "x\xE2\x86\x92", {"x", ""}},
      {kSection, "", {""}},
      {kGraph, "list\xC2\xBBgraph", {"list", "graph"}},
      {kGraph, "list\xC2\xBB", {"list", ""}},
      {kGraph, "", {""}},
      {kBlock,
       "c1\xE2\x96\x88"
       "c2\xE2\x96\x88"
       "c3",
       {"c1", "c2", "c3"}},
      {kBlock, "c1\xE2\x96\x88", {"c1", ""}},
      {kBlock, "", {""}},
      {kSub, "Somchai\xC2\xAF" + ko, {"Somchai", ko}},
      {kSub, ko + "\xC2\xAF", {ko, ""}},
      {kSub, "", {""}},
      {kStudent, "G1]" + ko + "]5", {"G1", ko, "5"}},
      {kStudent, "G1]", {"G1", ""}},
      {kStudent, "", {""}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(split(c.text, c.separator), c.pieces) << c.separator << " in \"" << c.text << '"';
    const auto views = splitViews(c.text, c.separator);
    // Stops here on a wrong count, since the loop below indexes the expected pieces by the views'
    // positions.
    ASSERT_EQ(views.size(), c.pieces.size()) << c.text;
    for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i], c.pieces[i]);
    // Joining must restore the text exactly, which works only because empty pieces are kept.
    EXPECT_EQ(join(c.pieces, c.separator), c.text);
  }
}

TEST(Split, ViewsPointIntoTheTextAndTheReusedVectorIsCleared) {
  const std::string text = "ab|cd";
  std::vector<std::string_view> pieces = {"stale", "stale", "stale"};
  splitViews(text, kField, pieces);
  ASSERT_EQ(pieces.size(), 2u);
  // In "ab|cd" the second piece starts at offset 3. Comparing addresses shows that it is no copy,
  // so the text has to outlive its views.
  EXPECT_EQ(pieces[1].data(), text.data() + 3);
  // The two earlier pieces must be gone, leaving the single empty piece that empty text gives.
  splitViews("", kField, pieces);
  EXPECT_EQ(pieces, std::vector<std::string_view>{""});
}

TEST(Split, EmptySeparatorGivesTheWholeText) { EXPECT_EQ(split("a|b", ""), std::vector<std::string>{"a|b"}); }

// Splitting empty text gives one empty piece, so an empty list does not survive a join and a
// split.
TEST(Join, EmptyListGivesEmptyText) { EXPECT_EQ(join({}, kRecord), ""); }

}  // namespace
}  // namespace wire
