// Wall times as scripts and options write them: "YYYY-MM-DDTHH:MM[:SS]".
#pragma once

#include <optional>
#include <string>

namespace runtime {

struct WallFields {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The fields of "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS", a real date from 1970 on and a
// real time of day; nullopt otherwise.
std::optional<WallFields> readWallTime(const std::string& text);

}  // namespace runtime
