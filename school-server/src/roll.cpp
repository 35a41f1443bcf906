// Class codes of the roll.
#include "roll.h"

#include <regex>

namespace school {
namespace {

// Converts class codes between their written form and the stored level. Parsing and writing search
// the same table in opposite directions, so a level added there also needs its letter in the
// pattern of parse().
struct Level {
  const char* letter;
  const char* stored;
};
constexpr Level kLevels[] = {{"P", "ป"}, {"M", "ม"}, {"K", "อ"}};

}  // namespace

std::optional<ClassCode> ClassCode::parse(const std::string& text) {
  static const std::regex form(R"(([PMK])\.([1-9][0-9]?)/([1-9][0-9]?))");
  std::smatch m;
  // The whole text must match, with numbers from 1 to 99 and no leading zero, so std::stoi below
  // cannot fail.
  if (!std::regex_match(text, m, form)) return std::nullopt;
  for (const Level& l : kLevels) {
    if (m[1] == l.letter) return ClassCode{l.stored, std::stoi(m[2]), std::stoi(m[3])};
  }
  return std::nullopt;
}

std::string ClassCode::text() const {
  for (const Level& l : kLevels) {
    if (level == l.stored) return std::string(l.letter) + "." + std::to_string(grade) + "/" + std::to_string(room);
  }
  return "?." + std::to_string(grade) + "/" + std::to_string(room);
}

std::string ClassCode::key() const {
  const std::string t = text();
  return t.substr(0, 1) + std::to_string(grade) + "-" + std::to_string(room);
}

}  // namespace school
