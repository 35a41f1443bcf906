// Fuzzes splitting at every separator and the number texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

// The first byte picks one of seven separators and the rest is the text to split. The pieces must
// number one more than the separator's occurrences, join back to the same text and hold no
// separator. The same text then goes through the number formatter and the zero padding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr std::string_view kSeparators[] = {wire::kRecord, wire::kField, wire::kSection, wire::kGraph,
                                                     wire::kBlock,  wire::kSub,   wire::kStudent};
  // A first byte of 9, for example, gives 9 % 7 = 2, so kSection.
  const std::string_view separator = kSeparators[data[0] % 7];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto pieces = wire::split(text, separator);
  size_t occurrences = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, at + separator.size()))
    ++occurrences;
  if (pieces.size() != occurrences + 1) std::abort();
  if (wire::join(pieces, separator) != text) std::abort();
  for (const auto& piece : pieces) {
    if (piece.find(separator) != std::string_view::npos) std::abort();
  }

  const std::string formatted = wire::nf(text);
  if (formatted.empty() != text.empty()) std::abort();
  wire::ZeroPad(text);
  return 0;
}
