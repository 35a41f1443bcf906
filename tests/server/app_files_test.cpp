// The web app's files at /app/: content types, revalidation by tag, and no way out of the
// app's folder, however the name is encoded.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "server_fixture.h"
#include "server_process.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;

// Starts a real server on a folder built afresh for each fixture test, and checks over HTTP what
// it serves and what it refuses. Around the ordinary files SetUp lays a hidden file, a file
// outside the app folder and links that lead out to it; those files hold this text, so finding it
// in a reply proves a leak. The folder must be complete before the server starts, since a missing
// one stops the server, as the last test shows. Ordinary requests go through client_, while the
// refusal test writes its own request lines.
constexpr const char* kSecret = "not-for-the-web";

// Makes the parent folders first, since opening a stream does not create them. An existing file is
// replaced, which the rebuild test relies on, and the temporary stream closes at the end of the
// statement, so the bytes are written out before the next request.
void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class AppFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the name, so the folder is emptied before it is filled.
    dir_ = fs::temp_directory_path() / ("kelo-app-files-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    const fs::path app = dir_ / "app";
    write(app / "index.html", "<!doctype html><title>app</title>");
    write(app / "kelo.js", "console.log(1);");
    // The length is given because the bytes begin with a zero: taken as a plain C string they
    // would make an empty file.
    write(app / "kelo.wasm", std::string("\0asm\1\0\0\0", 8));
    write(app / "manifest.webmanifest", "{}");
    write(app / "sw.js", "self;");
    write(app / "icons" / "icon-192.png", "\x89PNG");
    write(app / ".hidden", kSecret);
    write(dir_ / "secret.txt", kSecret);
    // Two ways out by link: one straight to the outside file, one to the parent folder, through
    // which /app/linked/secret.txt would reach the same file.
    fs::create_symlink(dir_ / "secret.txt", app / "link.txt");
    fs::create_directory_symlink(dir_, app / "linked");
    server_ = std::make_unique<ServerProcess>(KELO_SCHOOL_SERVER_BIN,
                                              std::vector<std::string>{"--db", (dir_ / "school.db").string(), "--data",
                                                                       (dir_ / "data").string(), "--app", app.string()},
                                              dir_ / "server.log");
    ASSERT_GT(server_->port(), 0) << "the server did not start";
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  void TearDown() override {
    // The server goes first, since its database, data and log lie in the folder about to be
    // removed.
    server_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path dir_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(AppFilesTest, FilesCarryTheirContentTypesAndAreRevalidated) {
  struct Row {
    const char* path;
    const char* type;
    const char* file;
  };
  const std::vector<Row> rows = {
      {"/app/", "text/html; charset=utf-8", "index.html"},
      {"/app/index.html", "text/html; charset=utf-8", "index.html"},
      {"/app/kelo.js", "text/javascript; charset=utf-8", "kelo.js"},
      {"/app/kelo.wasm", "application/wasm", "kelo.wasm"},
      {"/app/manifest.webmanifest", "application/manifest+json", "manifest.webmanifest"},
      {"/app/sw.js", "text/javascript; charset=utf-8", "sw.js"},
      {"/app/icons/icon-192.png", "image/png", "icons/icon-192.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const auto res = client_->Get(row.path);
    // The result is empty when no answer came, so it is checked before it is dereferenced.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), row.type);
    // no-cache lets a browser keep a copy but makes it ask again before using it; the ETag lets
    // that question be answered without sending the bytes.
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_FALSE(res->get_header_value("ETag").empty());
    // Read in binary and compared whole, so the zero bytes of kelo.wasm count too.
    std::ifstream in(dir_ / "app" / row.file, std::ios::binary);
    EXPECT_EQ(res->body, std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

TEST_F(AppFilesTest, AnUnchangedFileAnswers304AndARebuiltOneItsNewBytes) {
  const auto first = client_->Get("/app/kelo.js");
  ASSERT_TRUE(first);
  const std::string tag = first->get_header_value("ETag");
  const auto same = client_->Get("/app/kelo.js", {{"If-None-Match", tag}});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->status, 304);
  EXPECT_TRUE(same->body.empty());

  write(dir_ / "app" / "kelo.js", "console.log('rebuilt');");
  // The old tag is sent again after the file changed under the running server, so a tag remembered
  // from the first request would wrongly give 304.
  const auto changed = client_->Get("/app/kelo.js", {{"If-None-Match", tag}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, "console.log('rebuilt');");
  EXPECT_NE(changed->get_header_value("ETag"), tag);
}

TEST_F(AppFilesTest, TheFolderWithoutItsSlashRedirects) {
  const auto res = client_->Get("/app");
  ASSERT_TRUE(res);
  // The client does not follow redirects unless told to, so the 301 itself is seen. Without the
  // closing slash a browser would resolve kelo.js against / instead of /app/.
  EXPECT_EQ(res->status, 301);
  EXPECT_EQ(res->get_header_value("Location"), "/app/");
}

// Sent as raw request lines, so that no client tidies the name first.
TEST_F(AppFilesTest, NamesThatLeaveTheFolderOrHideAreRefused) {
  // Covers dots and slashes plain and percent-encoded, in either letter case. %252e decodes once
  // to %2e and must not be decoded again into a dot. %00 puts a zero byte after kelo.js, where a C
  // string would end. Folders, an empty path segment and a missing file are refused alike.
  const std::vector<std::string> targets = {
      "/app/../secret.txt",
      "/app/%2e%2e/secret.txt",
      "/app/%2E%2E%2Fsecret.txt",
      "/app/..%2fsecret.txt",
      "/app/%252e%252e/secret.txt",
      "/app/icons/../../secret.txt",
      "/app/.hidden",
      "/app/%2ehidden",
      "/app/link.txt",
      "/app/linked/secret.txt",
      "/app/icons",
      "/app/icons/",
      "/app//index.html",
      "/app/kelo.js%00.png",
      "/app/..\\secret.txt",
      "/app/missing.js",
  };
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    RawConnection c(server_->port());
    // Connection: close makes the server end the connection after its answer, which is what the
    // read below waits for.
    ASSERT_TRUE(c.send("GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    EXPECT_TRUE(c.receiveUntilClosed());
    const auto statuses = c.statuses();
    ASSERT_EQ(statuses.size(), 1u) << c.received();
    EXPECT_TRUE(statuses[0] == 400 || statuses[0] == 404) << statuses[0];
    // Searches everything received, headers included, not just the body.
    EXPECT_EQ(c.received().find(kSecret), std::string::npos);
  }
}

TEST(AppFolderOption, AMissingFolderStopsTheServerAtStart) {
  const fs::path dir = fs::temp_directory_path() / ("kelo-app-missing-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string command = std::string(KELO_SCHOOL_SERVER_BIN) + " serve --port 0 --db " +
                              (dir / "school.db").string() + " --data " + (dir / "data").string() + " --app " +
                              (dir / "none").string() + " 2>/dev/null";
  // Waits for the program to end by itself, which a server that started serving would not do.
  const int status = std::system(command.c_str());
  fs::remove_all(dir);
  // The exit status has a meaning only after a normal exit, so that is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace school::testing
