// Classroom modes: the register (7), one student's check-in status for a day (7001) and
// removal of the classroom picture (2701).
#include <map>
#include <optional>

#include "dates.h"
#include "modes.h"
#include "push_notices.h"
#include "texts.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school {
namespace {

// Answers the classroom screen from the store, acting for the staff number of the calling account.
// The register reply is three parallel lists with one entry per classroom, all in the order
// classroomsOf returns them. Both changing modes first check that the classroom belongs to this
// teacher and refuse before anything is written. historyStart sets the register's first day and
// also the earliest day a check-in may name, so both move together.
std::string staffField(const ModeContext& c, const std::string& staffId, const std::string& roleEn,
                       const std::string& roleTh) {
  const auto s = staffId.empty() ? std::nullopt : c.store.staff(staffId);
  if (!s) return "";
  // Thai sets the title directly against the first name, while English puts a space between them.
  const std::string name =
      c.thai ? s->titleTh + s->firstTh + " " + s->lastTh : s->titleEn + " " + s->firstEn + " " + s->lastEn;
  return plain(s->id) + "_" + plain(name) + "_" + plain(c.tr(roleEn, roleTh));
}

// to_string adds no padding, so 5 March 2024 becomes 2024-3-5.
std::string dayWithoutZeros(int civil) {
  const CivilDate d = civilFromDays(civil);
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// The second of the day of an "HH:MM" check-in time; 0 for any other text.
int secondOfClock(const std::string& time) {
  if (time.size() != 5 || time[2] != ':') return 0;
  const auto digits = [&](size_t at) { return (time[at] - '0') * 10 + (time[at + 1] - '0'); };
  for (const size_t at : {0u, 1u, 3u, 4u}) {
    if (time[at] < '0' || time[at] > '9') return 0;
  }
  return digits(0) * 3600 + digits(3) * 60;
}

// The first day of the register's history: the first day of the term that holds today.
int historyStart(const ModeContext& c) {
  const auto term = c.access.currentTerm();
  return term ? term->firstDay : c.calendar.storedToday();
}

}  // namespace

Reply modeClassroom(ModeContext& c) {
  const int termStart = historyStart(c);
  // The academic year is the terms' year, which the calendar year passes in January.
  const auto term = c.access.currentTerm();
  const int academicYear = term ? term->yearBe : civilFromDays(c.calendar.civilToday()).year + 543;
  std::vector<std::string> lists, vars, ranges, pictureStamps;
  for (const Classroom& r : c.access.classrooms()) {
    pictureStamps.push_back(std::to_string(r.picTime));
    const auto students = c.store.students(r.id);
    std::map<std::string, std::vector<std::string>> days;
    for (const ClassroomDay& d : c.store.classroomDays(r.id, termStart)) {
      if (!c.calendar.happened(d.day, secondOfClock(d.time))) continue;
      days[d.studentId].push_back(isoDate(c.calendar.toCivil(d.day)) + "_" + plain(d.time) + "_0_0_0_0_" +
                                  std::to_string(d.status));
    }
    const std::string teacher = staffField(c, r.teacherId, "Homeroom teacher", "ครูประจำชั้น");
    const std::string assistant = staffField(c, r.assistantId, "Assistant teacher", "ครูผู้ช่วย");
    lists.push_back(plain(r.key) + "|" + plain(c.tr(r.nameEn, r.nameTh)) + "|" + c.tr("Academic year ", "ปีการศึกษา ") +
                    std::to_string(academicYear) + "|" + std::to_string(students.size()) +
                    (teacher.empty() && assistant.empty() ? "" : "|" + teacher) +
                    (assistant.empty() ? "" : "|" + assistant));
    std::vector<std::string> rows;
    for (const Student& s : students) {
      const std::string sep(wire::kStudent);
      rows.push_back(plain(s.id) + sep + std::to_string(s.number) + sep + plain(s.firstTh) + sep + plain(s.firstEn) +
                     sep + plain(s.lastTh) + sep + plain(s.lastEn) + sep + wire::join(days[s.id], "*"));
    }
    vars.push_back(wire::join(rows, wire::kField));
    ranges.push_back(dayWithoutZeros(c.calendar.toCivil(termStart)) + "|" + dayWithoutZeros(c.calendar.civilToday()));
  }
  return {{"classroomlist", wire::join(lists, wire::kRecord)},
          {"classroomvar", wire::join(vars, wire::kRecord)},
          {"classroomrange", wire::join(ranges, wire::kRecord)},
          {"classroompic", wire::join(pictureStamps, wire::kRecord)}};
}

Reply modeSetCheckIn(ModeContext& c) {
  const auto f = wire::split(c.val(), wire::kField);
  const auto day = f.size() == 3 ? parseIsoDate(f[1]) : std::nullopt;
  const bool statusOk = f.size() == 3 && isInteger(f[2]) && toInteger(f[2]) >= -1 && toInteger(f[2]) <= 6;
  const auto s = day && statusOk && isToken(f[0], 64) ? c.store.student(f[0]) : std::nullopt;
  if (!s || !c.access.reaches(*s)) {
    c.refuse("check-in status refused");
    return {{"ret", "-1"}};
  }
  const int stored = c.calendar.toStored(*day);
  if (!c.access.registerDay(stored)) {
    c.refuse("check-in day outside the register");
    return {{"ret", "-1"}};
  }
  const int status = static_cast<int>(toInteger(f[2]));
  if (status < 0) {
    c.store.clearClassroomDay(s->id, stored);
  } else {
    c.store.setClassroomDay(ClassroomDay{s->id, stored, clockText(c.calendar.secondOfDay(), false), status});
  }
  notifyStudent(c, s->id, statusNotice(*s, f[1], status < 0));
  return {{"ret", "1"}};
}

Reply modeRemoveClassroomPicture(ModeContext& c) {
  const auto room = c.access.classroom(c.val());
  if (!room) {
    c.refuse("not this teacher's classroom");
    return {{"ret", "-1"}};
  }
  c.pictures.remove(PictureStore::classroomPath(room->key));
  c.store.advanceClassroomPictureTime(room->id, c.now());
  return {{"ret", "1"}};
}

}  // namespace school
