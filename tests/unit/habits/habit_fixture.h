// The habit screen on the fake platform at scale 1, with a small school behind modes 5 and 5011.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "habits/habit_box.h"
#include "habits/habit_record_list.h"
#include "habits/habit_view.h"
#include "habits/habits.h"
#include "habits/row_delete_action.h"
#include "server/caches.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/form.h"
#include "wire/split.h"

namespace kelo::test {

// A habit record as the reply writes it: date, time, category, habit id, points, transaction
// id, student id, text.
inline std::string habitRecord(int category, int points, const std::string& tran, const std::string& text,
                               int habitId = 7, const std::string& student = "41001") {
  // habitRecord(1, 3, "603", "Late for class") gives "3 Nov 2026,09:15,1,7,3,603,41001,Late for
  // class". Counted from zero, the transaction id is field 5, which remove() relies on. The text
  // comes last, so a test can append a ninth field after one more comma.
  return "3 Nov 2026,09:15," + std::to_string(category) + "," + std::to_string(habitId) + "," + std::to_string(points) +
         "," + tran + "," + student + "," + text;
}

// The order of semesters within a card matters: the last one is the newest and is what the screen
// shows first.
struct Semester {
  std::string header;  // score,term,year
  std::vector<std::string> records;
};

struct SchoolCard {
  std::string entry;  // name group|id|amount|photo kind
  std::vector<Semester> semesters;
};

// The newest semester has two good records and two bad ones worth 3 + 2 = 5 points, the totals the
// counter tests expect.
inline const SchoolCard kStudentCard = {
    "Miss Suda Rakdee¯P.4/1¯No.2|41001|Score 88|2",
    {{"95,1,2569", {habitRecord(5, 0, "501", "Helped a classmate")}},
     {"12,2,2569",
      {habitRecord(5, 0, "601", "Helped the teacher"), habitRecord(6, 0, "602", "Joined an activity"),
       habitRecord(1, 3, "603", "Late for class"), habitRecord(2, 2, "604", "No name badge")}}}};

// A score of -1 leaves the badge empty. The bad records of the newest semester add up to 5 + 1 =
// 6, and the one with habit id 0 is the row that never opens a delete action.
inline const SchoolCard kTeacherCard = {
    "Mrs Wanida Srisuk¯Teacher|T10231|Habits given: 3|3",
    {{"-1,1,2569", {habitRecord(7, 0, "701", "Excellent homework", 9, "41002")}},
     {"-1,2,2569",
      {habitRecord(8, 0, "801", "Told the truth", 9, "41003"), habitRecord(3, 5, "802", "Rude language", 11, "41004"),
       habitRecord(1, 1, "803", "Late at the gate", 0, "41005")}}}};

class HabitFixture : public ::testing::Test {
 protected:
  explicit HabitFixture(DeviceProfile profile = {}) : h(profile) {
    restOnMainScreens(*h.app, static_cast<float>(profile.width), static_cast<float>(profile.height), 5);
    // The members are read when a request arrives, so a test may change cards or flags after
    // construction. Returning nullopt leaves a request waiting; GiveFixture wraps this responder
    // and passes on the modes it does not handle.
    h.fake.http.responder = [this](const HttpRequest& r) -> std::optional<platform::HttpResult> {
      if (r.field("mode") == "5" && answer) return platform::HttpResult{200, wire::encodeForm(reply()), {}};
      if (r.field("mode") == "5011" && answer) return platform::HttpResult{200, wire::encodeForm(remove(r)), {}};
      return std::nullopt;
    };
  }

  // Builds habitlist as default index, update text and card entries joined by ¦, then » and one
  // graph per card. In habitvar, █ parts the cards, ¦ their semesters and | the header and records
  // inside a semester. Without cards, habitlist is "0¦Updated 09:00»" and habitvar is empty.
  wire::Fields reply() const {
    std::vector<std::string> list = {defaultCard, "Updated 09:00"};
    std::vector<std::string> graphs, sections;
    for (const SchoolCard& c : cards) {
      list.push_back(c.entry);
      graphs.push_back("good|1||bad|2||");
      std::vector<std::string> blocks;
      for (const Semester& s : c.semesters) {
        std::vector<std::string> groups = {s.header};
        groups.insert(groups.end(), s.records.begin(), s.records.end());
        blocks.push_back(wire::join(groups, "|"));
      }
      sections.push_back(wire::join(blocks, "¦"));
    }
    return {{"habitlist", wire::join(list, "¦") + "»" + wire::join(graphs, "¦")},
            {"habitvar", wire::join(sections, "█")}};
  }

  // Mode 5011: removes the record with that transaction id when removals are allowed.
  wire::Fields remove(const HttpRequest& r) {
    const std::string tran = r.field("val");
    bool gone = false;
    for (SchoolCard& c : cards) {
      for (Semester& s : c.semesters) {
        // A changed size is the sign that something was removed; with allowRemove off or an
        // unknown id no size changes and the reply is -1.
        const auto n = s.records.size();
        if (allowRemove) {
          std::erase_if(s.records, [&](const std::string& rec) { return wire::split(rec, ",")[5] == tran; });
        }
        gone = gone || s.records.size() != n;
      }
    }
    return {{"ret", gone ? "1" : "-1"}};
  }

  // Opens the screen and lets it come to rest; the cache file counts as written now.
  void open() {
    h.kelo->habits.HABITINI();
    h.deliver();
    const std::string cache = h.caches().cachePath("habit");
    // The age of the cache is judged against the fake clock, so the file gets that clock's time
    // and a second open() finds it young.
    if (h.fake.files.exists(cache)) h.fake.files.setModifiedMs(cache, h.fake.timers.nowMs());
    h.frames(100);
  }

  Habits& screen() { return h.kelo->habits; }
  HabitView& view() { return h.kelo->habits.habit; }
  HabitRecordList& left() { return view().l; }
  HabitRecordList& right() { return view().r; }
  // The progress dialog shown now, or null.
  const FakeDialogs::Shown* progress() const {
    // Walks from the newest dialog back and skips closed ones, since the list also keeps dialogs
    // that have been dismissed.
    for (auto it = h.fake.dialogs.shown.rbegin(); it != h.fake.dialogs.shown.rend(); ++it) {
      if (it->open && it->kind == FakeDialogs::Shown::Kind::Progress) return &*it;
    }
    return nullptr;
  }
  // Counts from the start of the test, so a later step is checked against a count taken before it.
  size_t requests(int mode) const { return h.fake.http.withMode(mode).size(); }
  std::vector<std::string> texts(HabitRecordList& column) {
    std::vector<std::string> out;
    for (habitbox* row : column.rows()) out.push_back(row->t.textContent());
    return out;
  }

  Harness h;
  // Copies of the shared cards, so edits and removals stay within one test.
  std::vector<SchoolCard> cards = {kStudentCard, kTeacherCard};
  // Index of the card to show, sent as the first item of habitlist; it may lie beyond the cards.
  std::string defaultCard = "0";
  // When false, modes 5 and 5011 get no reply and stay open.
  bool answer = true;
  bool allowRemove = true;
};

}  // namespace kelo::test
