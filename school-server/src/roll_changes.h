// What an import of roll files changes in the stored roll, said per file with ids, and the
// change applied. Records the files no longer hold are kept: a school keeps the attendance
// and habits of people who left.
#pragma once

#include <string>
#include <vector>

#include "roll_files.h"
#include "store.h"

namespace school {

struct RollChange {
  enum class What { Added, Changed };
  RollKind kind;
  What what;
  std::string key;
  size_t record = 0;  // its place among the folder's records of that kind
};

struct RollChanges {
  std::vector<RollChange> changes;
  // Stored keys that a present file no longer holds, by file; kept as they are.
  std::vector<std::pair<RollKind, std::vector<std::string>>> kept;

  // "students.csv: added 41001 41002", one line per file and kind of change, or
  // "nothing to change".
  std::vector<std::string> describe() const;
};

// Compares the files the folder holds with the stored roll.
RollChanges compareRoll(const RollFolder& folder, const Roll& stored);

// Applies the changes: classes, terms, holidays, staff, students, guardians, habits, in that order. A
// conflict with the stored school throws, its message naming the file and line.
void applyRoll(Store& store, const RollFolder& folder, const RollChanges& changes);

}  // namespace school
