// The roll's CSV files: the columns of each, a roll written as their rows, and a folder of
// them read back into a roll with every fault named by file and line.
#pragma once

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "roll.h"

namespace school {

enum class RollKind { Classes, Staff, Students, Guardians, Terms, Holidays, Habits };
inline constexpr std::array<RollKind, 7> kRollKinds = {RollKind::Classes,   RollKind::Staff, RollKind::Students,
                                                       RollKind::Guardians, RollKind::Terms, RollKind::Holidays,
                                                       RollKind::Habits};

// "students.csv" and so on.
std::string rollFileName(RollKind kind);
const std::vector<std::string>& rollColumns(RollKind kind);

// One record as its file's row, and the key that names it ("41001", "2568/1").
struct RollRow {
  std::string key;
  std::vector<std::string> fields;
};
// The records of `kind` as rows, in the roll's order; a guardian's secret is never written.
std::vector<RollRow> rollRows(const Roll& roll, RollKind kind);

struct RollFolder {
  Roll roll;
  std::set<RollKind> present;                             // the files the folder holds
  std::array<std::vector<int>, kRollKinds.size()> lines;  // each record's line, by kind, in the roll's order
  std::vector<std::string> errors;                        // "FILE:LINE: reason"
};
// Reads the roll files of `folder`. Classes and students named by a row must be in the
// folder's files or already in `stored`; any other file in the folder is an error.
RollFolder readRollFolder(const std::filesystem::path& folder, const Roll& stored);

// Writes every file of the roll into `folder` (created when missing).
void writeRollFolder(const std::filesystem::path& folder, const Roll& roll);

}  // namespace school
