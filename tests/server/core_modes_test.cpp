// Every App_Core.php mode over real HTTP, checked against the reply layouts the client parses.
#include <algorithm>
#include <regex>
#include <set>

#include "demo_seed.h"

#include "server_fixture.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school::testing {
namespace {

using wire::split;

// Posts one numbered mode after another to the fixture's server through `core` and takes the reply
// fields apart with nested separators, down to single values. Sizes are mostly asserted before an
// index is used, since a short reply would otherwise be read past its end. Tests that change
// something read the habit view (mode 5) or the class register (mode 7), send the edit, and read
// the same view again, so the effect is checked as a client would see it. The demo accounts stand
// for the roles, and the edits are dated around 2026-03-10, the school's today in these tests.
class CoreModesTest : public SchoolServerTest {};

TEST_F(CoreModesTest, ConfigurationAnswersAccountsAndNewDevices) {
  const auto parent = core({{"mode", "0"}, {"uid", "DEMO-PARENT-02"}, {"lang", "0"}});
  EXPECT_EQ(parent["mlist"], "1¦2¦4¦5¦3");
  EXPECT_EQ(parent["usern"], "somchai");
  EXPECT_EQ(parent["displayname"], "Somchai Thongdee");
  EXPECT_EQ(parent["md5pwd"], "");
  // Only the presence of these fields is checked, so their values are left open.
  for (const char* name : {"fbid", "displaymsg", "email", "token", "pfing", "pfer", "lineuid", "pf", "pb", "apple"}) {
    EXPECT_TRUE(parent.has(name)) << name;
  }
  EXPECT_EQ(core({{"mode", "0"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}})["mlist"], "1¦2¦4¦5¦7");
  EXPECT_EQ(core({{"mode", "0"}, {"uid", "DEMO-PARENT-03"}, {"lang", "0"}})["fbid"], "100000000000003");
  EXPECT_EQ(core({{"mode", "0"}, {"uid", "SOME-NEW-DEVICE"}, {"lang", "0"}})["mlist"], "-1");
  // The alternative sign-in panel: offered to the one device the school lists, to no other.
  EXPECT_EQ(parent["apple"], "0");
  EXPECT_EQ(core({{"mode", "0"}, {"uid", "SOME-NEW-DEVICE"}, {"lang", "0"}})["apple"], "0");
  const auto listed = core({{"mode", "0"}, {"uid", "DEMO-APPLE-NEW"}, {"lang", "0"}});
  EXPECT_EQ(listed["mlist"], "-1");
  EXPECT_EQ(listed["apple"], "1");
}

TEST_F(CoreModesTest, DashboardHasWideTileWithSixValuesPerCard) {
  const auto r = core({{"mode", "1"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
  const auto codes = split(r["dash"], wire::kRecord);
  const auto records = split(r["dashvar"], wire::kRecord);
  // The two lists run in parallel: record i is the content of the tile with code i.
  ASSERT_EQ(codes.size(), records.size());
  ASSERT_EQ(codes[0], "1001");
  const auto wide = split(records[0], wire::kField);
  // Four texts come first, and the fifth field holds the values of all the cards in one run.
  ASSERT_EQ(wide.size(), 5u);
  const auto values = split(wide[4], wire::kSub);
  // Six values per card, so card k starts at 6k: index 7 is the second card's number (6 + 1),
  // index 13 the third's (12 + 1) and index 14 the third's type.
  ASSERT_EQ(values.size(), 18u);  // three cards
  EXPECT_EQ(values[1], "41001");
  EXPECT_EQ(values[2], "2");
  EXPECT_EQ(values[7], "12002");
  EXPECT_EQ(values[13], "G70001");
  EXPECT_EQ(values[14], "5");
  // Small tiles carry a line of their own, not their title again.
  EXPECT_EQ(records[1], "3 linked cards");
  for (size_t i = 2; i < codes.size(); ++i) EXPECT_NE(records[i], "") << codes[i];
  const auto thai = core({{"mode", "1"}, {"uid", "DEMO-PARENT-01"}, {"lang", "1"}});
  EXPECT_EQ(split(thai["dashvar"], wire::kRecord)[1], "บัตรที่เชื่อมต่อ 3 ใบ");
}

// The whole dashboard reply, byte for byte as the devices have it: student, guardian and
// staff cards, in both languages.
TEST_F(CoreModesTest, DashboardReplyIsExactlyTheDevicesLayout) {
  struct Case {
    const char *uid, *lang, *dash, *dashvar;
  };
  // The value after the card number is the card's type: 2 for a student, 3 for staff, 5 for a
  // guardian. The last two values swap places by type: students and guardians have the school
  // first, staff have their post first and the school last.
  const Case cases[] = {
      {"DEMO-PARENT-01", "0", "1001¦1¦3¦4¦2",
       "My cards|My cards|3 linked cards|Tap a card to flip it|"
       "Balance 236.5 THB¯41001¯2¯Miss Mali Kaewmanee¯Ban Suan Wittaya School¯P.4/1-1¯"
       "Balance 129.5 THB¯12002¯2¯Master Thanawat Promma¯Ban Suan Wittaya School¯M.1/2-2¯"
       "Balance 0 THB¯G70001¯5¯Mrs. Somsri Jaidee¯Ban Suan Wittaya School¯Guardian"
       "¦3 linked cards¦Arrival times and absences¦Points for good deeds¦Canteen spending and top-ups"},
      {"DEMO-PARENT-01", "1", "1001¦1¦3¦4¦2",
       "บัตรของฉัน|บัตรของฉัน|บัตรที่เชื่อมต่อ 3 ใบ|แตะบัตรเพื่อพลิกดูด้านหลัง|"
       "ยอดคงเหลือ 236.5 บาท¯41001¯2¯ด.ญ. มะลิ แก้วมณี¯โรงเรียนบ้านสวนวิทยา¯P.4/1-1¯"
       "ยอดคงเหลือ 129.5 บาท¯12002¯2¯ด.ช. ธนวัฒน์ พรหมมา¯โรงเรียนบ้านสวนวิทยา¯M.1/2-2¯"
       "ยอดคงเหลือ 0 บาท¯G70001¯5¯นาง สมศรี ใจดี¯โรงเรียนบ้านสวนวิทยา¯Guardian"
       "¦บัตรที่เชื่อมต่อ 3 ใบ¦เวลามาถึงและการขาดเรียน¦คะแนนจากการทำความดี¦ยอดใช้จ่ายและการเติมเงิน"},
      {"DEMO-TEACHER-01", "0", "1001¦1¦3¦4¦6",
       "My cards|My cards|1 linked cards|Tap a card to flip it|"
       "Balance 726 THB¯T10231¯3¯Mrs. Wanida Srisuk¯Teacher P.4/1¯Ban Suan Wittaya School"
       "¦1 linked cards¦Arrival times and absences¦Points for good deeds¦Check in your class"},
      {"DEMO-TEACHER-01", "1", "1001¦1¦3¦4¦6",
       "บัตรของฉัน|บัตรของฉัน|บัตรที่เชื่อมต่อ 1 ใบ|แตะบัตรเพื่อพลิกดูด้านหลัง|"
       "ยอดคงเหลือ 726 บาท¯T10231¯3¯นาง วนิดา ศรีสุข¯ครูประจำชั้น ป.4/1¯Ban Suan Wittaya School"
       "¦บัตรที่เชื่อมต่อ 1 ใบ¦เวลามาถึงและการขาดเรียน¦คะแนนจากการทำความดี¦เช็กชื่อนักเรียนในชั้น"},
  };
  for (const Case& c : cases) {
    // Posted directly rather than through `core`, so that the raw body is compared before any
    // parsing; field order and escaping count too.
    const auto res = post("/App_Core.php", wire::encodeForm({{"mode", "1"}, {"uid", c.uid}, {"lang", c.lang}}));
    ASSERT_TRUE(res) << c.uid;
    EXPECT_EQ(res->body, wire::encodeForm({{"dash", c.dash}, {"dashvar", c.dashvar}})) << c.uid << " " << c.lang;
  }
}

TEST_F(CoreModesTest, CardScreenListsRecordsAndPagesPerCard) {
  const auto r = core({{"mode", "2"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
  const auto list = split(r["cardlist"], wire::kRecord);
  // Two leading parts, the selected index and a text, come before the entries, so three cards make
  // five records and the first card is `list[2]`.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0], "0");
  const auto record = split(list[2], wire::kField);
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(split(record[0], wire::kSub).size(), 3u);
  EXPECT_EQ(record[1], "41001");
  EXPECT_EQ(record[3], "2");
  // One block per card, each holding that card's pages.
  const auto blocks = split(r["cardvar"], wire::kBlock);
  ASSERT_EQ(blocks.size(), 3u);
  for (const auto& block : blocks) {
    for (const auto& page : split(block, wire::kRecord)) {
      const auto parts = split(page, wire::kField);
      EXPECT_EQ(split(parts[0], ",").size(), 6u) << parts[0];
      for (size_t i = 1; i < parts.size(); ++i) {
        const auto item = split(parts[i], ",");
        ASSERT_GE(item.size(), 5u);
        // A day has five values of its own and then four for each item line: 5, 9 or 13 values are
        // right, 11 would be a broken line.
        EXPECT_EQ((item.size() - 5) % 4, 0u) << parts[i];
        EXPECT_LE(std::stod(item[4]), 0.0);
      }
    }
  }
  // The student's card has canteen days with item lines; the user card none.
  EXPECT_NE(blocks[0].find(','), std::string::npos);
  // Makes sure that at least one day was there for the loop above to check.
  EXPECT_GT(split(split(blocks[0], wire::kRecord).back(), wire::kField).size(), 1u);
}

TEST_F(CoreModesTest, AttendanceHasThirteenFieldsTermsAndTodaysGraph) {
  const auto r = core({{"mode", "4"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
  // The list of children comes before the graph separator, one graph per child after it.
  const auto parts = split(r["timelist"], wire::kGraph);
  ASSERT_EQ(parts.size(), 2u);
  const auto list = split(parts[0], wire::kRecord);
  const auto graphs = split(parts[1], wire::kRecord);
  ASSERT_EQ(list.size(), 4u);  // two children; the user card has no attendance
  ASSERT_EQ(graphs.size(), 2u);
  const auto entry = split(list[2], wire::kField);
  ASSERT_EQ(entry.size(), 13u);
  EXPECT_EQ(entry[1], "41001");
  EXPECT_TRUE(std::regex_match(entry[4].substr(0, 8), std::regex(R"(\d\d:\d\d:\d\d)"))) << entry[4];
  // A real time is needed here; "--:--" stands in this field when there is no arrival today.
  EXPECT_TRUE(std::regex_match(entry[8], std::regex(R"(\d\d:\d\d)"))) << entry[8];
  EXPECT_GE(std::stoi(entry[9]), 1);
  // A graph is a run of points, each a time and a count closed by two bars, such as
  // "07:40|3||07:45|8||"; at least one point is required.
  EXPECT_TRUE(std::regex_match(graphs[0], std::regex(R"((\d\d:\d\d\|\d+\|\|)+)")));
  const auto blocks = split(r["timevar"], wire::kBlock);
  ASSERT_EQ(blocks.size(), 2u);
  const auto terms = split(blocks[0], wire::kRecord);
  ASSERT_EQ(terms.size(), 2u);
  std::set<std::string> categories;
  for (const auto& term : terms) {
    // The term's first field is a head of three values, which is why the records start at index 1.
    const auto recs = split(term, wire::kField);
    EXPECT_EQ(split(recs[0], ",").size(), 3u);
    for (size_t i = 1; i < recs.size(); ++i) {
      const auto v = split(recs[i], ",");
      ASSERT_EQ(v.size(), 7u);
      categories.insert(v[6]);
    }
  }
  // The categories are gathered over both terms, so each of the four may come from either one.
  EXPECT_TRUE(categories.count("0") && categories.count("1") && categories.count("3") && categories.count("4"));
}

TEST_F(CoreModesTest, SeedLeavesAFilledSchoolAlone) {
  const std::string before = dump();
  // The fixture's school is already filled, so seeding must report that it did nothing; the dump
  // also catches rows written in spite of that answer.
  EXPECT_FALSE(seedDemoSchool(*store_, *clock_, dataDir_));
  EXPECT_EQ(dump(), before);
}

TEST_F(CoreModesTest, TodayKeepsItsArrivalsAsTheDaysGoBy) {
  for (int days : {1, 40, 400}) {
    // The steps add up: the three rounds look at day 1, day 41 and day 441 after the start. Each
    // time the first child must have a graph and an arrival for the day that has become today.
    clock_->advance(days * 86400);
    const auto r = core({{"mode", "4"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
    const auto parts = split(r["timelist"], wire::kGraph);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(split(parts[1], wire::kRecord)[0].empty()) << days;
    EXPECT_NE(split(split(parts[0], wire::kRecord)[2], wire::kField)[8], "--:--") << days;
  }
}

TEST_F(CoreModesTest, HabitsGiveStudentAndTeacherViews) {
  const auto student = core({{"mode", "5"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
  const auto parts = split(student["habitlist"], wire::kGraph);
  ASSERT_EQ(parts.size(), 2u);
  const auto list = split(parts[0], wire::kRecord);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(split(list[2], wire::kField).size(), 4u);
  // The last field is the card type, 2 for a student.
  EXPECT_EQ(split(list[2], wire::kField)[3], "2");
  const auto sections = split(student["habitvar"], wire::kBlock);
  ASSERT_EQ(sections.size(), 2u);
  const auto semesters = split(sections[0], wire::kRecord);
  ASSERT_EQ(semesters.size(), 2u);
  // A first value of -1 in a term's head marks the teacher view, so a student's head must have
  // something else there.
  EXPECT_NE(split(split(semesters[1], wire::kField)[0], ",")[0], "-1");
  const auto records = split(semesters[1], wire::kField);
  // Of a record's eight values the tests below rely on these: index 2 the category, 3 the habit
  // id, 5 the transaction id, 6 the student and 7 a text in the language asked for.
  for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(split(records[i], ",").size(), 8u) << records[i];
  const auto teacher = core({{"mode", "5"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}});
  const auto block = split(split(teacher["habitvar"], wire::kBlock)[0], wire::kRecord).back();
  EXPECT_EQ(split(split(block, wire::kField)[0], ",")[0], "-1");
}

TEST_F(CoreModesTest, ClassroomRegisterHasStudentRecordsAndRange) {
  const auto r = core({{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", "0¦"}});
  const auto room = split(split(r["classroomlist"], wire::kRecord)[0], wire::kField);
  ASSERT_EQ(room.size(), 6u);
  EXPECT_EQ(room[0], "P4-1");
  EXPECT_EQ(room[3], "30");
  // The homeroom teacher is named by number without the card's letter: card T10231 appears as
  // 10231.
  EXPECT_EQ(split(room[4], "_")[0], "10231");
  const auto students = split(split(r["classroomvar"], wire::kRecord)[0], wire::kField);
  ASSERT_EQ(students.size(), 30u);
  const auto s = split(students[0], wire::kStudent);
  ASSERT_EQ(s.size(), 7u);
  std::set<std::string> statuses;
  for (const auto& st : students) {
    // The student's seventh part is the history: days joined by "*", each of seven parts joined by
    // "_", with the date first, the time second and the status last.
    for (const auto& day : split(split(st, wire::kStudent)[6], "*")) {
      const auto f = split(day, "_");
      ASSERT_EQ(f.size(), 7u);
      statuses.insert(f[6]);
    }
  }
  // The demo class must show seven different statuses among its days, so each one can be seen in
  // the register.
  EXPECT_EQ(statuses.size(), 7u);
  // Month and day may have a single digit: the range is written without leading zeros, unlike the
  // dates in the history.
  EXPECT_TRUE(std::regex_match(split(r["classroomrange"], wire::kField)[0], std::regex(R"(\d{4}-\d{1,2}-\d{1,2})")));
  EXPECT_EQ(core({{"mode", "7"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}})["classroomlist"], "-1");
  // A teacher who also assists elsewhere sees the own homeroom first (the register shows index 0).
  const auto both =
      split(core({{"mode", "7"}, {"uid", "DEMO-TEACHER-02"}, {"val", "0¦"}})["classroomlist"], wire::kRecord);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(split(both[0], wire::kField)[0], "M1-2");
}

TEST_F(CoreModesTest, ProfileAndSearchesAndScannedStudent) {
  const auto p = core({{"mode", "100"}, {"uid", "DEMO-PARENT-02"}, {"lang", "0"}});
  EXPECT_EQ(split(p["profilevar"], wire::kRecord)[0], "somchai");
  // `val` is a search text and a category with a bar between them; "|5" leaves the text blank and
  // asks for the whole of category 5, "Late|" below does the reverse.
  const auto habits = core({{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", "|5"}});
  const auto choices = split(habits["ret"], wire::kBlock);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(split(choices[0], wire::kRecord).size(), 5u);
  EXPECT_EQ(split(choices[0], wire::kRecord)[1], "5");
  const auto late = core({{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", "Late|"}});
  EXPECT_EQ(split(split(late["ret"], wire::kBlock)[0], wire::kRecord)[4], "-2");
  const auto students = core({{"mode", "5002"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", "4100"}});
  const auto rows = split(students["ret"], wire::kField);
  // "4100" matches the student numbers 41001 to 41009, nine rows; 41010 already begins with 4101.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(split(rows[0], wire::kStudent).size(), 8u);
  EXPECT_EQ(split(rows[0], wire::kStudent)[6], "ป.4");
  EXPECT_EQ(core({{"mode", "5002"}, {"uid", "DEMO-TEACHER-01"}, {"val", "nobody-like-this"}})["ret"], "");
  EXPECT_EQ(split(core({{"mode", "5003"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41007"}})["QR"], wire::kStudent)[0],
            "41007");
  // The scan looks up students, so a staff card that exists is answered like no student at all.
  EXPECT_EQ(core({{"mode", "5003"}, {"uid", "DEMO-TEACHER-01"}, {"val", "T10231"}})["QR"], "-1");
}

TEST_F(CoreModesTest, SearchesThatFindNothingOrAreRefusedAnswerNoRows) {
  registerSkippedDevice("SKIPPED-DEVICE");
  // The first five differ in who asks: parents, a device without an account role, an unknown one
  // and a malformed uid. The next three have a teacher sending a bad category or an overlong text,
  // and the last two are proper searches without a match.
  const std::vector<wire::Fields> cases = {
      {{"mode", "5001"}, {"uid", "DEMO-PARENT-01"}, {"val", "|"}},
      {{"mode", "5002"}, {"uid", "DEMO-PARENT-01"}, {"val", "Ma"}},
      {{"mode", "5001"}, {"uid", "SKIPPED-DEVICE"}, {"val", "|"}},
      {{"mode", "5002"}, {"uid", "UNKNOWN-DEVICE"}, {"val", "Ma"}},
      {{"mode", "5001"}, {"uid", "not a token"}, {"val", "|"}},
      {{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "x|9"}},
      {{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"val", std::string(101, 'a') + "|"}},
      {{"mode", "5002"}, {"uid", "DEMO-TEACHER-01"}, {"val", std::string(101, 'a')}},
      {{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "no habit like this|"}},
      {{"mode", "5002"}, {"uid", "DEMO-TEACHER-01"}, {"val", "nobody-like-this"}},
  };
  for (const wire::Fields& f : cases) {
    const auto reply = core(f);
    // Checked apart from the value, so that a missing field cannot pass for a blank one.
    EXPECT_TRUE(reply.has("ret")) << wire::encodeForm(f);
    EXPECT_EQ(reply["ret"], "") << wire::encodeForm(f);
  }
}

TEST_F(CoreModesTest, ScreensOfADeviceWithoutCardsSelectNoEntry) {
  registerSkippedDevice("SKIPPED-DEVICE");
  struct Case {
    const char* mode;
    const char* list;
    const char* detail;
    bool graph;
  };
  for (const Case& c : {Case{"2", "cardlist", "cardvar", false}, Case{"4", "timelist", "timevar", true},
                        Case{"5", "habitlist", "habitvar", true}}) {
    const auto reply = core({{"mode", c.mode}, {"uid", "SKIPPED-DEVICE"}, {"lang", "0"}});
    const auto parts = split(reply[c.list], wire::kGraph);
    // Modes 4 and 5 keep the graph separator even with nothing to draw, so they still split in
    // two; mode 2 has no graph part.
    ASSERT_EQ(parts.size(), c.graph ? 2u : 1u) << c.mode;
    if (c.graph) {
      EXPECT_EQ(parts[1], "") << c.mode;
    }
    const auto list = split(parts[0], wire::kRecord);
    // Without cards just the two leading parts remain: -1 for no selection and a text that must
    // not be blank.
    ASSERT_EQ(list.size(), 2u) << c.mode;
    EXPECT_EQ(list[0], "-1") << c.mode;
    EXPECT_FALSE(list[1].empty()) << c.mode;
    EXPECT_TRUE(reply.has(c.detail)) << c.mode;
    EXPECT_EQ(reply[c.detail], "") << c.mode;
    // A device with cards selects its first one.
    const auto withCards = core({{"mode", c.mode}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
    EXPECT_EQ(split(withCards[c.list], wire::kRecord)[0], "0") << c.mode;
  }
}

TEST_F(CoreModesTest, GivingAndRemovingHabitsShowsInTheTeacherView) {
  const auto countRecords = [&] {
    const auto r = core({{"mode", "5"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}});
    // Counts the records of the last term in the first block, the one that today's records join;
    // the 1 taken off is the term's head.
    return split(split(split(r["habitvar"], wire::kBlock)[0], wire::kRecord).back(), wire::kField).size() - 1;
  };
  const size_t before = countRecords();
  // Each entry is habit id, student and minute, and `ret` is the number of records stored.
  const auto given = core({{"mode", "5010"},
                           {"uid", "DEMO-TEACHER-01"},
                           {"lang", "0"},
                           {"val", "13|41005|2026-03-10-09-15¦1|41006|2026-03-10-09-20"}});
  EXPECT_EQ(given["ret"], "2");
  EXPECT_EQ(countRecords(), before + 2);
  // The newest record given by this teacher can be removed by its transaction id.
  const auto r = core({{"mode", "5"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}});
  const auto recs = split(split(split(r["habitvar"], wire::kBlock)[0], wire::kRecord).back(), wire::kField);
  std::string tran;
  for (size_t i = 1; i < recs.size(); ++i) {
    const auto v = split(recs[i], ",");
    // The student and habit id pick out the second record given above; its transaction id is what
    // mode 5011 takes.
    if (v[6] == "41006" && v[3] == "1") tran = v[5];
  }
  ASSERT_FALSE(tran.empty());
  // The other teacher has to try first: once the record is gone, a refusal would prove nothing
  // about who may remove it.
  EXPECT_EQ(core({{"mode", "5011"}, {"uid", "DEMO-TEACHER-02"}, {"val", tran}})["ret"], "-1");
  EXPECT_EQ(core({{"mode", "5011"}, {"uid", "DEMO-TEACHER-01"}, {"val", tran}})["ret"], "1");
  EXPECT_EQ(countRecords(), before + 1);
}

TEST_F(CoreModesTest, HabitRecordsCoverEveryCategoryInBothLanguagesAndOnlyTheirGiverRemovesThem) {
  // Flattens the terms of the first block into one list of records, leaving out each term's head.
  const auto records = [&](const std::string& uid, const std::string& lang) {
    std::vector<std::vector<std::string>> out;
    const auto r = core({{"mode", "5"}, {"uid", uid}, {"lang", lang}});
    for (const auto& block : split(split(r["habitvar"], wire::kBlock)[0], wire::kRecord)) {
      const auto groups = split(block, wire::kField);
      for (size_t i = 1; i < groups.size(); ++i) out.push_back(split(groups[i], ","));
    }
    return out;
  };
  const auto given = records("DEMO-TEACHER-01", "0");
  std::set<std::string> categories;
  for (const auto& f : given) categories.insert(f[2]);
  EXPECT_EQ(categories, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  const auto thai = records("DEMO-TEACHER-01", "1");
  // Both languages must list the same number of records, so that the first of each can be compared
  // as the same record in two languages.
  ASSERT_EQ(thai.size(), given.size());
  EXPECT_NE(thai[0][7], given[0][7]);
  // Thai letters in UTF-8 consist of bytes with the top bit set, which ASCII text does not have.
  EXPECT_TRUE(std::any_of(thai[0][7].begin(), thai[0][7].end(), [](char ch) { return ch & 0x80; }));

  const std::string tran = given[0][5];
  const auto listed = [&] {
    const auto now = records("DEMO-TEACHER-01", "0");
    return std::any_of(now.begin(), now.end(), [&](const auto& f) { return f[5] == tran; });
  };
  for (const char* other : {"DEMO-PARENT-01", "DEMO-TEACHER-02", "DEMO-STAFF-01"}) {
    EXPECT_EQ(core({{"mode", "5011"}, {"uid", other}, {"val", tran}})["ret"], "-1") << other;
  }
  // A "-1" alone would not show that the record survived the three attempts, so the list is read
  // again.
  EXPECT_TRUE(listed());
  // The gate's own records (habit id 0) show in the student view and nobody removes them.
  for (const auto& f : records("DEMO-PARENT-01", "0")) {
    if (f[3] != "0") continue;
    EXPECT_EQ(core({{"mode", "5011"}, {"uid", "DEMO-TEACHER-01"}, {"val", f[5]}})["ret"], "-1");
  }
  EXPECT_EQ(core({{"mode", "5011"}, {"uid", "DEMO-TEACHER-01"}, {"val", tran}})["ret"], "1");
  EXPECT_FALSE(listed());
}

TEST_F(CoreModesTest, CheckInStatusIsSetAndClearedForOwnStudentsOnly) {
  const auto statusOf = [&](const std::string& id, const std::string& day) {
    const auto r = core({{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}, {"val", "0¦"}});
    for (const auto& st : split(split(r["classroomvar"], wire::kRecord)[0], wire::kField)) {
      const auto f = split(st, wire::kStudent);
      if (f[0] != id) continue;
      for (const auto& d : split(f[6], "*")) {
        if (split(d, "_")[0] == day) return split(d, "_")[6];
      }
    }
    // "none" means that the student has no record on that day, which differs from any status the
    // register can show.
    return std::string("none");
  };
  EXPECT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41004|2026-03-10|5"}})["ret"], "1");
  EXPECT_EQ(statusOf("41004", "2026-03-10"), "5");
  // Status -1 removes the day's record altogether, as the next check shows, instead of storing a
  // status.
  EXPECT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41004|2026-03-10|-1"}})["ret"], "1");
  EXPECT_EQ(statusOf("41004", "2026-03-10"), "none");
  EXPECT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-TEACHER-02"}, {"val", "12004|2026-03-10|7"}})["ret"], "-1");
  EXPECT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-PARENT-01"}, {"val", "41004|2026-03-10|1"}})["ret"], "-1");
}

TEST_F(CoreModesTest, AStatusEditKeepsTheRecordedCheckInTime) {
  // Returns the day's whole record so that time and status can be compared together; an empty
  // vector means there is none.
  const auto recordOf = [&](const std::string& id, const std::string& day) {
    const auto r = core({{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}, {"val", "0¦"}});
    for (const auto& st : split(split(r["classroomvar"], wire::kRecord)[0], wire::kField)) {
      const auto f = split(st, wire::kStudent);
      if (f[0] != id) continue;
      for (const auto& d : split(f[6], "*")) {
        if (split(d, "_")[0] == day) return split(d, "_");
      }
    }
    return std::vector<std::string>{};
  };
  // Today's arrival, recorded by the gate before the school's clock reached the test.
  const auto arrived = recordOf("41004", "2026-03-10");
  ASSERT_EQ(arrived.size(), 7u);
  const std::string time = arrived[1];
  const std::string was = arrived[6];
  // The same status again, another one, and back: the arrival time never moves.
  for (const std::string& status : {was, std::string(was == "4" ? "5" : "4"), was}) {
    EXPECT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41004|2026-03-10|" + status}})["ret"], "1");
    const auto now = recordOf("41004", "2026-03-10");
    ASSERT_EQ(now.size(), 7u) << status;
    EXPECT_EQ(now[6], status);
    EXPECT_EQ(now[1], time) << status;
  }
}

TEST_F(CoreModesTest, CheckInTimesFitTheirStatusAndTodayIsInTheHistory) {
  const auto r = core({{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}, {"val", "0¦"}});
  const auto range = split(split(r["classroomrange"], wire::kRecord)[0], wire::kField);
  size_t today = 0;
  for (const auto& st : split(split(r["classroomvar"], wire::kRecord)[0], wire::kField)) {
    for (const auto& day : split(split(st, wire::kStudent)[6], "*")) {
      const auto f = split(day, "_");
      const std::string& time = f[1];
      // Times are zero-padded HH:MM, so comparing them as text orders them as times. Status 0 must
      // lie before 08:00 and status 1 after it; 08:00 itself fits neither, and other statuses are
      // not checked.
      if (f[6] == "0") {
        EXPECT_LT(time, "08:00") << day;
      } else if (f[6] == "1") {
        EXPECT_GT(time, "08:00") << day;
      }
      // The history has "2026-03-10" where the range has "2026-3-10"; passing each part through a
      // number drops the leading zeros so that the two can be compared.
      const auto d = split(f[0], "-");
      if (std::to_string(std::stoi(d[0])) + "-" + std::to_string(std::stoi(d[1])) + "-" +
              std::to_string(std::stoi(d[2])) ==
          range[1])
        ++today;
    }
  }
  EXPECT_EQ(today, 30u);  // every student has a record today
}

TEST_F(CoreModesTest, CheckInStatusOnlyForDaysOfTheRegisterAndARefusalChangesNothing) {
  const auto register7 = [&] {
    return core({{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}, {"val", "0¦"}})["classroomvar"];
  };
  const std::string before = register7();
  // Besides the two days outside the register, these try a blank status, a -2 (-1 is the value
  // that clears), a missing date and a student of another class.
  const char* refused[] = {"41004|2026-03-11|2",  // tomorrow
                           "41004|2025-06-02|2",  // before the term of the register
                           "41004|2026-03-10|",  "41004|2026-03-10|-2", "41004||1", "12004|2026-03-10|1"};
  for (const char* val : refused) {
    EXPECT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", val}})["ret"], "-1") << val;
  }
  // One comparison after the whole loop covers all the refusals, as any change they made would
  // still show in the register.
  EXPECT_EQ(register7(), before);
  // The first day of the history (the range's first day) is taken.
  const auto range =
      split(core({{"mode", "7"}, {"uid", "DEMO-TEACHER-01"}, {"val", "0¦"}})["classroomrange"], wire::kField)[0];
  const auto parts = split(range, "-");
  // Puts the leading zeros back that the range leaves out, as the other requests write their
  // dates: "2025-5-6" would become "2025-05-06".
  const std::string first =
      parts[0] + "-" + (parts[1].size() < 2 ? "0" : "") + parts[1] + "-" + (parts[2].size() < 2 ? "0" : "") + parts[2];
  EXPECT_EQ(core({{"mode", "7001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41004|" + first + "|6"}})["ret"], "1");
}

}  // namespace
}  // namespace school::testing
