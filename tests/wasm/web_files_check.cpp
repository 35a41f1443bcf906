// The web runtime's documents folder, compiled to WebAssembly and run under node (on
// emscripten's in-memory file system): the path guard, atomic writes, times and removal.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "web_clock.h"
#include "web_files.h"

namespace {

int faults = 0;

void check(bool ok, const std::string& what) {
  if (ok) return;
  std::printf("fault: %s\n", what.c_str());
  ++faults;
}

}  // namespace

int main() {
  constexpr std::int64_t kStart = 1800000000000;  // the device's clock, set ahead of the machine's
  const runtime::web::WebClock clock(kStart, "Asia/Bangkok");
  runtime::web::WebFiles files("/documents", clock);

  const std::string refused[] = {"", "/etc/passwd", "..", "../x", "a/../../x", "a/..", "a\\b", std::string("a\0b", 3)};
  for (const std::string& path : refused) {
    check(!files.resolve(path), "resolves '" + path + "'");
    check(!files.write(path, "x"), "writes '" + path + "'");
    check(!files.read(path), "reads '" + path + "'");
  }
  check(files.resolve("..cache/x.txt") == "/documents/..cache/x.txt", "a name that begins with dots");

  check(files.write("cache/dash/list.txt", "one"), "writes into folders it makes");
  check(files.read("cache/dash/list.txt") == "one", "reads what it wrote");
  check(files.write("cache/dash/list.txt", "two"), "writes again");
  check(files.read("cache/dash/list.txt") == "two", "the new file replaces the old one");
  check(!std::filesystem::exists("/documents/cache/dash/list.txt.kelo-tmp"), "no temporary file is left");

  // A write that cannot land (its folder is a file) fails and leaves the old file whole.
  check(files.write("plain.txt", "kept"), "writes a plain file");
  check(!files.write("plain.txt/inner.txt", "lost"), "a write below a file fails");
  check(files.read("plain.txt") == "kept", "the old file stays whole");

  const std::optional<std::int64_t> written = files.modifiedMs("cache/dash/list.txt");
  check(written && *written >= kStart && *written < kStart + 60000, "a file's time is the device clock's");
  check(!files.modifiedMs("missing.txt"), "no time for a missing file");

  check(files.removeTree("cache"), "removes a folder tree");
  check(!files.exists("cache/dash/list.txt") && !files.read("cache/dash/list.txt"), "the tree's files are gone");
  check(!files.remove("cache/dash/list.txt"), "removing a missing file fails");
  check(files.remove("plain.txt") && !files.exists("plain.txt"), "removes a file");

  std::printf("%d faults\n", faults);
  return faults == 0 ? 0 : 1;
}
