// Comparing and applying roll files.
#include "roll_changes.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace school {

// Finds what a roll folder would change in the stored roll, words it for a reader, and writes it
// to the store. compareRoll() matches rows by key and records each difference with its index in
// the folder's roll; applyRoll() uses that index to fetch the record, so it must be given the same
// folder, unaltered. Stored rows absent from a file are only reported as kept, and nothing here
// deletes them.
std::vector<std::string> RollChanges::describe() const {
  std::vector<std::string> lines;
  for (RollKind kind : kRollKinds) {
    for (const auto what : {RollChange::What::Added, RollChange::What::Changed}) {
      std::string ids;
      for (const RollChange& c : changes) {
        if (c.kind == kind && c.what == what) ids += " " + c.key;
      }
      if (!ids.empty())
        lines.push_back(rollFileName(kind) + (what == RollChange::What::Added ? ": added" : ": changed") + ids);
    }
    for (const auto& [keptKind, keys] : kept) {
      if (keptKind != kind || keys.empty()) continue;
      std::string ids;
      for (const std::string& k : keys) ids += " " + k;
      lines.push_back(rollFileName(kind) + ": not in the file, kept:" + ids);
    }
  }
  // Kept keys are not changes, so their lines may already be there; this one goes in front of
  // them.
  if (changes.empty()) lines.insert(lines.begin(), "nothing to change");
  return lines;
}

RollChanges compareRoll(const RollFolder& folder, const Roll& stored) {
  RollChanges out;
  for (RollKind kind : kRollKinds) {
    // A kind without a file is skipped entirely, so its stored rows are not listed as kept.
    if (!folder.present.count(kind)) continue;
    std::map<std::string, std::vector<std::string>> before;
    for (RollRow& row : rollRows(stored, kind)) before.emplace(row.key, std::move(row.fields));
    const std::vector<RollRow> after = rollRows(folder.roll, kind);
    // The index must mean the same record in `after` and in the folder's own list, since the
    // guardian check below and applyRoll() both use it there.
    for (size_t i = 0; i < after.size(); ++i) {
      const auto was = before.find(after[i].key);
      if (was == before.end()) {
        out.changes.push_back({kind, RollChange::What::Added, after[i].key, i});
        continue;
      }
      bool changed = was->second != after[i].fields;
      // A secret counts only for a guardian who has none yet.
      if (kind == RollKind::Guardians && !folder.roll.guardians[i].secret.empty()) {
        // The search finds a guardian, because this key was just met among the rows made from the
        // same stored list.
        const auto g = std::find_if(stored.guardians.begin(), stored.guardians.end(),
                                    [&](const RollGuardian& s) { return s.login == after[i].key; });
        changed = changed || !g->hasSecret;
      }
      if (changed) out.changes.push_back({kind, RollChange::What::Changed, after[i].key, i});
      // Matched keys leave the map, so what remains after the loop is exactly the stored rows the
      // file does not name.
      before.erase(was);
    }
    std::vector<std::string> kept;
    for (const auto& [key, fields] : before) kept.push_back(key);
    out.kept.emplace_back(kind, std::move(kept));
  }
  return out;
}

void applyRoll(Store& store, const RollFolder& folder, const RollChanges& changes) {
  const Roll& r = folder.roll;
  // Classes go in before the staff and students whose records name class codes, and students
  // before the guardians who list their ids.
  for (RollKind kind : {RollKind::Classes, RollKind::Terms, RollKind::Holidays, RollKind::Staff, RollKind::Students,
                        RollKind::Guardians, RollKind::Habits}) {
    for (const RollChange& c : changes.changes) {
      if (c.kind != kind) continue;
      try {
        switch (kind) {
          case RollKind::Classes:
            store.putClass(r.classes[c.record]);
            break;
          case RollKind::Terms:
            store.putTerm(r.terms[c.record]);
            break;
          case RollKind::Holidays:
            store.putHoliday(r.holidays[c.record]);
            break;
          case RollKind::Staff:
            store.putStaff(r.staff[c.record]);
            break;
          case RollKind::Students:
            store.putStudent(r.students[c.record]);
            break;
          case RollKind::Guardians:
            store.putGuardian(r.guardians[c.record]);
            break;
          case RollKind::Habits:
            store.putHabitType(r.habits[c.record]);
            break;
        }
      } catch (const std::runtime_error& e) {
        // Puts the file name and the record's line in front of the store's message, as in
        // "name:12: message". The throw ends the run at the first failing record, and puts made
        // before it are not undone here.
        throw std::runtime_error(rollFileName(kind) + ":" +
                                 std::to_string(folder.lines[static_cast<size_t>(kind)][c.record]) + ": " + e.what());
      }
    }
  }
}

}  // namespace school
