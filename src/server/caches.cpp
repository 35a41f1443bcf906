// Caches: cache files under KELO/Caches and the cache-or-fetch rule of screens.
#include "server/caches.h"

#include <cmath>

#include "platform/platform.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/operations.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Whole seconds of a millisecond time, rounded half up.
std::int64_t roundedSeconds(std::int64_t ms) { return static_cast<std::int64_t>(std::floor(ms / 1000.0 + 0.5)); }

}  // namespace

// LoadBYPASS is bound to the state's own field, so clearing it here clears it for the whole app
// state.
Caches::Caches(AppState& stateIn, platform::Platform& platformIn, Operations& opsIn, Link& linkIn)
    : LoadBYPASS(stateIn.LoadBYPASS), state(stateIn), platform(platformIn), ops(opsIn), link(linkIn) {
  ops.add("DELCACHE", [this](const std::string& name) { DELCACHE(name); });
}

bool Caches::validName(const std::string& filename) {
  if (filename.empty() || filename == "." || filename == "..") return false;
  // The explicit length of 3 keeps the NUL in the set; without it the string would end there and
  // names containing NUL would pass.
  return filename.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string Caches::cachePath(const std::string& filename) const {
  // Builds the path without checking the name; the operations below call validName first.
  return state.PREFIX + "/Caches/" + filename + ".cache";
}

void Caches::SAVECACHE(const std::string& filename, const std::string& text) {
  if (!validName(filename)) return;
  platform.files.write(cachePath(filename), text);
}

void Caches::saveSections(const std::string& filename, const std::vector<std::string>& sections) {
  SAVECACHE(filename, wire::join(sections, wire::kSection));
}

void Caches::DELCACHE(const std::string& filename) {
  if (!validName(filename)) return;
  platform.files.remove(cachePath(filename));
}

std::optional<std::string> Caches::readCache(const std::string& filename) const {
  if (!validName(filename)) return std::nullopt;
  return platform.files.read(cachePath(filename));
}

bool Caches::young(const std::string& filename) const {
  if (!validName(filename)) return false;
  const std::optional<std::int64_t> modified = platform.files.modifiedMs(cachePath(filename));
  if (!modified) return false;
  // Both times are rounded before the strict comparison: with CACHETIME 60 and now at 160.4 s, a
  // file from 100.4 s gives 100 > 100 and is no longer young.
  return roundedSeconds(*modified) > roundedSeconds(platform.timers.nowMs()) - state.CACHETIME;
}

void Caches::fileStep(const FileStep& step) {
  const bool bypassed = step.honoursBypass && LoadBYPASS != 0;
  // Offline, a cache of any age will do; online it must be young. A bypass rules out the cache in
  // both cases, for steps that honour it.
  const bool useCache = !bypassed && validName(step.cache) && platform.files.exists(cachePath(step.cache)) &&
                        (state.OFFLINE == 1 || young(step.cache));
  if (!useCache) {
    // The bypass is good for one request and is used up here; steps that do not honour it leave it
    // set for one that does.
    if (step.honoursBypass) LoadBYPASS = 0;
    // The request step sets it too; set here so that a time-out re-runs this step.
    link.RunLatest = step.name;
    if (step.request) step.request();
    return;
  }
  link.RunLatest = step.name;
  link.NETDisplayOffline();
  std::vector<std::string> sections = wire::split(readCache(step.cache).value_or(std::string()), wire::kSection);
  // Fills up but does not cut: a file with two sections for a step that reads three gets "" as the
  // third, so draw can index them without checking.
  if (sections.size() < step.sections) sections.resize(step.sections);
  if (step.draw) step.draw(sections);
}

}  // namespace kelo
