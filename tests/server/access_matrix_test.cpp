// Who may do what: every mode and upload, and a registration message, asked by every kind of
// device, each with ids of other people in `val`. A cell is the rows the request reaches or
// "refused"; a refused cell answers the mode's own refusal and leaves the store as it was.
#include <array>
#include <ostream>

#include "crypto.h"
#include "images.h"
#include "link_codes.h"
#include "server_fixture.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school::testing {
namespace {

using wire::split;

// The devices of the columns. Against the ids of P.4/1 the moved card's phone is its assistant
// teacher and DEMO-TEACHER-01 its teacher; against the ids of M.1/2 the moved card's phone is
// its teacher and DEMO-TEACHER-01 the teacher of another class.
constexpr std::array<const char*, 9> kDevices = {
    "NO-SUCH-PHONE",          // unknown uid
    "GUEST-PHONE",            // skipped sign-in: a guest account with no card
    "DEMO-PARENT-01",         // parent of 41001 (P.4/1) and 12002 (M.1/2)
    "DEMO-STUDENT-01",        // student 41002 of P.4/1 with her own card
    "DEMO-TEACHER-01",        // card T10231: teacher of P.4/1
    "MOVED-CARD-PHONE",       // card T10232, linked here: teacher of M.1/2, assistant in P.4/1
    "DEMO-STAFF-01",          // card T10415: the canteen officer, who teaches no class
    "DEMO-PARENT-02-TABLET",  // its account was removed (mode 2003)
    "DEMO-TEACHER-02",        // unlinked its staff card T10232; the account's own staff record stays
};

enum class Endpoint { Core, Upload, Registration };

// What a reply reaches, as short text: the ids, keys or counts it lists.
using Reached = std::string (*)(const wire::Form&);

std::string joined(const std::vector<std::string>& items) { return wire::join(items, " "); }

std::string listedIds(const std::string& list, size_t idField) {
  std::vector<std::string> ids;
  const auto records = split(list, wire::kRecord);
  for (size_t i = 2; i < records.size(); ++i) ids.push_back(split(records[i], wire::kField)[idField]);
  return joined(ids);
}

std::string dashboardIds(const wire::Form& r) {
  const auto values = split(split(split(r["dashvar"], wire::kRecord)[0], wire::kField).back(), wire::kSub);
  std::vector<std::string> ids;
  for (size_t i = 1; i < values.size(); i += 6) ids.push_back(values[i]);
  return joined(ids);
}
std::string cardIds(const wire::Form& r) { return listedIds(r["cardlist"], 1); }
std::string attendanceIds(const wire::Form& r) { return listedIds(split(r["timelist"], wire::kGraph)[0], 1); }
// Each card with its view: "2" student, "3" teacher.
std::string habitCards(const wire::Form& r) {
  std::vector<std::string> cards;
  const auto records = split(split(r["habitlist"], wire::kGraph)[0], wire::kRecord);
  for (size_t i = 2; i < records.size(); ++i) {
    const auto f = split(records[i], wire::kField);
    cards.push_back(f[1] + "/" + f[3]);
  }
  return joined(cards);
}
std::string profileIds(const wire::Form& r) {
  std::vector<std::string> ids;
  for (const auto& card : split(r["profilelist"], wire::kRecord)) ids.push_back(split(card, wire::kField)[0]);
  return joined(ids);
}
std::string classroomKeys(const wire::Form& r) {
  std::vector<std::string> keys;
  for (const auto& room : split(r["classroomlist"], wire::kRecord)) keys.push_back(split(room, wire::kField)[0]);
  return joined(keys);
}
std::string menu(const wire::Form& r) { return r["mlist"]; }
std::string ret(const wire::Form& r) { return r["ret"]; }
std::string habitCount(const wire::Form& r) { return std::to_string(split(r["ret"], wire::kBlock).size()); }
std::string studentIds(const wire::Form& r) {
  std::vector<std::string> ids;
  for (const auto& s : split(r["ret"], wire::kField)) ids.push_back(split(s, wire::kStudent)[0]);
  return joined(ids);
}
std::string scannedId(const wire::Form& r) { return split(r["QR"], wire::kStudent)[0]; }

// Placeholders in `val` that the set-up fills in: a removable record each teacher gave.
constexpr const char* kTranOfTeacher01 = "TRAN-T10231";
constexpr const char* kTranOfTeacher02 = "TRAN-T10232";

constexpr const char* R = "refused";

struct Row {
  const char* name;
  Endpoint endpoint;
  const char* mode;
  const char* val;
  const char* refusal;  // the whole reply body of a refusal
  Reached reached;
  std::array<const char*, kDevices.size()> cells;
};

// The rows, by mode. Columns: unknown, guest, parent, student, T10231, T10232 moved, canteen
// officer, removed account, unlinked staff card. Kept as written: one case a row.
// clang-format off
const Row kRows[] = {
    {"Configuration", Endpoint::Core, "0", "12001", "mlist=-1&apple=0", menu,
     {R, "1¦2¦4¦5¦3", "1¦2¦4¦5¦3", "1¦2¦4¦5¦8", "1¦2¦4¦5¦7", "1¦2¦4¦5¦3", "1¦2¦4¦5¦6", R, "1¦2¦4¦5¦7"}},
    {"Dashboard", Endpoint::Core, "1", "12001", "dash=-1&dashvar=", dashboardIds,
     {R, "", "41001 12002 G70001", "41002", "T10231", "T10232", "T10415", R, ""}},
    {"Cards", Endpoint::Core, "2", "41003", "cardlist=-1&cardvar=", cardIds,
     {R, "", "41001 12002 G70001", "41002", "T10231", "T10232", "T10415", R, ""}},
    {"Attendance", Endpoint::Core, "4", "41003", "timelist=-1&timevar=", attendanceIds,
     {R, "", "41001 12002", "41002", "T10231", "T10232", "T10415", R, ""}},
    {"Habits", Endpoint::Core, "5", "41003", "habitlist=-1&habitvar=", habitCards,
     {R, "", "41001/2 12002/2", "41002/2", "T10231/3", "T10232/3", "", R, ""}},
    {"Classroom", Endpoint::Core, "7", "0¦", "classroomlist=-1&classroomvar=&classroomrange=", classroomKeys,
     {R, R, R, R, "P4-1", "M1-2 P4-1", R, R, R}},
    {"Profile", Endpoint::Core, "100", "41003", "profilevar=-1&profilelist=", profileIds,
     {R, "", "41001 12002 G70001", "41002", "T10231", "T10232", "T10415", R, ""}},
    {"SignInAsAnotherWithAWrongPassword", Endpoint::Core, "1001", "somchai|0123456789abcdef0123456789abcdef",
     "ret=-1&disname=&dismsg=", ret, {R, R, R, R, R, R, R, R, R}},
    {"UnknownLinkingCode", Endpoint::Core, "2000", "0123456789abcdef0123456789abcdef", "QR=-1", scannedId,
     {R, R, R, R, R, R, R, R, R}},
    {"RemoveAnothersCard", Endpoint::Core, "2001", "41003", "ret=-1", ret, {R, R, R, R, R, R, R, R, R}},
    {"RemoveAccount", Endpoint::Core, "2003", "41003", "ret=-1", ret, {R, "1", "1", "1", "1", "1", "1", R, "1"}},
    {"RemoveProfilePicture", Endpoint::Core, "2004", "41003", "ret=-1", ret,
     {R, "1", "1", "1", "1", "1", "1", R, "1"}},
    {"RemoveBackgroundPicture", Endpoint::Core, "2005", "41003", "ret=-1", ret,
     {R, "1", "1", "1", "1", "1", "1", R, "1"}},
    {"MoveAnothersCardWithoutAScan", Endpoint::Core, "2010", "41003", "res=-1", ret, {R, R, R, R, R, R, R, R, R}},
    {"RemoveClassroomPictureOfP41", Endpoint::Core, "2701", "P4-1", "ret=-1", ret,
     {R, R, R, R, "1", "1", R, R, R}},
    {"RemoveClassroomPictureOfM12", Endpoint::Core, "2701", "M1-2", "ret=-1", ret, {R, R, R, R, R, "1", R, R, R}},
    {"SearchHabits", Endpoint::Core, "5001", "|5", "ret=", habitCount, {R, R, R, R, "3", "3", R, R, R}},
    {"SearchStudentsOfBothClasses", Endpoint::Core, "5002", "001", "ret=", studentIds,
     {R, R, R, R, "41001", "41001 12001", R, R, R}},
    {"ScanStudentOfP41", Endpoint::Core, "5003", "41005", "QR=-1", scannedId,
     {R, R, R, R, "41005", "41005", R, R, R}},
    {"ScanStudentOfM12", Endpoint::Core, "5003", "12001", "QR=-1", scannedId, {R, R, R, R, R, "12001", R, R, R}},
    {"GiveToStudentOfP41", Endpoint::Core, "5010", "13|41005|2026-03-10-09-15", "ret=-1", ret,
     {R, R, R, R, "1", "1", R, R, R}},
    {"GiveToStudentOfM12", Endpoint::Core, "5010", "13|12001|2026-03-10-09-15", "ret=-1", ret,
     {R, R, R, R, R, "1", R, R, R}},
    {"GiveToBothClassesAtOnce", Endpoint::Core, "5010", "13|41005|2026-03-10-09-15¦13|12001|2026-03-10-09-15",
     "ret=-1", ret, {R, R, R, R, R, "2", R, R, R}},
    {"GiveInTheTermBefore", Endpoint::Core, "5010", "13|41005|2025-09-01-09-15", "ret=-1", ret,
     {R, R, R, R, "1", "1", R, R, R}},
    {"GiveLaterToday", Endpoint::Core, "5010", "13|41005|2026-03-10-12-00", "ret=-1", ret,
     {R, R, R, R, R, R, R, R, R}},
    {"GiveInTheFuture", Endpoint::Core, "5010", "13|41005|2099-12-31-09-15", "ret=-1", ret,
     {R, R, R, R, R, R, R, R, R}},
    {"GiveLongAgo", Endpoint::Core, "5010", "13|41005|1990-01-01-09-15", "ret=-1", ret, {R, R, R, R, R, R, R, R, R}},
    {"GiveBetweenTerms", Endpoint::Core, "5010", "13|41005|2025-10-20-09-15", "ret=-1", ret,
     {R, R, R, R, R, R, R, R, R}},
    {"GiveBeforeTheFirstTerm", Endpoint::Core, "5010", "13|41005|2025-05-12-09-15", "ret=-1", ret,
     {R, R, R, R, R, R, R, R, R}},
    {"RemoveRecordOfT10231", Endpoint::Core, "5011", kTranOfTeacher01, "ret=-1", ret,
     {R, R, R, R, "1", R, R, R, R}},
    {"RemoveRecordOfT10232", Endpoint::Core, "5011", kTranOfTeacher02, "ret=-1", ret,
     {R, R, R, R, R, "1", R, R, R}},
    {"CheckInStudentOfP41", Endpoint::Core, "7001", "41005|2026-03-10|3", "ret=-1", ret,
     {R, R, R, R, "1", "1", R, R, R}},
    {"CheckInStudentOfM12", Endpoint::Core, "7001", "12001|2026-03-10|3", "ret=-1", ret,
     {R, R, R, R, R, "1", R, R, R}},
    {"CheckInTomorrow", Endpoint::Core, "7001", "41005|2026-03-11|3", "ret=-1", ret, {R, R, R, R, R, R, R, R, R}},
    {"CheckInInTheTermBefore", Endpoint::Core, "7001", "41005|2025-09-01|3", "ret=-1", ret,
     {R, R, R, R, R, R, R, R, R}},
    {"UploadProfilePicture", Endpoint::Upload, "1", "41003", "ret=-1", ret,
     {R, "1", "1", "1", "1", "1", "1", R, "1"}},
    {"UploadBackgroundPicture", Endpoint::Upload, "2", "41003", "ret=-1", ret,
     {R, "1", "1", "1", "1", "1", "1", R, "1"}},
    {"UploadClassroomPictureOfP41", Endpoint::Upload, "72", "P4-1", "ret=-1", ret,
     {R, R, R, R, "1", "1", R, R, R}},
    {"UploadClassroomPictureOfM12", Endpoint::Upload, "72", "M1-2", "ret=-1", ret, {R, R, R, R, R, "1", R, R, R}},
    // The push token message: any device may say where it hears, known or not.
    {"PushToken", Endpoint::Registration, "", "", "ret=-1", ret, {"1", "1", "1", "1", "1", "1", "1", "1", "1"}},
};
// clang-format on

// Names the row in test names and traces.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class AccessMatrixTest : public SchoolServerTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    SchoolServerTest::SetUp();
    tranOf01_ = removableRecord("DEMO-TEACHER-01");
    tranOf02_ = removableRecord("DEMO-TEACHER-02");
    registerSkippedDevice("GUEST-PHONE");
    // DEMO-TEACHER-02 unlinks his staff card and links it again on another phone.
    ASSERT_EQ(core({{"mode", "2001"}, {"uid", "DEMO-TEACHER-02"}, {"val", "T10232"}})["removed"], "T10232");
    registerSkippedDevice("MOVED-CARD-PHONE");
    const std::string code = newLinkToken();
    store_->addLinkCode(linkTokenDigest(code), "T10232", clock_->now(), clock_->now() + 600);
    ASSERT_EQ(core({{"mode", "2000"}, {"uid", "MOVED-CARD-PHONE"}, {"val", code}})["QR"], "T10232|0");
    ASSERT_EQ(core({{"mode", "2003"}, {"uid", "DEMO-PARENT-02-TABLET"}})["ret"], "1");
  }

  // The newest record the teacher gave that the teacher view can remove.
  std::string removableRecord(const std::string& uid) {
    const auto blocks = split(split(core({{"mode", "5"}, {"uid", uid}})["habitvar"], wire::kBlock)[0], wire::kRecord);
    for (const auto& record : split(blocks.back(), wire::kField)) {
      const auto v = split(record, ",");
      if (v.size() >= 8 && v[3] != "0") return v[5];
    }
    ADD_FAILURE() << uid << " gave no removable record";
    return "";
  }

  std::string val(const Row& row) const {
    const std::string v = row.val;
    return v == kTranOfTeacher01 ? tranOf01_ : v == kTranOfTeacher02 ? tranOf02_ : v;
  }

  // The reply body of the row's request from `uid`.
  std::string ask(const Row& row, const std::string& uid) {
    const auto body = [](const httplib::Result& res) { return res ? res->body : std::string("no answer"); };
    switch (row.endpoint) {
      case Endpoint::Core:
        return body(post("/App_Core.php",
                         wire::encodeForm({{"mode", row.mode}, {"uid", uid}, {"lang", "0"}, {"val", val(row)}})));
      case Endpoint::Upload:
        return body(upload(row.mode, uid, encodePng(Canvas(40, 30, Rgba{10, 20, 30, 255})), val(row)));
      case Endpoint::Registration:
        return body(post("/APP_Reg.php",
                         wire::encodeForm({{"UID", uid}, {"notitoken", "push-token-of-" + uid}, {"notitype", "2"}})));
    }
    return "no answer";
  }

  std::string tranOf01_, tranOf02_;
};

TEST_P(AccessMatrixTest, EachKindOfDeviceReachesWhatItsRowSays) {
  const Row& row = GetParam();
  for (size_t i = 0; i < kDevices.size(); ++i) {
    SCOPED_TRACE(kDevices[i]);
    const std::string expected = row.cells[i];
    const std::string before = dump();
    const std::string body = ask(row, kDevices[i]);
    if (expected == R) {
      EXPECT_EQ(body, row.refusal);
      EXPECT_TRUE(dump() == before) << "a refused request changed the store";
    } else {
      EXPECT_NE(body, row.refusal);
      EXPECT_EQ(row.reached(wire::decodeForm(body).value_or(wire::Form{})), expected) << body.substr(0, 300);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AccessMatrixTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.mode[0] ? "Mode" : "") + info.param.mode + "_" +
                                  info.param.name;
                         });

}  // namespace
}  // namespace school::testing
