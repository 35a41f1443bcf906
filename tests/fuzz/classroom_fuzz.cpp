// Fuzzes reading a classroom reply or cache file: the three lists, every student record and
// its day records, statuses, staff fields and the day texts of a chosen day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "classroom/classroom_register.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace reg = kelo::classroom_register;

// Takes a classroom file apart into rooms, student lists and date ranges, matched by index. The
// first field of a room's range gives the day, and that day picks each student's record, whose
// status is then checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> sections = wire::split(text, wire::kSection);
  const std::vector<std::string> rooms = wire::split(reg::at(sections, 0), wire::kRecord);
  const std::vector<std::string> lists = wire::split(reg::at(sections, 1), wire::kRecord);
  const std::vector<std::string> ranges = wire::split(reg::at(sections, 2), wire::kRecord);
  const std::vector<std::string> months(12, "m");
  // A fixed today makes an input give the same result on every run.
  const kelo::CivilDate today{2027, 1, 15};
  // The rooms set the count; with fewer lists or ranges, reg::at is asked for an index past their
  // end.
  for (size_t s = 0; s < rooms.size(); ++s) {
    const std::vector<std::string> room = wire::split(rooms[s], wire::kField);
    for (size_t k = 4; k < 6; ++k) {
      const std::vector<std::string> staff = reg::staff(reg::at(room, k));
      // A staff field gives either nothing or exactly three parts.
      if (!staff.empty() && staff.size() != 3) std::abort();
    }
    const std::string first = reg::at(wire::split(reg::at(ranges, s), wire::kField), 0);
    const std::string day = reg::matchDay(first, today);
    reg::headerDate(day, months);
    reg::slashDate(day);
    for (const std::vector<std::string>& student : reg::students(reg::at(lists, s))) {
      const std::vector<std::string> record = reg::dayRecord(reg::at(student, reg::kDays), day);
      const int code = reg::status(record);
      // -1 is the one code allowed outside 0 to kStatuses - 1.
      if (code < -1 || code >= reg::kStatuses) std::abort();
      // A record that was found must start with the very day it was looked up by.
      if (!record.empty() && record[0] != day) std::abort();
    }
  }
  return 0;
}
