// Push notices: short titles and bodies in English and Thai.
#include "push_notices.h"

namespace school {
namespace {

// Builds the notices parents receive and queues them for a student's devices. Each builder fills a
// PushNotice by position: kind, screen, English title and body, then Thai title and body, so
// swapping two strings still compiles but shows the wrong text. notifyStudent() then hands the
// finished notice to the store's outbox, from which the delivery worker sends it.
std::string signedPoints(int points) { return points > 0 ? "+" + std::to_string(points) : std::to_string(points); }

}  // namespace

// A record of 5 points is negated before signedPoints(), so the body ends in " (-5)"; with 0
// points the brackets are left out.
PushNotice habitGivenNotice(const Student& s, const HabitRecord& record) {
  // The record's points are a deduction; good habits carry none.
  const std::string points = record.points > 0 ? " (" + signedPoints(-record.points) + ")" : "";
  return PushNotice{"habit",          kHabitsScreen,
                    "Habit recorded", s.firstEn + ": " + record.nameEn + points,
                    "บันทึกความประพฤติ", s.firstTh + ": " + record.nameTh + points};
}

PushNotice habitRemovedNotice(const Student& s, const HabitRecord& record) {
  return PushNotice{"habit",
                    kHabitsScreen,
                    "Habit record removed",
                    s.firstEn + ": " + record.nameEn,
                    "ลบบันทึกความประพฤติ",
                    s.firstTh + ": " + record.nameTh};
}

// Only the titles depend on `cleared`; both bodies name the student and the day, which is shown as
// the ISO text passed in.
PushNotice statusNotice(const Student& s, const std::string& isoDay, bool cleared) {
  if (cleared) {
    return PushNotice{"status",
                      kAttendanceScreen,
                      "Check-in status cleared",
                      s.firstEn + ", " + isoDay,
                      "ยกเลิกสถานะการเข้าเรียน",
                      s.firstTh + " " + isoDay};
  }
  return PushNotice{"status",
                    kAttendanceScreen,
                    "Check-in status set",
                    s.firstEn + ", " + isoDay,
                    "บันทึกสถานะการเข้าเรียน",
                    s.firstTh + " " + isoDay};
}

PushNotice cardLinkedNotice(const Card& card) {
  return PushNotice{"card",      kCardsScreen,         "Card linked on another device",
                    card.nameEn, "บัตรถูกเชื่อมบนอุปกรณ์อื่น", card.nameTh};
}

PushNotice cardRemovedNotice(const Card& card) {
  return PushNotice{"card",      kCardsScreen,       "Card removed on another device",
                    card.nameEn, "บัตรถูกลบบนอุปกรณ์อื่น", card.nameTh};
}

// The delivery worker compares the kind with "arrival" to send this notice at high urgency, so the
// two strings must stay the same.
PushNotice arrivalNotice(const Card& card, const std::string& clock) {
  return PushNotice{"arrival",        kAttendanceScreen,        "Arrived at school", card.nameEn + " " + clock,
                    "มาถึงโรงเรียนแล้ว", card.nameTh + " " + clock};
}

void notifyStudent(ModeContext& c, const std::string& studentId, const PushNotice& notice) {
  c.store.queueStudentPush(studentId, notice, c.now());
}

}  // namespace school
