// What the admin commands share: their options (name → value, the bare argument under
// kArgument), their --help and the check of required options.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

namespace school {

using CommandOptions = std::map<std::string, std::string>;

// The key under which a command's one bare argument (not a --name value pair) is kept.
inline constexpr const char* kArgument = "";

// True when --help was given: the usage is then printed on stdout.
bool printedHelp(const CommandOptions& o, const char* usage);
// True when every option given is one of `names` (kArgument for the bare argument); else names
// the first other one and the usage on stderr.
bool onlyOptions(const CommandOptions& o, std::initializer_list<const char*> names, const char* usage);
// True when every named option is there and not empty; else names the first missing one and
// the usage on stderr.
bool hasOptions(const CommandOptions& o, std::initializer_list<const char*> names, const char* usage);

}  // namespace school
