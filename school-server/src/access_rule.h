// The one rule of who a device acts as and what it reaches, asked by every mode: its account,
// the cards linked to the account and their holders' roles, the classrooms and students a
// teacher's card reaches, and the days a record may carry by the school's clock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar.h"
#include "school_data.h"
#include "store.h"

namespace school {

// What a mode needs of the device before its handler runs.
enum class Reach {
  AnyDevice,  // any well-formed device identifier, known or not
  Account,    // a device that belongs to an account
  Teacher,    // an account with a linked staff card whose holder teaches a classroom
};

class AccessRule {
 public:
  // `account` is the device's account as the request's identification fills it in; the
  // store's answers are read on the first question that needs them and kept for the request,
  // so a mode that changes the account's links reads them from the store afterwards.
  AccessRule(Store& store, const SchoolCalendar& calendar, const std::optional<Account>& account)
      : store_(store), calendar_(calendar), account_(account) {}

  bool allows(Reach reach) const;
  // Why `allows` refused, for the refusal's log line.
  const char* refusal() const { return account_ ? "device reaches no classroom" : "device has no account"; }

  // The cards linked to the device's account, in display order; none without an account.
  const std::vector<LinkedCard>& cards() const;
  // The staff numbers of the linked staff cards whose holders teach a classroom (as its
  // homeroom teacher or its assistant), in display order. A staff card of someone who
  // teaches no classroom (a canteen officer, the director) gives no teacher's rights.
  const std::vector<std::string>& teachers() const;
  bool teaches() const { return !teachers().empty(); }
  // The card shows the teacher view: it is the staff card of one of those teachers.
  bool teacherCard(const Card& card) const;
  // The classrooms those teachers teach, each once, in the order of the cards.
  const std::vector<Classroom>& classrooms() const;
  std::optional<Classroom> classroom(const std::string& key) const;
  bool reaches(const Student& student) const { return teacherOf(student).has_value(); }
  // The first of this device's teachers who teaches the student's classroom: the one a habit
  // given to the student is given as.
  std::optional<std::string> teacherOf(const Student& student) const;

  // A habit record may carry a moment of a term that has begun, not in the future: exactly
  // the records the habit screen shows, so counts and removals see what the app can.
  bool habitMoment(int day, int minute) const;
  // The term that holds today, or the last one before it; none before the first term.
  std::optional<Term> currentTerm() const;
  // A register day: a day of the current term from its first day up to today.
  bool registerDay(int day) const;

 private:
  Store& store_;
  const SchoolCalendar& calendar_;
  const std::optional<Account>& account_;
  mutable std::optional<std::vector<LinkedCard>> cards_;
  mutable std::optional<std::vector<std::string>> teachers_;
  mutable std::optional<std::vector<Classroom>> classrooms_;
  mutable std::optional<std::vector<Term>> terms_;

  const std::vector<Term>& terms() const;
};

}  // namespace school
