// A consistent copy of an SQLite store while servers keep writing to it.
#pragma once

#include <filesystem>
#include <string>

namespace school {

// Copies the database at `from` to `to` with SQLite's online backup in one step, so that the
// copy is one moment of the store (with what the write-ahead log holds). The copy is written
// beside `to` and renamed over it once whole. Throws with the reason when it cannot.
void backupSqlite(const std::string& from, const std::filesystem::path& to);

}  // namespace school
