// Splitting UTF-8 text at one of the system's separators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wire {

// Pieces of `text` between occurrences of `separator`, like a script language's split:
// an empty text gives one empty piece, and a trailing separator gives an empty last piece.
// The views point into `text`.
std::vector<std::string_view> splitViews(std::string_view text, std::string_view separator);
// The same into `pieces` (cleared first), reusing its storage across calls.
void splitViews(std::string_view text, std::string_view separator, std::vector<std::string_view>& pieces);

// The same pieces as owned strings.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// Joins `pieces` with `separator` between them.
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

}  // namespace wire
