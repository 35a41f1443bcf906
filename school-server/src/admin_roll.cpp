// Importing and exporting the roll.
#include "admin_roll.h"

#include <cstdio>
#include <stdexcept>

#include "open_store.h"
#include "role_menus.h"
#include "roll_changes.h"

namespace school {
namespace {

// The folder's faults, reported together.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Brings a roll folder into the store and writes the stored roll out to one. An import compares
// the folder with the stored roll, applies the differences and prints them; a dry run stops after
// the comparison.
void print(const RollChanges& changes) {
  for (const std::string& line : changes.describe()) std::printf("%s\n", line.c_str());
}

}  // namespace

int importRoll(const Options& o) {
  const auto store = openStore(o.at("db"), 1);
  RollChanges changes;
  const auto readAndCompare = [&]() {
    const Roll stored = store->roll();
    RollFolder folder = readRollFolder(o.at("from"), stored);
    if (!folder.errors.empty()) {
      std::string all;
      for (const std::string& e : folder.errors) all += e + "\n";
      throw Refused(all);
    }
    changes = compareRoll(folder, stored);
    return folder;
  };
  try {
    if (o.count("dry-run")) {
      readAndCompare();
      print(changes);
      return 0;
    }
    // Reading and comparing happen inside the transaction, so the changes are worked out from the
    // same stored roll they are applied to. A folder with errors throws here, before applyRoll is
    // reached.
    store->asOneTransaction([&] {
      const RollFolder folder = readAndCompare();
      applyRoll(*store, folder, changes);
      store->addMenusIfNone(standardRoleMenus());
    });
  } catch (const std::runtime_error& e) {
    // A Refused message already ends each fault with a newline; other errors need one added.
    std::fprintf(stderr, "%s%snothing imported\n", e.what(), dynamic_cast<const Refused*>(&e) ? "" : "\n");
    return 1;
  }
  print(changes);
  return 0;
}

int exportRoll(const Options& o) {
  const auto store = openStore(o.at("db"), 1);
  writeRollFolder(o.at("to"), store->roll());
  for (RollKind kind : kRollKinds)
    std::printf("%s\n", (std::filesystem::path(o.at("to")) / rollFileName(kind)).c_str());
  return 0;
}

}  // namespace school
