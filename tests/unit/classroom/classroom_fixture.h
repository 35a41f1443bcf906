// The classroom register on the fake platform at scale 1, with scripted mode 7 and 7001 replies.
#pragma once

#include <gtest/gtest.h>

#include "classroom/check_status_popup.h"
#include "classroom/classroom.h"
#include "classroom/classroom_day_list.h"
#include "classroom/classroom_row.h"
#include "classroom/classroom_view.h"
#include "server/caches.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "support/harness.h"
#include "wire/form.h"
#include "wire/split.h"

namespace kelo::test {

// The fake clock's today (2027-01-15 08:00 UTC) and the day before.
inline const std::string kToday = "2027-01-15";
inline const std::string kYesterday = "2027-01-14";

// A day record: day, time, four unread fields, status.
inline std::string dayRecord(const std::string& day, const std::string& time, const std::string& status) {
  return day + "_" + time + "_0_0_0_0_" + status;
}
// A student record: id, number, Thai first name, English first name, Thai last name,
// English last name, day records.
inline std::string studentRecord(const std::string& id, const std::string& number,
                                 const std::vector<std::string>& days) {
  return wire::join({id, number, "มะลิ" + number, "Mali" + number, "แก้วมณี", "Kaewmanee", wire::join(days, "*")}, "]");
}
inline std::string roomRecord(const std::string& key, const std::string& name, int students, bool staff = true) {
  std::string r = key + "|" + name + "|Academic year 2570|" + std::to_string(students);
  if (staff) r += "|10231_Mrs. Wanida Srisuk_Homeroom teacher|10232_Mr. Anan Thongdee_Assistant teacher";
  return r;
}

class ClassroomFixture : public ::testing::Test {
 protected:
  explicit ClassroomFixture(DeviceProfile profile = {}) : h(profile) {
    AppState& a = h.state();
    a.SERVERPATH = "http://school.test/";
    a.W = static_cast<float>(profile.width);
    a.H = static_cast<float>(profile.height);
    a.MUL = 1;
    a.CLICKLIMIT = 20;
    a.TOPH = 390;
    a.GAPTOP = 30;
    a.OFFLINE = 0;
    a.nowM = 7;
    a.tmpnowM = 7;
    h.link().prepareCore();
    // Start-up's month names.
    a.MONTH = {"January", "February", "March",     "April",   "May",      "June",
               "July",    "August",   "September", "October", "November", "December"};
    a.MONTHTH = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",  "เมษายน", "พฤษภาคม",  "มิถุนายน",
                 "กรกฎาคม", "สิงหาคม",  "กันยายน", "ตุลาคม",  "พฤศจิกายน", "ธันวาคม"};
    h.at("firstscreen").visible = false;
    h.kelo->classroom.panel().x = a.W / 2;
    h.at("pop").x = a.W / 2;
    h.at("pop").y = a.H / 2;
    h.fake.http.responder = [this](const HttpRequest& r) -> std::optional<platform::HttpResult> {
      if (r.field("mode") == "7" && answer)
        return platform::HttpResult{200,
                                    wire::encodeForm({{"classroomlist", wire::join(rooms, "¦")},
                                                      {"classroomvar", wire::join(lists, "¦")},
                                                      {"classroomrange", wire::join(ranges, "¦")},
                                                      {"classroompic", wire::join(pictureStamps, "¦")}}),
                                    {}};
      if (r.field("mode") == "7001") return platform::HttpResult{200, "ret=1", {}};
      return std::nullopt;
    };
  }

  // One classroom of `students` (student records).
  void serveOne(const std::vector<std::string>& students) {
    rooms = {roomRecord("P4-1", "Prathom 4/1", static_cast<int>(students.size()))};
    lists = {wire::join(students, "|")};
    ranges = {"2026-11-2|2027-1-15"};
  }
  // Opens the register and lets it come to rest. The cache file counts as written now.
  void open() {
    h.kelo->classroom.CRINI();
    h.deliver();
    const std::string cache = h.caches().cachePath("classroom");
    if (h.fake.files.exists(cache)) h.fake.files.setModifiedMs(cache, h.fake.timers.nowMs());
    h.frames(160);
  }

  Classroom& room() { return h.kelo->classroom; }
  ClassroomView& view() { return room().view(); }
  // The day list; the tests check first that there is one.
  classlistbox& list() { return *view().dayList(); }
  crlistbox& row(size_t i) { return *list().rows().at(i); }
  CheckStatusPopup& popup() { return room().popup(); }
  std::string rowPath(size_t i) const { return "classroom/listplace/list/boxplace/row" + std::to_string(i); }
  size_t requests(int mode) const { return h.fake.http.withMode(mode).size(); }
  size_t posts() const {
    size_t n = 0;
    for (const HttpRequest& r : h.fake.http.requests) n += r.kind == HttpRequest::Kind::Post ? 1 : 0;
    return n;
  }
  // Opens row i's status popup: a tap on its body, then on its first action button.
  void openPopup(size_t i) {
    h.tap(rowPath(i) + "/cdarea");
    h.frames(20);
    h.tap(rowPath(i) + "/addon/slide/aob1");
    h.frames(61);
  }
  void tapPopup(const std::string& name) { h.tap("pop/checkstatus/" + name); }

  Harness h;
  std::vector<std::string> rooms, lists, ranges;
  std::vector<std::string> pictureStamps;  // the classrooms' picture stamps, none by default
  bool answer = true;
};

}  // namespace kelo::test
