// Caches: cache files under KELO/Caches and the cache-or-fetch rule of screens.
#include "server/caches.h"

#include "shell/app_shell.h"

namespace kelo {

Caches::Caches(AppShell& appShell) : app(appShell) {}

void Caches::SAVECACHE(const std::string&, const std::string&) {}

void Caches::DELCACHE(const std::string&) {}

bool Caches::FILEMODCHK(const std::string&, const std::string&) const { return false; }

std::optional<std::string> Caches::readCache(const std::string&) const { return std::nullopt; }

void Caches::fileStep(const FileStep&) {}

}  // namespace kelo
