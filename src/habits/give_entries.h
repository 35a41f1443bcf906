// Give entries: the chosen students and habits of the give-habit panel, their pending
// combinations, the mode 5010 value, and the splits of the pickers' and the scanner's replies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::give {

// A chosen habit; `datetime` is a date-time text ("2027-01-05-08-30").
struct Habit {
  std::string id;
  std::string bgid;
  std::string habitname;
  std::string datetime;
};

// A chosen student.
struct Student {
  std::string user;
  std::string nameTh;
  std::string nameEn;
};

// A pending entry: one student with one habit.
struct Entry {
  Student student;
  Habit habit;
};

// Appends unless the list holds that student (by id); true when appended.
bool addStudent(std::vector<Student>& list, Student s);
// Appends unless the list holds that habit id at that date-time; true when appended.
bool addHabit(std::vector<Habit>& list, Habit h);
// Every student with every habit, in list order, appended unless an entry with the same
// student, habit id and date-time is pending; the number appended.
int combine(const std::vector<Student>& students, const std::vector<Habit>& habits, std::vector<Entry>& pending);
// The mode 5010 value: habit id "|" student id "|" date-time, entries joined by "¦".
std::string submitValue(const std::vector<Entry>& pending);

// The class display rule: Thai unchanged; in English "ป.4" is "P.4", "ม.2" "M.2", "อ.1"
// "Pre.1", any other level letter only the grade.
std::string findclass(std::string_view cls, int lang);

// A student search record (fields joined by "]"): id, number, Thai first name, English first
// name, Thai last name, English last name, class, room; missing fields are empty.
struct StudentRecord {
  std::string id, number, firstTh, firstEn, lastTh, lastEn, cls, room;
};
StudentRecord studentRecord(std::string_view text);
// The records of a mode 5002 `ret` (joined by "|"); none for the empty text.
std::vector<StudentRecord> studentRecords(std::string_view ret);

// A habit choice of a mode 5001 `ret` (choices joined by "█", fields by "¦").
struct HabitChoice {
  std::string id, category, code, name, points;
};
std::vector<HabitChoice> habitChoices(std::string_view ret);
// The points a choice row shows: the value times -1 ("" when it is no number).
std::string shownPoints(std::string_view points);

// A date-time text from the shell's picker value ("2027-01-05 8:30" gives "2027-01-05-08-30");
// "" when the value is not of that form.
std::string dateTimeOf(std::string_view picked);
// Day/month/year of a date-time text; the year in the Buddhist era when `buddhist`, two digits
// when `shortYear`. "" when the text holds no date.
std::string shownDate(std::string_view datetime, bool buddhist, bool shortYear);
// Hour:minute of a date-time text.
std::string shownTime(std::string_view datetime);

}  // namespace kelo::give
