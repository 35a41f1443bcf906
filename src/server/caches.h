// Caches: cache files under KELO/Caches and the cache-or-fetch rule of screens.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct Platform;
}

namespace kelo {

struct AppState;
class Link;
class Operations;

// One screen's file step: its cache, its request step and its draw step.
struct FileStep {
  std::string cache;  // cache name, e.g. "dash"
  std::string name;   // the file step's own name, e.g. "DASHFILE" (for RunLatest)
  bool honoursBypass = false;
  std::function<void()> request;
  std::function<void(const std::vector<std::string>& sections)> draw;
  // Sections the draw step reads; a file with fewer gives the missing ones as "".
  std::size_t sections = 1;
};

class Caches {
 public:
  Caches(AppState& state, platform::Platform& platform, Operations& ops, Link& link);

  // A cache name is one plain file name: not empty, ".", "..", and without "/", "\" or
  // NUL. Every operation below ignores any other name.
  static bool validName(const std::string& filename);
  // "KELO/Caches/NAME.cache", relative to the documents directory.
  std::string cachePath(const std::string& filename) const;

  void SAVECACHE(const std::string& filename, const std::string& text);
  // The sections joined by "→", written whole.
  void saveSections(const std::string& filename, const std::vector<std::string>& sections);
  void DELCACHE(const std::string& filename);
  std::optional<std::string> readCache(const std::string& filename) const;
  // Younger than CACHETIME seconds.
  bool young(const std::string& filename) const;
  // The cache-or-fetch rule: draws the cache or runs the request step.
  void fileStep(const FileStep& step);

  // The app state's LoadBYPASS under the cache rule's own name.
  int& LoadBYPASS;

 private:
  AppState& state;
  platform::Platform& platform;
  Operations& ops;
  Link& link;
};

}  // namespace kelo
