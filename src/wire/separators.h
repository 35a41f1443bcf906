// The system's separator characters, used in server values, cache files and dialog lists.
#pragma once

#include <string_view>

namespace wire {

inline constexpr std::string_view kRecord = "\u00A6";   // ¦ between records of a list
inline constexpr std::string_view kField = "|";         // | between fields of a record
inline constexpr std::string_view kSection = "\u2192";  // → between cache sections, function-list fields
inline constexpr std::string_view kGraph = "\u00BB";    // » between a reply's list part and graph part
inline constexpr std::string_view kBlock = "\u2588";    // █ between per-card blocks
inline constexpr std::string_view kSub = "\u00AF";      // ¯ between sub-fields of one field
inline constexpr std::string_view kStudent = "]";       // ] between fields of a scanned student record

}  // namespace wire
