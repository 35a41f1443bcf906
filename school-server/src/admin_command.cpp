// Help and required options of the admin commands.
#include "admin_command.h"

#include <algorithm>
#include <cstdio>

namespace school {

// Checks a command's parsed options: help first, then unknown names, then missing ones. A failed
// check has already told the user, so the caller just ends the run.
bool printedHelp(const CommandOptions& o, const char* usage) {
  if (!o.count("help")) return false;
  std::fputs(usage, stdout);
  return true;
}

bool onlyOptions(const CommandOptions& o, std::initializer_list<const char*> names, const char* usage) {
  for (const auto& [name, value] : o) {
    if (name == "help" || std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (name == kArgument)
      std::fprintf(stderr, "unexpected argument %s\n%s", value.c_str(), usage);
    else
      std::fprintf(stderr, "unknown option --%s\n%s", name.c_str(), usage);
    return false;
  }
  return true;
}

// An option given with an empty value counts as missing. Names are tried in the caller's order,
// and the first failure ends the check.
bool hasOptions(const CommandOptions& o, std::initializer_list<const char*> names, const char* usage) {
  for (const char* n : names) {
    if (!o.count(n) || o.at(n).empty()) {
      std::fprintf(stderr, "missing --%s\n%s", n, usage);
      return false;
    }
  }
  return true;
}

}  // namespace school
