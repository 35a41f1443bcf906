// Fuzzes the card screen's split of its reply and cache: card records, card blocks, pages
// and day items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cards/card_data.h"
#include "wire/separators.h"
#include "wire/split.h"

using namespace kelo;

// Reads the input as the card screen's cache file: card records first, then the card blocks, whose
// pages and days are taken apart for one card index after another. It aborts when a card type,
// header size, line count or day number is out of bounds; the other results are dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  // As the cache file is read: the card list, "→", the card blocks.
  const std::vector<std::string> sections = wire::split(file, wire::kSection);
  // Without a section separator the same text serves as list and as blocks.
  const std::string& cardvar = sections.size() > 1 ? sections[1] : sections[0];
  const std::vector<std::string> list = wire::split(sections[0], wire::kRecord);
  for (const std::string& record : list) {
    card_data::shownName(record);
    for (std::size_t k = 0; k < 5; ++k) {
      card_data::field(record, k);
      card_data::value(record, k);
    }
    const int type = card_data::cardType(record);
    if (type < 0 || type > 6) std::abort();
  }
  const int cards = static_cast<int>(list.size());
  // Goes beyond both ends: three records are tried with indexes -1 to 4.
  for (int index = -1; index <= cards + 1; ++index) {
    for (const std::string& text : card_data::pages(cardvar, index)) {
      const card_data::Page page = card_data::page(text);
      if (page.header.size() < 6) std::abort();
      card_data::number(page.header[2]);
      for (const std::vector<std::string>& day : page.days) {
        const int lines = card_data::itemLines(day);
        // Five leading fields, then four a line: 13 fields allow at most two lines. The max lets a
        // shorter day pass with zero lines.
        if (lines < 0 || 5 + 4 * static_cast<std::size_t>(lines) > std::max<std::size_t>(day.size(), 5)) std::abort();
        const int d = card_data::dayNumber(day);
        if (d < 0 || d > 31) std::abort();
        for (std::size_t k = 0; k < day.size() + 2; ++k) card_data::number(card_data::at(day, k));
      }
    }
  }
  return 0;
}
