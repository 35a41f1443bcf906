// Card data: splitting card records, card blocks, pages and day items.
#include "cards/card_data.h"

#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo::card_data {
namespace {

// Splits the card text level by level: blocks into pages, a page into a header and day items, and
// those into values at commas. The readers then pick single values by position and turn a missing
// or unusable one into an empty string or 0, so callers need no checks of their own. Pieces are
// handed out as copies, except by `at`, which returns a reference.
std::string piece(std::string_view text, std::string_view separator, std::size_t k) {
  const std::vector<std::string_view> pieces = wire::splitViews(text, separator);
  return k < pieces.size() ? std::string(pieces[k]) : std::string();
}

constexpr std::size_t kHeaderValues = 6;
constexpr std::size_t kDayValues = 5;
constexpr std::size_t kLineValues = 4;

}  // namespace

std::string field(std::string_view record, std::size_t k) { return piece(record, wire::kField, k); }

std::string value(std::string_view record, std::size_t k) { return piece(field(record, 0), wire::kSub, k); }

// `full` is kept in a variable because the words are views into it. The first word is dropped, so
// a one-word name gives an empty result, and a fourth word is left out.
std::string shownName(std::string_view record) {
  const std::string full = value(record, 0);
  const std::vector<std::string_view> words = wire::splitViews(full, " ");
  std::string name = words.size() > 1 ? std::string(words[1]) : std::string();
  if (words.size() > 2) name += " " + std::string(words[2]);
  return name;
}

int cardType(std::string_view record) {
  const std::optional<double> t = wire::toNumber(field(record, 3));
  // The range is tested before the cast, because converting a double that doesn't fit an int is
  // undefined.
  if (!t || *t < 0 || *t > 6 || *t != static_cast<int>(*t)) return 0;
  return static_cast<int>(*t);
}

std::vector<std::string> pages(std::string_view cardvar, int index) {
  const std::vector<std::string_view> blocks = wire::splitViews(cardvar, wire::kBlock);
  if (index < 0 || static_cast<std::size_t>(index) >= blocks.size() || blocks[index].empty()) return {};
  return wire::split(blocks[index], wire::kRecord);
}

Page page(std::string_view text) {
  Page p;
  const std::vector<std::string_view> fields = wire::splitViews(text, wire::kField);
  p.header = wire::split(fields[0], ",");
  // Pads a short header but never cuts a long one.
  p.header.resize(std::max(p.header.size(), kHeaderValues));
  for (std::size_t i = 1; i < fields.size(); ++i) p.days.push_back(wire::split(fields[i], ","));
  return p;
}

const std::string& at(const std::vector<std::string>& values, std::size_t k) {
  // Static, so the reference returned for a missing value stays valid.
  static const std::string kNone;
  return k < values.size() ? values[k] : kNone;
}

int itemLines(const std::vector<std::string>& day) {
  // The size test comes first because the unsigned subtraction would wrap. Leftover values are
  // dropped: 12 values give 7 / 4 = 1 line.
  return day.size() > kDayValues ? static_cast<int>((day.size() - kDayValues) / kLineValues) : 0;
}

int dayNumber(const std::vector<std::string>& day) {
  const std::optional<double> d = wire::toNumber(at(day, 0));
  if (!d || *d < 1 || *d > 31 || *d != static_cast<int>(*d)) return 0;
  return static_cast<int>(*d);
}

double number(std::string_view text) { return wire::toNumber(text).value_or(0); }

}  // namespace kelo::card_data
