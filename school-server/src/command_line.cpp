// Flags, the config file and the environment, in that order of precedence.
#include "command_line.h"

#include <algorithm>
#include <fstream>

namespace school {
namespace {

// Every command takes these besides its own.
const std::vector<Flag>& commonFlags() {
  // Built once and kept for the program's life, so findFlag may return pointers into it.
  static const std::vector<Flag> flags = {
      {"config", "FILE", "settings as `key = value` lines (a flag's name without --); flags win over it"},
      {"help", nullptr, "this text"},
  };
  return flags;
}

const Flag* findFlag(const Command& command, const std::string& name) {
  // The command's own flags are searched before the common ones. The pointer returned points into
  // one of these lists, so `command` must outlive it.
  for (const auto* list : {&command.flags, &commonFlags()}) {
    const auto it = std::find_if(list->begin(), list->end(), [&](const Flag& f) { return name == f.name; });
    if (it != list->end()) return &*it;
  }
  return nullptr;
}

std::string trim(const std::string& text) {
  // Stripping "\r" lets files with Windows line ends be read.
  const size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// The config file's settings of `command`: `key = value` lines, blank lines and comments
// starting with "#" or ";"; a value may be in double quotes. False with `error` on a refusal.
bool readConfig(const std::string& path, const Command& command, const std::vector<Command>& allCommands, Options& out,
                std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the config file " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = trim(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    const size_t equals = text.find('=');
    const std::string where = path + " line " + std::to_string(number);
    if (equals == std::string::npos) {
      error = where + ": not a `key = value` line";
      return false;
    }
    const std::string key = trim(text.substr(0, equals));
    std::string value = trim(text.substr(equals + 1));
    // Quotes come off after trimming, so spaces inside them are kept. The size test stops a lone
    // quote from counting as both ends; there are no escapes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    const Flag* flag = findFlag(command, key);
    // A config file may not name another config file or ask for help, so both keys are handled as
    // not belonging to this command.
    if (key == "config" || key == "help") flag = nullptr;
    if (!flag) {
      const bool otherCommands = std::any_of(allCommands.begin(), allCommands.end(), [&](const Command& c) {
        return std::any_of(c.flags.begin(), c.flags.end(), [&](const Flag& f) { return key == f.name; });
      });
      // Another command's key is skipped so that one file can serve them all, while a key no
      // command knows is refused, which catches misspellings.
      if (otherCommands) continue;
      error = where + ": unknown key " + key;
      return false;
    }
    // A switch may stand with nothing after the "=" and then holds "1". A later line with the same
    // key replaces the earlier one.
    out[key] = flag->value ? value : (value.empty() ? "1" : value);
  }
  return true;
}

}  // namespace

std::string environmentName(const std::string& flag) {
  std::string name = "KELO_";
  for (const char c : flag) name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::optional<Options> parseOptions(const Command& command, const std::vector<Command>& allCommands,
                                    const std::vector<std::string>& args, const Environment& environment,
                                    std::string& error) {
  Options fromFlags;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only "--" marks a flag, so "-x" is taken as the bare argument. A second bare word falls
    // through to the refusal below.
    if (command.argument && arg.rfind("--", 0) != 0 && !fromFlags.count(kArgument)) {
      fromFlags[kArgument] = arg;
      continue;
    }
    // "--" by itself is refused too, as it names no flag.
    if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
      error = "unexpected argument " + arg.substr(0, 64) + " (flags start with --)";
      return std::nullopt;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> inlineValue;
    // Splits at the first "=", so --name=a=b gives "a=b". The value is copied before resize cuts
    // it off the name.
    if (const size_t equals = name.find('='); equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    const Flag* flag = findFlag(command, name);
    if (!flag) {
      error = "unknown flag --" + name.substr(0, 64) + " for " + command.name;
      return std::nullopt;
    }
    if (!flag->value) {
      if (inlineValue) {
        error = "--" + name + " takes no value";
        return std::nullopt;
      }
      fromFlags[name] = "1";
      continue;
    }
    if (inlineValue) {
      fromFlags[name] = *inlineValue;
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      // Moves i past the value so the loop does not read it as an argument. A value that itself
      // starts with "--" can only be given as --name=value.
      fromFlags[name] = args[++i];
    } else {
      error = "--" + name + " needs a value (" + flag->value + ")";
      return std::nullopt;
    }
  }
  // Help returns before the config file, the environment and the required flags are looked at, so
  // it works with incomplete settings.
  if (fromFlags.count("help")) return fromFlags;

  Options options;
  // KELO_CONFIG is consulted only when --config is absent. The path must be settled first, since
  // the file is the base that the flags are laid over.
  if (const auto config =
          fromFlags.count("config") ? std::optional(fromFlags.at("config")) : environment("KELO_CONFIG")) {
    if (!readConfig(*config, command, allCommands, options, error)) return std::nullopt;
  }
  // Assignment overwrites what the file set, which is what puts flags above it.
  for (const auto& [name, value] : fromFlags) options[name] = value;
  for (const Flag& flag : command.flags) {
    // The environment only fills gaps. A setting present but empty counts as set and keeps its
    // variable from being read.
    if (options.count(flag.name)) continue;
    if (auto value = environment(environmentName(flag.name))) options[flag.name] = flag.value ? *value : "1";
  }
  // The bare argument comes from the command line alone: no flag has an empty name, so neither the
  // file nor the environment can supply it.
  if (command.argument && !options.count(kArgument)) {
    error = std::string("missing ") + command.argument;
    return std::nullopt;
  }
  for (const Flag& flag : command.flags) {
    // Checked after all sources are merged, so any of them can satisfy it. An empty value counts
    // as missing.
    if (flag.required && (!options.count(flag.name) || options.at(flag.name).empty())) {
      error = std::string("missing --") + flag.name + " (or " + environmentName(flag.name) + ", or `" + flag.name +
              " =` in the config file)";
      return std::nullopt;
    }
  }
  return options;
}

std::string commandUsage(const Command& command) {
  std::string text = std::string("usage: kelo-school-server ") + command.name + " [flags]" +
                     (command.argument ? std::string(" ") + command.argument : std::string()) + "\n  " +
                     command.summary + "\n";
  for (const auto* list : {&command.flags, &commonFlags()}) {
    for (const Flag& f : *list) {
      std::string left = std::string("--") + f.name + (f.value ? std::string(" ") + f.value : "");
      // Pads to column 30, or two spaces past a longer flag. The max keeps resize from cutting a
      // name short.
      left.resize(std::max<size_t>(left.size() + 2, 30), ' ');
      text += "  " + left + f.help + (f.required ? " (required)" : "") + "\n";
    }
  }
  text += "Each flag may also come from the config file (`name = value`) or the environment (" +
          environmentName("name") + "); flags win over the file, the file over the environment.\n";
  return text;
}

std::string programUsage(const std::vector<Command>& commands) {
  std::string text = "usage: kelo-school-server COMMAND [flags]\n\ncommands:\n";
  for (const Command& c : commands) {
    std::string name = c.name;
    // The same padding as in commandUsage, to 16 columns.
    name.resize(std::max<size_t>(name.size() + 2, 16), ' ');
    text += "  " + name + c.summary + "\n";
  }
  text +=
      "\n  kelo-school-server COMMAND --help    the flags of a command\n"
      "  kelo-school-server --version         the program's version\n";
  return text;
}

}  // namespace school
