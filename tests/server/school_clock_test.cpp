// The school's clock: its time zone whatever the process's TZ says, the moment `--now` names,
// and the demo school's day at the edges of days, weeks, months, years and terms.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calendar.h"
#include "clock.h"
#include "dates.h"
#include "pg_cluster.h"
#include "server_process.h"
#include "time_zone.h"
#include "wire/form.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;

// Counts a wall time in seconds from day zero of daysFromCivil, applying no zone. The tests use
// the number in two ways: as the school's wall time when handed to fromLocal or SchoolClock, and
// as a UTC moment when compared with a result. The cast comes before the multiplication because a
// day number above 24855 times 86400 would overflow a 32-bit int.
int64_t localMoment(int y, int m, int d, int hh, int mm, int ss = 0) {
  return static_cast<int64_t>(daysFromCivil({y, m, d})) * 86400 + hh * 3600 + mm * 60 + ss;
}

TEST(SchoolClockTest, TimeZonesByNameAndTheirOffsets) {
  struct Case {
    const char* zone;
    int64_t local;  // a moment, read as UTC, at which to ask
    int64_t offset;
  };
  const Case cases[] = {
      {"Asia/Bangkok", localMoment(2027, 1, 3, 8, 10), 7 * 3600},
      {"Asia/Bangkok", localMoment(2027, 6, 16, 12, 0), 7 * 3600},
      {"America/New_York", localMoment(2027, 1, 15, 12, 0), -5 * 3600},
      {"America/New_York", localMoment(2027, 7, 15, 12, 0), -4 * 3600},
      {"Europe/London", localMoment(2027, 7, 1, 12, 0), 3600},
      {"Australia/Sydney", localMoment(2027, 1, 10, 0, 0), 11 * 3600},
      {"UTC", localMoment(2028, 2, 29, 7, 30), 0},
  };
  for (const Case& c : cases) {
    const auto zone = TimeZone::named(c.zone);
    // ASSERT ends the test here, before the next line would dereference an empty result.
    ASSERT_TRUE(zone) << c.zone;
    EXPECT_EQ(zone->offsetAt(c.local), c.offset) << c.zone;
  }
  // The name with the newline differs from an accepted one by that character alone, so a lookup
  // that trimmed its input would fail here.
  for (const char* unknown : {"", "Mars/Olympus", "../../etc/passwd", "Asia/Bangkok\n", "Etc/Unknown"})
    EXPECT_FALSE(TimeZone::named(unknown)) << unknown;
}

// fromLocal goes the other way from offsetAt: it takes a wall time and gives the UTC moment. New
// York is five hours behind in winter and four in summer, so the skipped 02:30 becomes 02:30 + 5 h
// = 07:30 UTC and the repeated 01:30 becomes 01:30 + 4 h = 05:30 UTC.
TEST(SchoolClockTest, LocalWallTimesAcrossClockChanges) {
  const auto ny = TimeZone::named("America/New_York");
  ASSERT_TRUE(ny);
  // An ordinary winter and summer time.
  EXPECT_EQ(ny->fromLocal(localMoment(2027, 1, 4, 8, 10)), localMoment(2027, 1, 4, 13, 10));
  // The same 08:10 falls an hour earlier in UTC than in January: 08:10 + 4 h = 12:10, against
  // 08:10 + 5 h = 13:10.
  EXPECT_EQ(ny->fromLocal(localMoment(2027, 7, 4, 8, 10)), localMoment(2027, 7, 4, 12, 10));
  // 02:30 on 14 March 2027 never shows: read with the winter offset, it is 03:30 summer time.
  EXPECT_EQ(ny->fromLocal(localMoment(2027, 3, 14, 2, 30)), localMoment(2027, 3, 14, 7, 30));
  // 01:30 on 7 November 2027 shows twice: its first passing, in summer time.
  EXPECT_EQ(ny->fromLocal(localMoment(2027, 11, 7, 1, 30)), localMoment(2027, 11, 7, 5, 30));
}

TEST(SchoolClockTest, ReadsTheMomentOfNow) {
  struct Case {
    const char* text;
    // Holds nullopt where the text must be refused. The whole optional is compared, so a wrongly
    // accepted text fails just as a wrong number does.
    std::optional<int64_t> local;
  };
  // Seconds may be left out and then count as zero. Each refused text breaks a single rule, such
  // as a day its year lacks, hour 24, minute 60, a one-digit month or second, or something after
  // the time.
  const Case cases[] = {
      {"2027-06-16T07:30", localMoment(2027, 6, 16, 7, 30)},
      {"2027-12-31T23:58:30", localMoment(2027, 12, 31, 23, 58, 30)},
      {"2028-02-29T07:30:00", localMoment(2028, 2, 29, 7, 30)},
      {"2027-02-29T07:30", std::nullopt},
      {"2027-06-16 07:30", std::nullopt},
      {"2027-06-16T24:00", std::nullopt},
      {"2027-06-16T07:60", std::nullopt},
      {"2027-6-16T07:30", std::nullopt},
      {"2027-06-16T07:30:5", std::nullopt},
      {"2027-06-16T07:30Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseLocalDateTime(c.text), c.local) << c.text;
}

// The process zones lie on both sides of Bangkok. Its 23:59:30 on 31 December is already 1 January
// in Kiritimati, and its 00:00:05 on 1 January is still 31 December in UTC and Los Angeles, so a
// day taken from the process zone would be wrong in one check or the other.
TEST(SchoolClockTest, TodayIsTheSchoolsDayWhateverTheProcessZone) {
  const char* old = std::getenv("TZ");
  // Copied before the loop, since setenv may overwrite or free what getenv's pointer refers to.
  const std::string kept = old ? old : "";
  for (const char* tz : {"UTC", "America/Los_Angeles", "Pacific/Kiritimati"}) {
    setenv("TZ", tz, 1);
    // Makes the C library take up the new TZ at once, so that its local time functions would
    // really follow the foreign zone during the checks.
    tzset();
    // The last half minute of a day, and the first minutes of the next year.
    const SchoolClock late(*TimeZone::named("Asia/Bangkok"), localMoment(2027, 12, 31, 23, 59, 30));
    const SchoolCalendar lateDay(late, 0, false);
    EXPECT_EQ(lateDay.civilToday(), daysFromCivil({2027, 12, 31})) << tz;
    // 23:59:30 is second 23 * 3600 + 59 * 60 + 30 = 86370. It is a lower bound, so a second that
    // passes between making the clock and reading it does no harm.
    EXPECT_GE(lateDay.secondOfDay(), 86370) << tz;
    EXPECT_EQ(late.utcOffset(), 7 * 3600) << tz;
    const SchoolClock early(*TimeZone::named("Asia/Bangkok"), localMoment(2028, 1, 1, 0, 0, 5));
    EXPECT_EQ(SchoolCalendar(early, 0, false).civilToday(), daysFromCivil({2028, 1, 1})) << tz;
    // now() is in UTC: 00:00:05 less seven hours is 17:00:05 on the day before.
    EXPECT_EQ(early.now(), localMoment(2027, 12, 31, 17, 0, 5)) << tz;
  }
  // An unset TZ and an empty one mean different things, so the pointer decides which to restore.
  // It is only tested for null here; the value comes from the copy. The checks above are EXPECTs,
  // which do not leave the test early, so this is reached after a failed one too.
  if (old)
    setenv("TZ", kept.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// The demo school served by a process whose clock starts at a named moment.
class DemoSchoolAt {
 public:
  // Gives each school a directory of its own: the process id keeps parallel runs apart and the
  // counter keeps apart the schools of one run. The directory must exist before the server starts,
  // because the database, the data and the log all go into it.
  explicit DemoSchoolAt(const std::string& now, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    static int made = 0;
    dir_ = fs::temp_directory_path() / ("kelo-clock-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    // Clears what an earlier run with the same process id may have left, so the school is seeded
    // afresh.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    server_ = std::make_unique<ServerProcess>(
        KELO_SCHOOL_SERVER_BIN,
        std::vector<std::string>{"--db", (dir_ / "school.db").string(), "--data", (dir_ / "data").string(), "--seed",
                                 "demo", "--now", now},
        dir_ / "server.log", env);
  }
  ~DemoSchoolAt() {
    // Members are destroyed only after this body, so without the reset the directory would be
    // removed while the ServerProcess still existed.
    server_.reset();
    std::error_code ignored;
    // The overload with an error code reports a failure instead of throwing, which a destructor
    // must not do.
    fs::remove_all(dir_, ignored);
  }
  int port() const { return server_->port(); }
  // A missing reply and a body that is no form both come back as an empty form, so callers notice
  // either through the fields they check.
  wire::Form core(const wire::Fields& fields) const {
    httplib::Client client("127.0.0.1", port());
    const auto res = client.Post("/App_Core.php", wire::encodeForm(fields), "application/x-www-form-urlencoded");
    return res ? wire::decodeForm(res->body).value_or(wire::Form{}) : wire::Form{};
  }

 private:
  fs::path dir_;
  // Held by pointer because it can be made only in the constructor's body, once dir_ is there.
  std::unique_ptr<ServerProcess> server_;
};

// The fields of the demo parent's first card in the attendance reply.
std::vector<std::string> firstCardFigures(const wire::Form& attendance) {
  const std::string list = std::string(wire::split(attendance.get("timelist"), wire::kGraph)[0]);
  const auto records = wire::split(list, wire::kRecord);
  // Two records come before the first card, the second of them the "Last updated" line. A shorter
  // list gives an empty result, which the caller's size check reports.
  if (records.size() < 3) return {};
  std::vector<std::string> out;
  for (const auto& f : wire::split(records[2], wire::kField)) out.emplace_back(f);
  return out;
}

// Each case starts a server of its own at the named moment and reads three replies from it: the
// parent's attendance, the teacher's register and the parent's habits. The clock runs on
// meanwhile, so a case must finish within the minute it starts in; the one at 23:58:30 has half a
// minute.
TEST(SchoolClockTest, TheDemoSchoolsDayAtItsEdges) {
  struct Case {
    const char* now;
    const char* what;
    const char* updated;
    bool arrivals;          // anyone arrived today
    const char* classYear;  // the register's academic year
    const char* lastTerm;   // "number,year" of the newest term of the habit reply
  };
  // An academic year bears the Buddhist year, 543 ahead, in which it began. January 2027 belongs
  // to the year begun in 2026, so 2026 + 543 = 2569, while June 2027 gives 2570. A day between
  // terms still shows the term and year that ended last.
  const Case cases[] = {
      {"2027-01-03T08:10", "a Sunday", "Last updated 3 Jan 2027 08:10", false, "2569", "2,2569"},
      {"2027-01-04T08:10", "a Monday at ten past eight", "Last updated 4 Jan 2027 08:10", true, "2569", "2,2569"},
      {"2027-12-31T23:58:30", "New Year's Eve, a holiday", "Last updated 31 Dec 2027 23:58", false, "2570", "2,2570"},
      {"2028-02-29T07:30", "29 February", "Last updated 29 Feb 2028 07:30", true, "2570", "2,2570"},
      {"2027-06-16T12:00", "a Wednesday in the first term", "Last updated 16 Jun 2027 12:00", true, "2570", "1,2570"},
      {"2027-11-01T09:00", "the first day of a term", "Last updated 1 Nov 2027 09:00", true, "2570", "2,2570"},
      {"2027-04-20T09:00", "a day between terms", "Last updated 20 Apr 2027 09:00", false, "2569", "2,2569"},
      {"2027-06-16T05:00", "a school day before anyone came", "Last updated 16 Jun 2027 05:00", false, "2570",
       "1,2570"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.now) + ", " + c.what);
    const DemoSchoolAt school(c.now);
    ASSERT_GT(school.port(), 0);
    const auto attendance = school.core({{"mode", "4"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
    const auto figures = firstCardFigures(attendance);
    // Guards the indexes below, and also shows that the list has at least three records, so record
    // 1 can be read.
    ASSERT_GE(figures.size(), 13u);
    const std::string list = std::string(wire::split(attendance.get("timelist"), wire::kGraph)[0]);
    EXPECT_EQ(std::string(wire::split(list, wire::kRecord)[1]), c.updated);
    if (c.arrivals) {
      EXPECT_NE(figures[5], "Arrived today: 0");
    } else {
      // With no arrivals the times show dashes and the counts zero, whether the day is a holiday
      // or a school day whose first arrival is still ahead.
      EXPECT_EQ(figures[4], "--:--:--");
      EXPECT_EQ(figures[5], "Arrived today: 0");
      EXPECT_EQ(figures[8], "--:--");
      EXPECT_EQ(figures[9], "0");
      EXPECT_EQ(std::string(wire::split(attendance.get("timelist"), wire::kGraph)[1]).find(':'), std::string::npos)
          << "an arrival graph with no arrivals";
    }
    // Nobody is late before eight, and no record of today lies ahead of the clock.
    if (std::string(c.now).substr(11) < "08:00") {
      // Dropping 11 characters leaves the time after the date and its T. The fields have fixed
      // widths, so comparing text compares times: "07:30" sorts before "08:00" and "23:58:30"
      // after it.
      EXPECT_EQ(figures[7], "Late: 0");
    }

    const auto classroom = school.core({{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", "0¦"}});
    EXPECT_NE(classroom.get("classroomlist").find(std::string("Academic year ") + c.classYear), std::string::npos)
        << classroom.get("classroomlist");

    const auto habits = school.core({{"mode", "5"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
    const auto cards = wire::split(habits.get("habitvar"), wire::kBlock);
    ASSERT_FALSE(cards.empty());
    const auto terms = wire::split(cards[0], wire::kRecord);
    ASSERT_FALSE(terms.empty());
    const auto head = wire::split(terms.back(), wire::kField)[0];
    // The newest term is the last record. Its first field has one more part before the number and
    // year, so everything up to the first comma is cut.
    EXPECT_EQ(std::string(head.substr(head.find(',') + 1)), c.lastTerm) << head;
  }
}

// Half a minute is left before midnight, and the record is read back twice after it is given. Its
// date must come from the record and not from the clock, which may have passed into 31 December by
// then.
TEST(SchoolClockTest, ARecordGivenInTheDaysLastMinuteStaysOnThatDay) {
  const DemoSchoolAt school("2027-12-30T23:59:30");
  ASSERT_GT(school.port(), 0);
  // The reply counts the records given. Without the one record the searches below would have
  // nothing to find, so a failure ends the test.
  ASSERT_EQ(school.core({{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"val", "13|41001|2027-12-30-23-59"}}).get("ret"),
            "1");
  const auto given = school.core({{"mode", "5"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}}).get("habitvar");
  EXPECT_NE(given.find("30 Dec 2027,23:59,"), std::string::npos) << "the record of 23:59 is shown on its own day";
  // The parent's view of the student shows it too, on the day it was given.
  const auto received = school.core({{"mode", "5"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}}).get("habitvar");
  EXPECT_NE(received.find("30 Dec 2027,23:59,"), std::string::npos);
}

// Two processes on one PostgreSQL database, in different process time zones, answer alike.
TEST(TimeZoneProcessesTest, TwoZonesOneSchool) {
  std::string skipReason;
  const auto cluster = PgCluster::fromEnvironment(&skipReason);
  if (!cluster) GTEST_SKIP() << skipReason;
  const fs::path dir = fs::temp_directory_path() / ("kelo-tz-processes-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string name = "tz_processes_" + std::to_string(::getpid());
  // Both servers get this one database and the same arguments, including the seed, so only their
  // process zones differ.
  const std::string url = cluster->createEmptyDatabase(name);
  {
    // A minute's start, so that both clocks read the same minute for the whole test.
    const std::vector<std::string> args = {"--db", url, "--data", (dir / "data").string(), "--seed", "demo", "--now",
                                           "2027-01-04T23:58:00"};
    // At 23:58 in the school it is 06:58 on 5 January in Kiritimati and 08:58 on 4 January in Los
    // Angeles. A date taken from the process zone would therefore differ between the two replies.
    const ServerProcess east(KELO_SCHOOL_SERVER_BIN, args, dir / "east.log", {{"TZ", "Pacific/Kiritimati"}});
    const ServerProcess west(KELO_SCHOOL_SERVER_BIN, args, dir / "west.log", {{"TZ", "America/Los_Angeles"}});
    ASSERT_GT(east.port(), 0);
    ASSERT_GT(west.port(), 0);
    const std::vector<wire::Fields> requests = {
        {{"mode", "1"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}},
        {{"mode", "2"}, {"uid", "DEMO-PARENT-01"}, {"lang", "1"}},
        {{"mode", "4"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}},
        {{"mode", "4"}, {"uid", "DEMO-PARENT-01"}, {"lang", "1"}},
        {{"mode", "5"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}},
        {{"mode", "5"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}},
        {{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", "0¦"}},
        {{"mode", "100"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}},
    };
    for (const wire::Fields& fields : requests) {
      const auto ask = [&](int port) {
        httplib::Client client("127.0.0.1", port);
        const auto res = client.Post("/App_Core.php", wire::encodeForm(fields), "application/x-www-form-urlencoded");
        return res ? res->body : std::string("no reply");
      };
      const std::string a = ask(east.port()), b = ask(west.port());
      EXPECT_EQ(a, b) << wire::encodeForm(fields);
      // Two servers that both failed to answer would compare equal, so silence is ruled out
      // separately.
      EXPECT_NE(a, "no reply");
    }
  }
  // The block above has ended both ServerProcess objects by now; PostgreSQL refuses to drop a
  // database that still has connections.
  cluster->dropDatabase(name);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace school::testing
