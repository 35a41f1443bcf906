// The school's calendar: today's day number, and the shift that keeps a demo school current.
#pragma once

#include "clock.h"

namespace school {

// Stored days are day numbers; a demo school stores the day it was seeded ("anchor") and
// every stored day is shown moved by the days since then, so that its "today" is always
// today. A school without an anchor shows its days as stored.
class SchoolCalendar {
 public:
  SchoolCalendar(const Clock& clock, int anchor, bool rolling) : clock_(clock), anchor_(anchor), rolling_(rolling) {}

  // Civil day number of the school's local today.
  int civilToday() const;
  int shift() const { return rolling_ ? civilToday() - anchor_ : 0; }
  int storedToday() const { return civilToday() - shift(); }
  int toCivil(int stored) const { return stored + shift(); }
  int toStored(int civil) const { return civil - shift(); }
  // Seconds since local midnight.
  int secondOfDay() const;
  // A record of the stored day at that second of its day has happened by now (the demo's
  // records of today run ahead of the clock until their time comes).
  bool happened(int stored, int second) const {
    const int today = storedToday();
    return stored < today || (stored == today && second <= secondOfDay());
  }
  const Clock& clock() const { return clock_; }

 private:
  const Clock& clock_;
  int anchor_;
  bool rolling_;
};

}  // namespace school
