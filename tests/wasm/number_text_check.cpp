// The shared table of number texts, checked in the WebAssembly build (run under node).
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "support/number_text_cases.h"
#include "wire/number_text.h"

int main() {
  int faults = 0;
  // The views carry no guaranteed terminating zero, so each is printed with an explicit length,
  // which printf expects as an int.
  const auto fault = [&](std::string_view what, std::string_view got, std::string_view expected) {
    std::printf("%.*s: got \"%.*s\", expected \"%.*s\"\n", static_cast<int>(what.size()), what.data(),
                static_cast<int>(got.size()), got.data(), static_cast<int>(expected.size()), expected.data());
    ++faults;
  };
  for (const kelo::test::WrittenNumber& c : kelo::test::kWrittenNumbers) {
    const std::string shortest = wire::shortestText(c.value);
    if (shortest != c.shortest) fault("shortest", shortest, c.shortest);
    const std::string plain = wire::shortestPlainText(c.value);
    if (!c.plain.empty() && plain != c.plain) fault("plain", plain, c.plain);
  }
  for (const kelo::test::ReadNumber& c : kelo::test::kReadNumbers) {
    const std::optional<wire::NumberRead> read = wire::readNumber(c.text);
    // Both outcomes are turned into text such as "1.5 of 3", value and characters read, purely for
    // the message; the verdict below compares the numbers themselves.
    const std::string got = !read ? "nothing"
                                  : wire::shortestText(read->value) + " of " + std::to_string(read->length);
    const std::string expected = !c.read ? "nothing" : wire::shortestText(c.value) + " of " + std::to_string(c.length);
    // The order matters: a differing has_value() settles it first, and !read then guards the
    // dereferences. The sign bit tells -0 from 0.
    const bool same = read.has_value() == c.read &&
                      (!read || (read->value == c.value && std::signbit(read->value) == std::signbit(c.value) &&
                                 read->length == c.length));
    if (!same) fault(c.text, got, expected);
  }
  std::printf("%d faults\n", faults);
  // The count is reduced to 0 or 1 because an exit status usually keeps only eight bits, and 256
  // faults would otherwise look like success.
  return faults == 0 ? 0 : 1;
}
