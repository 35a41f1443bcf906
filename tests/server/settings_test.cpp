// The program's settings: flags win over the config file, the file over KELO_* variables;
// unknown flags and keys, flags without values and unreadable files are refused with their
// name and exit status 2; help and the version go to stdout; serve listens on loopback only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "program_run.h"
#include "server_process.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;

struct SettingsCase {
  const char* what;
  std::vector<std::string> args;  // "DB", "DATA" and "CONFIG" stand for this test's paths
  std::optional<std::string> config;
  std::vector<std::pair<std::string, std::string>> env;
  int exitStatus;  // 0 with `listens`: it served until stopped
  bool listens;
  const char* outHas;
  const char* errHas;
};

const std::vector<SettingsCase>& settingsCases() {
  static const std::vector<SettingsCase> cases = {
      {"a flag wins over the file and the environment",
       {"serve", "--db", "DB", "--data", "DATA", "--port", "0", "--config", "CONFIG"},
       "port = notaport\n",
       {{"KELO_PORT", "notaport"}},
       0,
       true,
       "listening on http://127.0.0.1:",
       ""},
      {"the file wins over the environment",
       {"serve", "--db", "DB", "--data", "DATA", "--config", "CONFIG"},
       "# the port\nport = 0\n",
       {{"KELO_PORT", "notaport"}},
       0,
       true,
       "listening",
       ""},
      {"the file's wrong value wins over the environment's right one",
       {"serve", "--db", "DB", "--data", "DATA", "--config", "CONFIG"},
       "port = \"notaport\"\n",
       {{"KELO_PORT", "0"}},
       2,
       false,
       "",
       "bad --port"},
      {"the environment alone",
       {"serve"},
       std::nullopt,
       {{"KELO_DB", "DB"}, {"KELO_DATA", "DATA"}, {"KELO_PORT", "0"}, {"KELO_DRAIN_SECONDS", "1"}},
       0,
       true,
       "listening",
       ""},
      {"the environment's wrong value is read",
       {"serve", "--db", "DB", "--data", "DATA"},
       std::nullopt,
       {{"KELO_PORT", "99999"}},
       2,
       false,
       "",
       "bad --port"},
      {"a config file named by KELO_CONFIG",
       {"serve"},
       "db = DB\ndata = DATA\n; a comment\nport = 0\n",
       {{"KELO_CONFIG", "CONFIG"}},
       0,
       true,
       "listening",
       ""},
      {"a key of another command is left to it",
       {"serve", "--db", "DB", "--data", "DATA", "--port=0", "--config", "CONFIG"},
       "to = copy.db\n",
       {},
       0,
       true,
       "listening",
       ""},
      {"a misspelt flag",
       {"serve", "--db", "DB", "--data", "DATA", "--prot", "9000"},
       std::nullopt,
       {},
       2,
       false,
       "",
       "unknown flag --prot"},
      {"a misspelt key",
       {"serve", "--db", "DB", "--data", "DATA", "--config", "CONFIG"},
       "# settings\nprot = 9000\n",
       {},
       2,
       false,
       "",
       "line 2: unknown key prot"},
      {"a line that is no setting",
       {"serve", "--db", "DB", "--data", "DATA", "--config", "CONFIG"},
       "port 9000\n",
       {},
       2,
       false,
       "",
       "line 1: not a `key = value` line"},
      {"a flag without its value",
       {"serve", "--db", "DB", "--data", "DATA", "--port"},
       std::nullopt,
       {},
       2,
       false,
       "",
       "--port needs a value"},
      {"a flag followed by a flag",
       {"serve", "--port", "--db", "DB", "--data", "DATA"},
       std::nullopt,
       {},
       2,
       false,
       "",
       "--port needs a value"},
      {"a switch given a value", {"serve", "--help=yes"}, std::nullopt, {}, 2, false, "", "--help takes no value"},
      {"a stray argument",
       {"serve", "--db", "DB", "--data", "DATA", "9000"},
       std::nullopt,
       {},
       2,
       false,
       "",
       "unexpected argument 9000"},
      {"a config file that is not there",
       {"serve", "--db", "DB", "--data", "DATA", "--config", "/no/such/file"},
       std::nullopt,
       {},
       2,
       false,
       "",
       "cannot read the config file /no/such/file"},
      {"a required setting missing",
       {"serve", "--data", "DATA"},
       std::nullopt,
       {},
       2,
       false,
       "",
       "missing --db (or KELO_DB"},
      {"an unknown command", {"sevre"}, std::nullopt, {}, 2, false, "", "unknown command sevre"},
      {"no command", {}, std::nullopt, {}, 2, false, "", "usage: kelo-school-server COMMAND"},
      {"--help", {"--help"}, std::nullopt, {}, 0, false, "commands:\n  serve", ""},
      {"help", {"help"}, std::nullopt, {}, 0, false, "commands:\n  serve", ""},
      {"help for a command", {"help", "backup"}, std::nullopt, {}, 0, false, "--to FILE", ""},
      {"a command's --help, past its other flags",
       {"serve", "--port", "0", "--help"},
       std::nullopt,
       {},
       0,
       false,
       "--drain-seconds S",
       ""},
      {"--version", {"--version"}, std::nullopt, {}, 0, false, "kelo-school-server ", ""},
      {"backup of PostgreSQL is pg_dump's",
       {"backup", "--db", "postgresql://kelo@127.0.0.1/kelo", "--to", "DB"},
       std::nullopt,
       {},
       2,
       false,
       "",
       "back up PostgreSQL with pg_dump"},
      {"a PostgreSQL password is never shown",
       {"serve", "--db", "postgresql://kelo:S3cretPw@127.0.0.1:1/kelo", "--data", "DATA"},
       std::nullopt,
       {},
       1,
       false,
       "",
       "cannot connect to the database at 127.0.0.1:1"},
  };
  return cases;
}

class ServerSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelo-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string resolve(const std::string& text) const {
    std::string out = std::regex_replace(text, std::regex("DB"), (dir_ / "school.db").string());
    out = std::regex_replace(out, std::regex("DATA"), (dir_ / "data").string());
    return std::regex_replace(out, std::regex("CONFIG"), (dir_ / "server.conf").string());
  }
  fs::path dir_;
};

TEST_F(ServerSettingsTest, FlagsWinOverTheFileAndTheFileOverTheEnvironmentAndUnknownsAreRefused) {
  for (const SettingsCase& c : settingsCases()) {
    SCOPED_TRACE(c.what);
    if (c.config) std::ofstream(dir_ / "server.conf") << resolve(*c.config);
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(resolve(a));
    std::vector<std::pair<std::string, std::string>> env;
    for (const auto& [name, value] : c.env) env.emplace_back(name, resolve(value));
    const ProgramRun run = runProgram(args, env, dir_ / "server.log");
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_EQ(run.port != 0, c.listens) << run.out << run.err;
    EXPECT_NE(run.out.find(c.outHas), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("S3cretPw"), std::string::npos) << run.err;
    // Help and the version are answers, not refusals.
    if (c.exitStatus == 0 && !c.listens) {
      EXPECT_EQ(run.err, "");
    }
    fs::remove(dir_ / "server.conf");
  }
}

TEST_F(ServerSettingsTest, TheVersionIsTheProjectsOwn) {
  const ProgramRun run = runProgram({"--version"}, {}, dir_ / "server.log");
  EXPECT_TRUE(std::regex_match(run.out, std::regex(R"(kelo-school-server \d+\.\d+\.\d+\n)"))) << run.out;
}

bool connects(const char* address, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, address, &a.sin_addr);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return connected;
}

// Bound to 127.0.0.1 itself: another loopback address of the machine finds no listener, as
// every other address would not.
TEST_F(ServerSettingsTest, ServeListensOnLoopbackOnlyByDefault) {
  ServerProcess server(KELO_SCHOOL_SERVER_BIN,
                       {"--db", (dir_ / "school.db").string(), "--data", (dir_ / "data").string()},
                       dir_ / "server.log");
  ASSERT_NE(server.port(), 0);
  EXPECT_TRUE(connects("127.0.0.1", server.port()));
  EXPECT_FALSE(connects("127.0.0.2", server.port()));
  EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace school::testing
