// The authorisation rule of the modes.
#include "access_rule.h"

#include <algorithm>

namespace school {

// Answers what a device may reach by a chain of cached questions: the account gives the linked
// cards, the cards give the staff numbers that teach, and those give the classrooms that decide
// which students are reached. teachers() fills two caches in one pass, and classrooms() depends on
// that. The day rules work from the store's terms and the calendar's today. A reach outside the
// three cases is refused.
bool AccessRule::allows(Reach reach) const {
  switch (reach) {
    case Reach::AnyDevice:
      return true;
    case Reach::Account:
      return account_.has_value();
    case Reach::Teacher:
      return account_.has_value() && teaches();
  }
  return false;
}

const std::vector<LinkedCard>& AccessRule::cards() const {
  if (!cards_) cards_ = account_ ? store_.linkedCards(account_->id) : std::vector<LinkedCard>{};
  return *cards_;
}

const std::vector<std::string>& AccessRule::teachers() const {
  if (teachers_) return *teachers_;
  // Both lists are created before the loop, so an account that teaches nothing is remembered as
  // empty and not looked up again.
  teachers_.emplace();
  classrooms_.emplace();
  for (const LinkedCard& l : cards()) {
    if (l.card.staffId.empty()) continue;
    const auto taught = store_.classroomsOf(l.card.staffId);
    if (taught.empty()) continue;
    teachers_->push_back(l.card.staffId);
    for (const Classroom& r : taught) {
      const bool listed = std::any_of(classrooms_->begin(), classrooms_->end(),
                                      [&](const Classroom& known) { return known.id == r.id; });
      if (!listed) classrooms_->push_back(r);
    }
  }
  return *teachers_;
}

bool AccessRule::teacherCard(const Card& card) const {
  const auto& staff = teachers();
  return !card.staffId.empty() && std::find(staff.begin(), staff.end(), card.staffId) != staff.end();
}

const std::vector<Classroom>& AccessRule::classrooms() const {
  // Called for its effect: classrooms_ is filled nowhere else, and without this call the line
  // below could dereference an empty optional.
  teachers();
  return *classrooms_;
}

std::optional<Classroom> AccessRule::classroom(const std::string& key) const {
  for (const Classroom& r : classrooms()) {
    if (r.key == key) return r;
  }
  return std::nullopt;
}

std::optional<std::string> AccessRule::teacherOf(const Student& student) const {
  for (const std::string& staff : teachers()) {
    for (const Classroom& r : classrooms()) {
      if (r.id == student.classroomId && (r.teacherId == staff || r.assistantId == staff)) return staff;
    }
  }
  return std::nullopt;
}

const std::vector<Term>& AccessRule::terms() const {
  if (!terms_) terms_ = store_.terms();
  return *terms_;
}

bool AccessRule::habitMoment(int day, int minute) const {
  const int today = calendar_.storedToday();
  const bool inBegunTerm = std::any_of(terms().begin(), terms().end(), [&](const Term& t) {
    return t.firstDay <= today && day >= t.firstDay && day <= t.lastDay;
  });
  return inBegunTerm && calendar_.happened(day, minute * 60);
}

std::optional<Term> AccessRule::currentTerm() const {
  const int today = calendar_.storedToday();
  std::optional<Term> current;
  for (const Term& t : terms()) {
    // The last term already begun wins, so this relies on the store giving terms oldest first.
    // With terms starting on days 100 and 300, day 250 gives the first and day 310 the second.
    if (t.firstDay <= today) current = t;
  }
  return current;
}

bool AccessRule::registerDay(int day) const {
  const auto term = currentTerm();
  return term && day >= term->firstDay && day <= term->lastDay && day <= calendar_.storedToday();
}

}  // namespace school
