// Card data: the pieces of the card screen's reply and cache, split as the screen reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::card_data {

// Field `k` of a card record (fields joined by "|"); "" when the record has fewer.
std::string field(std::string_view record, std::size_t k);
// Value `k` of field 0 (values joined by "¯"); "" when missing.
std::string value(std::string_view record, std::size_t k);
// The shown name: the second and third words of the full name (value 1), split at single
// spaces and joined by one space ("Miss Suda Rakdee" -> "Suda Rakdee").
std::string shownName(std::string_view record);
// The card type of field 3 when it is a whole number 0 to 6; else 0 (the blank face).
int cardType(std::string_view record);

// The pages of card `index`: its block of `cardvar` (blocks joined by "█") split at "¦";
// no pages for an index outside the blocks or an empty block.
std::vector<std::string> pages(std::string_view cardvar, int index);

// One card page: the header's six values (missing ones "") and the day items, each a list
// of values: day, two texts, two numbers, then item lines of four values.
struct Page {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> days;
};
Page page(std::string_view text);

// Value `k` of a day item; "" when missing.
const std::string& at(const std::vector<std::string>& values, std::size_t k);
// Item lines of a day item: (values - 5) / 4, never below 0.
int itemLines(const std::vector<std::string>& day);
// The day number 1 to 31 of a day item; 0 for "--" or anything else.
int dayNumber(const std::vector<std::string>& day);
// A number from the server; 0 for text that is not one.
double number(std::string_view text);

}  // namespace kelo::card_data
