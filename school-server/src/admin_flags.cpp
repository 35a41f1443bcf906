// Parsing the admin commands' flags.
#include "admin_flags.h"

#include <cstdio>
#include <cstring>

namespace school {

// Walks the arguments once, matching each to a known flag and storing its value, then checks the
// required flags. The first problem ends the run, so --help works only if no faulty flag comes
// before it. exitCode is left untouched on success.
std::optional<AdminOptions> parseAdminFlags(int argc, char** argv, std::initializer_list<AdminFlag> flags,
                                            const char* usage, int& exitCode) {
  const auto refuse = [&](const std::string& why) -> std::optional<AdminOptions> {
    std::fprintf(stderr, "%s\n%s", why.c_str(), usage);
    exitCode = 2;
    return std::nullopt;
  };
  AdminOptions out;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      exitCode = 0;
      return std::nullopt;
    }
    const AdminFlag* flag = nullptr;
    for (const AdminFlag& f : flags) {
      if (arg == std::string("--") + f.name) flag = &f;
    }
    if (!flag) return refuse("unknown flag " + arg);
    if (out.count(flag->name)) return refuse("--" + std::string(flag->name) + " given twice");
    if (flag->isSwitch) {
      out[flag->name] = "1";
      continue;
    }
    // Text starting with two dashes is taken as the next flag, not as a value: "--from --dry-run"
    // is refused, while a value such as -5 is accepted.
    if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return refuse(arg + " needs a value");
    out[flag->name] = argv[++i];
  }
  for (const AdminFlag& f : flags) {
    // Checked after the whole loop because flags may come in any order; an empty value counts as
    // missing.
    if (f.required && (!out.count(f.name) || out.at(f.name).empty())) return refuse("missing --" + std::string(f.name));
  }
  return out;
}

}  // namespace school
