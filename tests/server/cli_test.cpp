// The kelo-school-server program: serve prints its address, mint-code a working code,
// demo-devices the demo devices and accounts.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "wire/form.h"

namespace {

namespace fs = std::filesystem;

// Drives the built server binary from outside, the way an operator would use it from a shell. The
// helper runs one command through a shell and returns its standard output, or an empty text when
// the shell could not be started. The test forks a server that seeds the demo school, learns its
// port from the first line it prints, and runs the other subcommands on the same database while
// that server is up. The test relies on the seed being in place once that line appears.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  std::array<char, 4096> buf{};
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  if (p) pclose(p);
  return out;
}

TEST(CommandLineTest, ServeSeedMintAndList) {
  // The process id keeps test runs going on at the same time apart; leftovers under a reused id
  // are removed first.
  const fs::path dir = fs::temp_directory_path() / ("kelo-cli-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string bin = KELO_SCHOOL_SERVER_BIN;
  const std::string db = (dir / "school.db").string(), data = (dir / "data").string();

  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFd[1], 1);
    close(pipeFd[0]);
    execl(bin.c_str(), bin.c_str(), "serve", "--db", db.c_str(), "--data", data.c_str(), "--seed", "demo", "--port",
          "0", static_cast<char*>(nullptr));
    // Reached only when execl failed. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // The parent must drop its copy of the write end, or fgets would never see end of file if the
  // child died before printing.
  close(pipeFd[1]);
  FILE* out = fdopen(pipeFd[0], "r");
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, out), nullptr);
  std::smatch m;
  const std::string ready = line;
  ASSERT_TRUE(std::regex_search(ready, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/)"))) << ready;
  const int port = std::stoi(m[1]);

  const std::string listing = run(bin + " demo-devices --db " + db);
  EXPECT_NE(listing.find("device DEMO-PARENT-01 parent "), std::string::npos);
  EXPECT_NE(listing.find("account somchai kelo-demo-1 parent "), std::string::npos);
  EXPECT_NE(listing.find("device DEMO-TEACHER-01 teacher "), std::string::npos);
  EXPECT_NE(listing.find("device DEMO-STAFF-01 staff "), std::string::npos);
  EXPECT_NE(listing.find("device DEMO-STUDENT-01 student "), std::string::npos);

  const std::string code =
      run(bin + " mint-code --db " + db + " --data " + data + " --card 12020 --expires-in 600 2>/dev/null");
  ASSERT_TRUE(std::regex_match(code, std::regex("VRF[0-9a-f]{32}\n"))) << code;
  const std::string text = code.substr(0, code.size() - 1);
  EXPECT_TRUE(fs::exists(fs::path(data) / "codes" / (text + ".png")));

  httplib::Client c("127.0.0.1", port);
  // The code is sent without its three letters VRF, so val holds just the 32 hex digits.
  auto res =
      c.Post("/App_Core.php",
             wire::encodeForm({{"mode", "2000"}, {"uid", "DEMO-PARENT-02"}, {"lang", "0"}, {"val", text.substr(3)}}),
             "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(wire::decodeForm(res->body)->get("QR"), "12020|2");
  res = c.Post("/App_Core.php", "mode=0&uid=DEMO-PARENT-01&lang=0", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(wire::decodeForm(res->body)->get("mlist"), "1¦2¦4¦5¦3");

  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  fclose(out);
  // True only for a process that ended by exiting, so the server has to handle SIGTERM rather than
  // be killed by it.
  EXPECT_TRUE(WIFEXITED(status));
  // An unknown card gets no code.
  const std::string again = run(bin + " mint-code --db " + db + " --data " + data + " --card NO-SUCH-CARD 2>&1");
  EXPECT_NE(again.find("no card"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
