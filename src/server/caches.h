// Caches: cache files under KELO/Caches and the cache-or-fetch rule of screens.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

class AppShell;

// One screen's file step: its cache, its request step and its draw step.
struct FileStep {
  std::string cache;       // cache name, e.g. "dash"
  std::string name;        // the file step's own name, e.g. "DASHFILE" (for RunLatest)
  bool honoursBypass = false;
  std::function<void()> request;
  std::function<void(const std::vector<std::string>& sections)> draw;
};

class Caches {
 public:
  explicit Caches(AppShell& app);

  void SAVECACHE(const std::string& filename, const std::string& text);
  void DELCACHE(const std::string& filename);
  bool FILEMODCHK(const std::string& path, const std::string& timestamp) const;
  std::optional<std::string> readCache(const std::string& filename) const;
  void fileStep(const FileStep& step);

  int LoadBYPASS = 0;

 private:
  AppShell& app;
};

}  // namespace kelo
