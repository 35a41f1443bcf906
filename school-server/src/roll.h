// A school's roll as its files keep it: classes, staff, students, guardians, terms, holidays
// and the habit catalogue, each kind in the order of its key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "school_data.h"

namespace school {

// A class as schools write it, "P.4/1": the level's letter (P primary, M secondary,
// K kindergarten), the grade and the room.
struct ClassCode {
  std::string level;  // the stored level: "ป", "ม" or "อ"
  int grade = 0, room = 0;

  // "P.4/1", and nothing for a text of another form.
  static std::optional<ClassCode> parse(const std::string& text);
  std::string text() const;
  // The classroom's stored key, "P4-1".
  std::string key() const;
};

struct RollClass {
  std::string code;  // "P.4/1"
  std::string nameEn, nameTh;
};

struct RollStaff {
  Staff person;
  std::string role;                           // "teacher" or "staff"
  std::vector<std::string> teaches, assists;  // class codes, sorted
};

struct RollStudent {
  Student person;  // its level, grade and room are those of `classCode`
  std::string classCode;
  std::string cardId;
};

struct RollGuardian {
  std::string login;
  std::string name;
  // The initial secret read from a file (never written out); from the store only whether
  // the account has one.
  std::string secret;
  bool hasSecret = false;
  std::vector<std::string> students;  // student ids, sorted
};

struct Roll {
  std::vector<RollClass> classes;
  std::vector<RollStaff> staff;
  std::vector<RollStudent> students;
  std::vector<RollGuardian> guardians;
  std::vector<Term> terms;
  std::vector<Holiday> holidays;
  std::vector<HabitType> habits;
};

}  // namespace school
