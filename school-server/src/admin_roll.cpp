// Importing and exporting the roll.
#include "admin_roll.h"

#include <cstdio>
#include <stdexcept>

#include "admin_flags.h"
#include "open_store.h"
#include "role_menus.h"
#include "roll_changes.h"

namespace school {
namespace {

constexpr const char* kImportUsage =
    "usage: kelo-school-server admin import --db FILE|postgresql://... --from FOLDER [--dry-run]\n"
    "  Reads the roll files of FOLDER (classes.csv, staff.csv, students.csv, guardians.csv,\n"
    "  terms.csv, holidays.csv, habits.csv; any of them) and adds or updates their records in one\n"
    "  transaction. A row that cannot be read is reported as FILE:LINE: reason and nothing is\n"
    "  imported. Records missing from a file are kept. --dry-run prints what would change and\n"
    "  changes nothing.\n";
constexpr const char* kExportUsage =
    "usage: kelo-school-server admin export --db FILE|postgresql://... --to FOLDER\n"
    "  Writes the school's roll as the files the import reads (guardians' secrets are never written).\n";

// The folder's faults, reported together.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void print(const RollChanges& changes) {
  for (const std::string& line : changes.describe()) std::printf("%s\n", line.c_str());
}

}  // namespace

int importRoll(int argc, char** argv) {
  int exitCode = 0;
  const auto o =
      parseAdminFlags(argc, argv, {{"db", true}, {"from", true}, {"dry-run", false, true}}, kImportUsage, exitCode);
  if (!o) return exitCode;
  const auto store = openStore(o->at("db"), 1);
  RollChanges changes;
  const auto readAndCompare = [&]() {
    const Roll stored = store->roll();
    RollFolder folder = readRollFolder(o->at("from"), stored);
    if (!folder.errors.empty()) {
      std::string all;
      for (const std::string& e : folder.errors) all += e + "\n";
      throw Refused(all);
    }
    changes = compareRoll(folder, stored);
    return folder;
  };
  try {
    if (o->count("dry-run")) {
      readAndCompare();
      print(changes);
      return 0;
    }
    store->asOneTransaction([&] {
      const RollFolder folder = readAndCompare();
      applyRoll(*store, folder, changes);
      store->addMenusIfNone(standardRoleMenus());
    });
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s%snothing imported\n", e.what(), dynamic_cast<const Refused*>(&e) ? "" : "\n");
    return 1;
  }
  print(changes);
  return 0;
}

int exportRoll(int argc, char** argv) {
  int exitCode = 0;
  const auto o = parseAdminFlags(argc, argv, {{"db", true}, {"to", true}}, kExportUsage, exitCode);
  if (!o) return exitCode;
  const auto store = openStore(o->at("db"), 1);
  writeRollFolder(o->at("to"), store->roll());
  for (RollKind kind : kRollKinds)
    std::printf("%s\n", (std::filesystem::path(o->at("to")) / rollFileName(kind)).c_str());
  return 0;
}

}  // namespace school
