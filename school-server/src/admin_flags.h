// The admin commands' flags: "--name value" and bare switches, each known by name; --help
// prints the command's usage on stdout.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace school {

using AdminOptions = std::map<std::string, std::string>;

struct AdminFlag {
  const char* name;
  bool required = false;
  bool isSwitch = false;  // takes no value; present as "1"
};

// The flags of argv (the command's own, after its name). Nothing when the run ends here, with
// `exitCode` set: 0 after --help, 2 after an unknown, repeated, missing or valueless flag,
// reported on stderr by name with the usage.
std::optional<AdminOptions> parseAdminFlags(int argc, char** argv, std::initializer_list<AdminFlag> flags,
                                            const char* usage, int& exitCode);

}  // namespace school
