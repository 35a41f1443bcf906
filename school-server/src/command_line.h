// The program's commands and their flags. Each command declares its flags once; a flag's value
// comes from the command line, else from the `--config` file, else from its KELO_* environment
// variable (KELO_ and the name in capitals, "-" as "_": --drain-seconds is KELO_DRAIN_SECONDS).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace school {

// A command's parsed settings by flag name (without "--"); a switch set on holds "1".
using Options = std::map<std::string, std::string>;

struct Flag {
  const char* name;
  const char* value;  // what the value is, for the usage text; nullptr for a switch
  const char* help;
  bool required = false;
};

struct Command {
  const char* name;  // one word, or two for a sub-command ("admin import")
  const char* summary;
  std::vector<Flag> flags;
  std::function<int(const Options&)> run;
  // The name of the one bare argument the command takes ("DEVICE"), kept under kArgument;
  // nullptr: none.
  const char* argument = nullptr;
};

// The key of a command's bare argument in its Options.
inline constexpr const char* kArgument = "";

// Reads the value of an environment variable, or nothing; `::getenv` in the program.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The settings of `command` from the arguments after its name. On a refusal (an unknown flag or
// key, a flag without its value, a missing required flag, an unreadable config file) nothing is
// returned and `error` says why, naming the flag or key but never a value.
// `allCommands` are the keys a shared config file may hold: a key of another command is skipped.
std::optional<Options> parseOptions(const Command& command, const std::vector<Command>& allCommands,
                                    const std::vector<std::string>& args, const Environment& environment,
                                    std::string& error);

// The usage of one command, its flags one a line; and of the whole program.
std::string commandUsage(const Command& command);
std::string programUsage(const std::vector<Command>& commands);

// The environment variable that sets a flag.
std::string environmentName(const std::string& flag);

}  // namespace school
