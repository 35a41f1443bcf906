// The attendance screen on the fake platform at scale 1, with a scripted mode 4 reply.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attendance/attendance.h"
#include "attendance/attendance_boxes.h"
#include "attendance/attendance_graph.h"
#include "attendance/attendance_terms.h"
#include "attendance/attendance_view.h"
#include "server/caches.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/form.h"
#include "wire/split.h"

namespace kelo::test {

// An attendance entry of 13 fields; `own` and `rank` are today's own time and rank.
inline std::string timeEntry(const std::string& name, const std::string& id, const std::string& type,
                             const std::string& own = "06:12", const std::string& rank = "2",
                             const std::string& late = "0") {
  return wire::join({name + "¯Kelo School¯P.4/1", id, "1234.5", type, "05:38:10 Lalita", "Arrived today: 40",
                     "On time: 36", "Late: 4", own, rank, "Present this term: 20", "Absent this term: 1", late},
                    "|");
}

// A term block: "days,term,year" and records "date,time,0,0,0,flag,category".
inline std::string termBlock(const std::string& header, const std::vector<std::string>& records) {
  std::vector<std::string> parts = {header};
  parts.insert(parts.end(), records.begin(), records.end());
  return wire::join(parts, "|");
}

inline std::string rec(const std::string& date, const std::string& time, int flag, int category) {
  return date + "," + time + ",0,0,0," + std::to_string(flag) + "," + std::to_string(category);
}

// An iPad-sized device at scale 1, where the type scale keeps the box lines at 49 units.
inline DeviceProfile attendanceDevice() {
  DeviceProfile p;
  p.width = 1536;
  p.height = 2048;
  p.dpi = 264;
  return p;
}

class AttendanceFixture : public ::testing::Test {
 protected:
  AttendanceFixture() : h(attendanceDevice()) {
    restOnMainScreens(*h.app, 1536, 2048, 4);
    h.fake.http.responder = [this](const HttpRequest& r) -> std::optional<platform::HttpResult> {
      if (r.field("mode") != "4" || !answer) return std::nullopt;
      return platform::HttpResult{200, wire::encodeForm({{"timelist", timelist()}, {"timevar", timevar()}}), {}};
    };
  }

  std::string timelist() const {
    std::vector<std::string> list = {first, "Updated 24 Dec 10:14"};
    list.insert(list.end(), entries.begin(), entries.end());
    return wire::join(list, "¦") + "»" + wire::join(graphs, "¦");
  }
  std::string timevar() const {
    std::vector<std::string> blocks;
    for (const auto& card : terms) blocks.push_back(wire::join(card, "¦"));
    return wire::join(blocks, "█");
  }

  // Opens the screen and lets it come to rest; the cache file counts as written now.
  void open() {
    h.kelo->attendance.TIMEINI();
    h.deliver();
    const std::string cache = h.caches().cachePath("time");
    if (h.fake.files.exists(cache)) h.fake.files.setModifiedMs(cache, h.fake.timers.nowMs());
    h.frames(61);
  }

  Attendance& screen() { return h.kelo->attendance; }
  AttendanceView& view() {
    EXPECT_NE(screen().view(), nullptr);
    return *screen().view();
  }
  std::vector<timeheader*> boxes() { return view().boxes(); }
  termbar& page(int i) { return static_cast<termbar&>(*view().termstrip.children()[static_cast<size_t>(i)]); }
  // Taps at the centre of `node`'s own shapes.
  void tapNode(const ui::Node& node) { h.tap(node); }

  Harness h;
  std::string first = "0";
  std::vector<std::string> entries;
  std::vector<std::string> graphs;
  std::vector<std::vector<std::string>> terms;  // per card, its term blocks
  bool answer = true;
};

}  // namespace kelo::test
