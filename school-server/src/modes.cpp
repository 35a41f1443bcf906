// The mode table.
#include "modes.h"

#include <array>
#include <cstdio>

#include "crypto.h"
#include "dates.h"
#include "texts.h"
#include "wire/separators.h"

namespace school {

// The handlers, one source file per area (modes_*.cpp). A new mode is its handler, declared
// here, and its line in the table below.

// Account and configuration (modes 0, 100, 1001, 2003, 2004, 2005).
Reply modeConfig(ModeContext& c);
Reply modeProfile(ModeContext& c);
Reply modeSignIn(ModeContext& c);
Reply modeRemoveAccount(ModeContext& c);
Reply modeRemoveProfilePicture(ModeContext& c);
Reply modeRemoveBackgroundPicture(ModeContext& c);

// Cards (modes 1, 2, 2000, 2001, 2010).
Reply modeDashboard(ModeContext& c);
Reply modeCards(ModeContext& c);
Reply modeVerifyCode(ModeContext& c);
Reply modeRemoveCard(ModeContext& c);
Reply modeMoveMainLink(ModeContext& c);

// Attendance (mode 4).
Reply modeAttendance(ModeContext& c);

// Habits (modes 5, 5001, 5002, 5003, 5010, 5011).
Reply modeHabits(ModeContext& c);
Reply modeSearchHabits(ModeContext& c);
Reply modeSearchStudents(ModeContext& c);
Reply modeScannedStudent(ModeContext& c);
Reply modeGiveHabits(ModeContext& c);
Reply modeRemoveHabit(ModeContext& c);

// Classroom (modes 7, 7001, 2701).
Reply modeClassroom(ModeContext& c);
Reply modeSetCheckIn(ModeContext& c);
Reply modeRemoveClassroomPicture(ModeContext& c);

namespace {

// The refusals ignore the context and answer with the field names of the mode they stand for, so a
// refused request still gets the expected shape. This one serves the modes whose refusal is a lone
// `ret`.
Reply refusedRet(ModeContext&) { return {{"ret", "-1"}}; }
// A search that finds nothing answers no rows.
Reply refusedSearch(ModeContext&) { return {{"ret", ""}}; }
// The one refusal here that carries a "0" beside its "-1".
Reply refusedConfig(ModeContext&) { return {{"mlist", "-1"}, {"apple", "0"}}; }
Reply refusedDash(ModeContext&) { return {{"dash", "-1"}, {"dashvar", ""}}; }
Reply refusedCards(ModeContext&) { return {{"cardlist", "-1"}, {"cardvar", ""}}; }
Reply refusedTime(ModeContext&) { return {{"timelist", "-1"}, {"timevar", ""}}; }
Reply refusedHabit(ModeContext&) { return {{"habitlist", "-1"}, {"habitvar", ""}}; }
Reply refusedClassroom(ModeContext&) { return {{"classroomlist", "-1"}, {"classroomvar", ""}, {"classroomrange", ""}}; }
Reply refusedProfile(ModeContext&) { return {{"profilevar", "-1"}, {"profilelist", ""}}; }
Reply refusedSignIn(ModeContext&) { return {{"ret", "-1"}, {"disname", ""}, {"dismsg", ""}}; }
// Shared by modes 2000 and 5003, which both answer in `QR`.
Reply refusedQr(ModeContext&) { return {{"QR", "-1"}}; }
Reply refusedMove(ModeContext&) { return {{"res", "-1"}}; }

// Each row ties a mode number to who may reach it, its handler and the reply for a refusal. Keep
// handler and refusal matched, since both have the same signature and the compiler cannot notice a
// swap. Modes 0 and 1001 are open to any device; the others need an account or a teacher.
constexpr std::array kModes = {
    ModeEntry{0, Reach::AnyDevice, modeConfig, refusedConfig},
    ModeEntry{1, Reach::Account, modeDashboard, refusedDash},
    ModeEntry{2, Reach::Account, modeCards, refusedCards},
    ModeEntry{4, Reach::Account, modeAttendance, refusedTime},
    ModeEntry{5, Reach::Account, modeHabits, refusedHabit},
    ModeEntry{7, Reach::Teacher, modeClassroom, refusedClassroom},
    ModeEntry{100, Reach::Account, modeProfile, refusedProfile},
    ModeEntry{1001, Reach::AnyDevice, modeSignIn, refusedSignIn},
    ModeEntry{2000, Reach::Account, modeVerifyCode, refusedQr},
    ModeEntry{2001, Reach::Account, modeRemoveCard, refusedRet},
    ModeEntry{2003, Reach::Account, modeRemoveAccount, refusedRet},
    ModeEntry{2004, Reach::Account, modeRemoveProfilePicture, refusedRet},
    ModeEntry{2005, Reach::Account, modeRemoveBackgroundPicture, refusedRet},
    ModeEntry{2010, Reach::Account, modeMoveMainLink, refusedMove},
    ModeEntry{2701, Reach::Teacher, modeRemoveClassroomPicture, refusedRet},
    ModeEntry{5001, Reach::Teacher, modeSearchHabits, refusedSearch},
    ModeEntry{5002, Reach::Teacher, modeSearchStudents, refusedSearch},
    ModeEntry{5003, Reach::Teacher, modeScannedStudent, refusedQr},
    ModeEntry{5010, Reach::Teacher, modeGiveHabits, refusedRet},
    ModeEntry{5011, Reach::Teacher, modeRemoveHabit, refusedRet},
    ModeEntry{7001, Reach::Teacher, modeSetCheckIn, refusedRet},
};

}  // namespace

// Scans from the top, so if a number were entered twice the first row would win. A number without
// a row, such as 3, gives nullptr, which callers must check. The pointer stays valid for the whole
// run because the table is static.
const ModeEntry* findMode(int mode) {
  for (const ModeEntry& e : kModes) {
    if (e.mode == mode) return &e;
  }
  return nullptr;
}

void ModeContext::refuse(const std::string& reason) const {
  // The first 8 hex digits are enough to match lines from one device without writing its
  // identifier; "-" stands for a request without one.
  const std::string who = uid.empty() ? "-" : md5Hex(uid).substr(0, 8);
  // The mode comes from the request, so it is printed only when it is an integer; other text
  // becomes "?" and cannot break up the log line.
  std::fprintf(stderr, "refused %s mode=%s device=%s: %s\n", endpoint.c_str(),
               isInteger(form.get("mode")) ? form.get("mode").c_str() : "?", who.c_str(), reason.c_str());
}

std::string updateText(const ModeContext& c) {
  const CivilDate d = civilFromDays(c.calendar.civilToday());
  // The size counts bytes, not letters: a Thai character takes three in UTF-8.
  char buf[96];
  const std::string time = clockText(c.calendar.secondOfDay(), false);
  if (c.thai) {
    // Thai dates use the Buddhist Era, 543 years ahead, so 2025 is printed as 2568.
    std::snprintf(buf, sizeof buf, "อัปเดตล่าสุด %d %s %d %s น.", d.day, monthShortTh(d.month), d.year + 543,
                  time.c_str());
  } else {
    std::snprintf(buf, sizeof buf, "Last updated %d %s %d %s", d.day, monthShortEn(d.month), d.year, time.c_str());
  }
  return buf;
}

std::string dateText(const ModeContext& c, int stored) {
  // A stored day has to pass through the calendar's toCivil before it is split, unlike civilToday
  // in updateText, which is civil already. Days are not padded: the fifth is "5", not "05".
  const CivilDate d = civilFromDays(c.calendar.toCivil(stored));
  return c.thai ? std::to_string(d.day) + " " + monthShortTh(d.month) + " " + std::to_string(d.year + 543)
                : std::to_string(d.day) + " " + monthShortEn(d.month) + " " + std::to_string(d.year);
}

std::string cardValues(const ModeContext& c, const Card& card) {
  // Each value goes through `plain` on its own, before joining, so the separators themselves are
  // not put through it. The third value is the same in both languages.
  return plain(c.tr(card.nameEn, card.nameTh)) + std::string(wire::kSub) + plain(c.tr(card.value2En, card.value2Th)) +
         std::string(wire::kSub) + plain(card.value3);
}

// The index of the first entry as text: 5 entries give "0", none give "-1".
std::string firstEntry(size_t entries) { return entries ? "0" : "-1"; }

// Eight fields in a fixed order, with names in both languages whatever the request's language.
// Level and grade share one field, so level P, grade 4, room 1 ends in "P.4", a separator and "1".
std::string studentRecord(const Student& s) {
  const std::string sep(wire::kStudent);
  return plain(s.id) + sep + std::to_string(s.number) + sep + plain(s.firstTh) + sep + plain(s.firstEn) + sep +
         plain(s.lastTh) + sep + plain(s.lastEn) + sep + plain(s.level) + "." + std::to_string(s.grade) + sep +
         std::to_string(s.room);
}

}  // namespace school
