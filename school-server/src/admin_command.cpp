// Help and required options of the admin commands.
#include "admin_command.h"

#include <cstdio>

namespace school {

bool printedHelp(const CommandOptions& o, const char* usage) {
  if (!o.count("help")) return false;
  std::fputs(usage, stdout);
  return true;
}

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
