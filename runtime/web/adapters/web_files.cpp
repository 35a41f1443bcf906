// WebFiles: POSIX file calls on emscripten's file system, persisted by IDBFS sync.
#include "web_files.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace runtime::web {
namespace fs = std::filesystem;
namespace {

// Copies the folder to IndexedDB; a change during a sync is copied by one more sync after it.
EM_JS(void, kelo_files_persist, (), {
  const state = Module.keloPersist || (Module.keloPersist = {running: false, again: false});
  const run = () => {
    state.running = true;
    FS.syncfs(false, (error) => {
      if (error) console.warn('kelo: documents not saved', error);
      state.running = false;
      if (state.again) {
        // Cleared before the new run, so that a change during that run can ask for yet another.
        state.again = false;
        run();
      }
    });
  };
  if (state.running) {
    // One flag is enough for many changes, since the next sync takes the folder as it then stands.
    state.again = true;
  } else {
    run();
  }
});

EM_JS(double, kelo_files_browser_now, (), { return Date.now(); });

// Gives 0 when the time cannot be read, instead of throwing.
std::int64_t mtimeMs(const std::string& full) {
  std::error_code ec;
  const auto t = fs::last_write_time(full, ec);
  if (ec) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

WebFiles::WebFiles(std::string root, const WebClock& clock) : root_(std::move(root)), clock_(clock) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  // Taken once: moving the clock later does not change the times reported for files of earlier
  // visits.
  startShiftMs_ = clock_.nowMs() - static_cast<std::int64_t>(kelo_files_browser_now());
}

std::optional<std::string> WebFiles::resolve(const std::string& path) const {
  if (path.empty() || path.find('\0') != std::string::npos || path.front() == '/' ||
      path.find('\\') != std::string::npos)
    return std::nullopt;
  // Checks each part between slashes, the last included: "a/../b" is refused at its second part,
  // while "a/..b" passes because a part must equal ".." in full.
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (path.compare(start, end - start, "..") == 0) return std::nullopt;
    start = end + 1;
  }
  return root_ + "/" + path;
}

std::optional<std::string> WebFiles::read(const std::string& path) const {
  const auto full = resolve(path);
  if (!full) return std::nullopt;
  std::ifstream in(*full, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WebFiles::write(const std::string& path, const std::string& bytes) {
  const auto full = resolve(path);
  if (!full) return false;
  std::error_code ec;
  fs::create_directories(fs::path(*full).parent_path(), ec);
  // Kept in the target's own folder, so the rename stays within one file system and replaces the
  // old file in one step.
  const std::string temporary = *full + ".kelo-tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a failure there shows in the check that follows.
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, *full, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  // The file itself carries the browser's time; modifiedMs prefers this entry, which is in device
  // time. It is keyed by the full path, as remove and removeTree expect.
  writtenMs_[*full] = clock_.nowMs();
  kelo_files_persist();
  return true;
}

bool WebFiles::exists(const std::string& path) const {
  const auto full = resolve(path);
  std::error_code ec;
  return full && fs::is_regular_file(*full, ec);
}

std::optional<std::int64_t> WebFiles::modifiedMs(const std::string& path) const {
  const auto full = resolve(path);
  std::error_code ec;
  // Existence is tested before the map, so an entry alone never makes a missing file look present.
  if (!full || !fs::exists(*full, ec)) return std::nullopt;
  const auto written = writtenMs_.find(*full);
  if (written != writtenMs_.end()) return written->second;
  // Files from an earlier visit: their browser time, read by the device clock as it stands.
  return mtimeMs(*full) + startShiftMs_;
}

bool WebFiles::remove(const std::string& path) {
  const auto full = resolve(path);
  std::error_code ec;
  if (!full || !fs::remove(*full, ec)) return false;
  writtenMs_.erase(*full);
  kelo_files_persist();
  return true;
}

bool WebFiles::removeTree(const std::string& path) {
  const auto full = resolve(path);
  std::error_code ec;
  if (!full || !fs::exists(*full, ec)) return false;
  fs::remove_all(*full, ec);
  if (ec) return false;
  // The added slash keeps neighbours: removing "a" drops the entry for "a/x" but not the one for
  // "ab/x".
  std::erase_if(writtenMs_, [&](const auto& entry) { return entry.first.rfind(*full + "/", 0) == 0; });
  kelo_files_persist();
  return true;
}

}  // namespace runtime::web
