// DeviceClock: wall times read and set in the device's zone, shifts, the zone's offset with
// summer time, all over a machine clock the test moves.
#include "device_clock.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

// Checks parseWallTime and DeviceClock over a machine time that each test supplies as a function,
// so no result depends on when the tests run. A wall time is parsed, set on the clock in its zone,
// then read back as UTC milliseconds, as text or as an offset. Setting fixes the clock's distance
// from the machine's time, a shift adds to that distance, and otherwise the clock runs on with the
// machine.
QTimeZone zone(const char* id) { return QTimeZone(QByteArray(id)); }

// Milliseconds since the epoch of a UTC wall time.
std::int64_t utcMs(const char* wall) {
  // The result is used without a test, so wall has to be in the shape parseWallTime accepts.
  const auto w = parseWallTime(wall);
  return QDateTime(w->date, w->time, QTimeZone::utc()).toMSecsSinceEpoch();
}

std::string shown(const DeviceClock& clock) { return clock.now().toString("yyyy-MM-ddTHH:mm:ss").toStdString(); }

TEST(DeviceClock, ReadsWallTimesInTheGivenShapeOnly) {
  // Seconds may be left out and then count as 00.
  const std::pair<const char*, const char*> good[] = {
      {"2027-01-03T08:00", "2027-01-03 08:00:00"},
      {"2027-01-03T23:59:59", "2027-01-03 23:59:59"},
      {"2028-02-29T00:00", "2028-02-29 00:00:00"},
  };
  for (const auto& [text, fields] : good) {
    const auto w = parseWallTime(text);
    ASSERT_TRUE(w) << text;
    EXPECT_EQ((w->date.toString("yyyy-MM-dd") + " " + w->time.toString("HH:mm:ss")).toStdString(), fields);
  }
  // Shape and range both count: 2027-1-3T8:00 lacks its padding zeros, 2027-02-29 has the shape
  // but is no day of that year, and 1969-12-31T23:59 is a real moment but lies before 1970.
  for (const char* bad : {"", "2027-01-03", "2027-01-03 08:00", "2027-1-3T8:00", "2027-02-29T08:00", "2027-13-01T08:00",
                          "2027-01-03T24:00", "2027-01-03T08:60", "2027-01-03T08:00:61", "2027-01-03T08:00Z",
                          "1969-12-31T23:59", "+027-01-03T08:00", "2027-01-03T08:00:0"}) {
    EXPECT_FALSE(parseWallTime(bad)) << bad;
  }
}

TEST(DeviceClock, SetToAWallTimeOfItsZoneThenRunsOnWithTheMachine) {
  std::int64_t machine = utcMs("2031-06-01T12:00");
  // The lambda holds machine by reference, so adding to it later moves the clock.
  DeviceClock clock(zone("Asia/Bangkok"), [&] { return machine; });
  EXPECT_EQ(clock.nowMs(), machine) << "unset, it is the machine's time";

  clock.set(*parseWallTime("2027-01-03T08:00"));
  EXPECT_EQ(clock.nowMs(), utcMs("2027-01-03T01:00")) << "08:00 in Bangkok is 01:00 UTC";
  EXPECT_EQ(shown(clock), "2027-01-03T08:00:00");
  machine += 90'000;
  EXPECT_EQ(shown(clock), "2027-01-03T08:01:30");

  // The shifts add up, each row starting where the last one ended: 08:01:30 plus two hours is
  // 10:01:30, less three is 07:01:30, and a whole day changes only the date.
  const std::pair<std::int64_t, const char*> shifts[] = {
      {2 * 3600'000, "2027-01-03T10:01:30"},
      {-3 * 3600'000, "2027-01-03T07:01:30"},
      {86'400'000, "2027-01-04T07:01:30"},
  };
  for (const auto& [ms, after] : shifts) {
    clock.shift(ms);
    EXPECT_EQ(shown(clock), after) << ms;
  }
  clock.set(*parseWallTime("2027-01-05T06:30"));
  EXPECT_EQ(shown(clock), "2027-01-05T06:30:00") << "setting forgets the shifts before it";
}

TEST(DeviceClock, TheOffsetIsTheZonesAtTheMomentSummerTimeIncluded) {
  struct Row {
    const char* zone;
    const char* wall;
    int minutes;
  };
  const Row rows[] = {
      {"Asia/Bangkok", "2027-01-03T08:00", 420},      {"Asia/Bangkok", "2027-07-01T08:00", 420},
      {"Asia/Kolkata", "2027-01-03T08:00", 330},      {"Europe/London", "2027-01-03T08:00", 0},
      {"Europe/London", "2027-07-01T08:00", 60},      {"America/New_York", "2027-01-03T08:00", -300},
      {"America/New_York", "2027-07-01T08:00", -240}, {"UTC", "2027-07-01T08:00", 0},
  };
  for (const Row& r : rows) {
    DeviceClock clock(zone(r.zone), [] { return std::int64_t{0}; });
    clock.set(*parseWallTime(r.wall));
    // Minutes count east of UTC as positive: Kolkata's 5 h 30 min is 330, New York's five hours
    // behind is -300.
    EXPECT_EQ(clock.utcOffsetMinutes(), r.minutes) << r.zone << " " << r.wall;
    EXPECT_EQ(shown(clock), std::string(r.wall) + ":00") << r.zone;
  }
}

TEST(DeviceClock, AcrossTheChangeToSummerTimeTheOffsetAndWallTimeFollow) {
  // London's clocks go from 01:00 to 02:00 on the last Sunday of March 2027, the 28th.
  DeviceClock clock(zone("Europe/London"), [] { return std::int64_t{0}; });
  clock.set(*parseWallTime("2027-03-28T00:30"));
  EXPECT_EQ(clock.utcOffsetMinutes(), 0);
  // The shift is elapsed time: 00:30 at offset 0 becomes 01:30 UTC, which reads 02:30 at the new
  // offset of 60.
  clock.shift(3600'000);
  EXPECT_EQ(shown(clock), "2027-03-28T02:30:00") << "an hour later the wall clock has skipped one";
  EXPECT_EQ(clock.utcOffsetMinutes(), 60);

  // Taken with the winter offset of 0, the missing 01:30 is 01:30 UTC, and that moment reads 02:30
  // in summer time.
  clock.set(*parseWallTime("2027-03-28T01:30"));
  EXPECT_EQ(shown(clock), "2027-03-28T02:30:00") << "a wall time the change skips is moved on past the gap";
}

}  // namespace
}  // namespace runtime
