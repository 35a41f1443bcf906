// The demo school.
#include "demo_seed.h"

#include <random>
#include <set>
#include <string>
#include <vector>

#include "calendar.h"
#include "crypto.h"
#include "dates.h"
#include "demo_pictures.h"
#include "link_codes.h"
#include "picture_store.h"
#include "role_menus.h"
#include "school_service.h"
#include "wire/social_accounts.h"

namespace school {
namespace {

// Builds a complete demo school in memory and hands it to an empty store in a single import.
// Seeder fills one SchoolData step by step, and later steps read what earlier ones left there:
// terms decide the school days, students and cards drive the attendance, spending and habit
// records. Portraits, icons, backgrounds and link-code pictures go straight to the data directory
// while the data is being built. Random choices come from generators with fixed seeds, and dates
// are placed relative to the clock's current day, so the history ends today. A separate function
// turns the stored social identities into text lines for sign-in tests.
struct Name {
  const char* th;
  const char* en;
};

// classrooms() picks from this table and from kGirls with a literal % 20, so both must keep at
// least 20 entries; an entry beyond the twentieth would not be picked until that number changes
// too.
const Name kBoys[] = {{"สมชาย", "Somchai"},     {"กฤษดา", "Kritsada"}, {"ธนากร", "Thanakorn"}, {"ภูมิ", "Phum"},
                      {"ณัฐวุฒิ", "Nattawut"},     {"ปกรณ์", "Pakorn"},    {"วีรภัทร", "Weerapat"},  {"ศุภชัย", "Supachai"},
                      {"อนุชา", "Anucha"},       {"ชยพล", "Chayaphon"}, {"ธีรเดช", "Theeradet"}, {"พีรพล", "Peerapon"},
                      {"กิตติพัฒน์", "Kittipat"},   {"จิรายุ", "Jirayu"},    {"ภาคิน", "Pakin"},      {"ธนวัฒน์", "Thanawat"},
                      {"รัชชานนท์", "Ratchanon"}, {"สิรวิชญ์", "Sirawit"},  {"ปัณณวิชญ์", "Pannawit"}, {"ก้องภพ", "Kongphop"}};
const Name kGirls[] = {
    {"มะลิ", "Mali"},        {"ณิชา", "Nicha"},          {"พิมพ์ชนก", "Pimchanok"}, {"กัญญารัตน์", "Kanyarat"},
    {"ศิริพร", "Siriporn"},   {"ปภาวรินทร์", "Papawarin"}, {"ธิดารัตน์", "Thidarat"},  {"อรอุมา", "Ornuma"},
    {"ชนิดา", "Chanida"},    {"สุพิชฌาย์", "Supitcha"},    {"วรรณิดา", "Wannida"},   {"ณัฐธิดา", "Natthida"},
    {"ภัทรสุดา", "Phatsuda"}, {"กมลชนก", "Kamonchanok"}, {"พิชญา", "Pitchaya"},    {"เบญญาภา", "Benyapa"},
    {"ปวีณา", "Paweena"},    {"จันทร์เพ็ญ", "Chanpen"},    {"อารีรัตน์", "Areerat"},   {"ลลิตา", "Lalita"}};
// Nicknames, as Thai children are called at school.
const Name kNicknames[] = {{"พลอย", "Ploy"},     {"ต้น", "Ton"}, {"มิ้นท์", "Mint"}, {"บอส", "Boss"}, {"แพรว", "Praew"},
                           {"เก่ง", "Keng"},      {"น้ำ", "Nam"}, {"ภูมิ", "Poom"},  {"ฝน", "Fon"},   {"เจ", "Jay"},
                           {"ใบเตย", "Baitoey"}, {"ปั้น", "Pun"}, {"ขวัญ", "Kwan"}, {"โอ๊ต", "Oat"}};

// Indexed with a literal % 30 in classrooms(). The step of 7 used there shares no factor with 30,
// so a class of 30 gets 30 different surnames; another table length needs a new look at both
// numbers.
const Name kSurnames[] = {
    {"ใจดี", "Jaidee"},         {"ศรีสุข", "Srisuk"},       {"ทองดี", "Thongdee"},      {"แก้วมณี", "Kaewmanee"},
    {"รัตนพงษ์", "Rattanapong"}, {"สุขสวัสดิ์", "Suksawat"},   {"บุญมา", "Boonma"},        {"แสงทอง", "Saengthong"},
    {"วงศ์ใหญ่", "Wongyai"},     {"จันทร์หอม", "Chanhom"},   {"พรหมมา", "Promma"},      {"ศรีวงศ์", "Sriwong"},
    {"ชัยมงคล", "Chaimongkol"}, {"มีสุข", "Meesuk"},        {"ทองคำ", "Thongkham"},    {"เพชรรัตน์", "Petcharat"},
    {"สายบุญ", "Saiboon"},      {"อินทร์แก้ว", "Inkaew"},    {"นาคสวัสดิ์", "Naksawat"},   {"กาญจนา", "Kanjana"},
    {"ปัญญาดี", "Panyadee"},     {"เจริญสุข", "Charoensuk"}, {"สมบูรณ์", "Somboon"},      {"ธนสาร", "Thanasan"},
    {"วิเศษศรี", "Wisetsri"},    {"บุญเรือง", "Boonruang"},  {"คงเจริญ", "Kongcharoen"}, {"ศักดิ์ดี", "Sakdee"},
    {"พูลสวัสดิ์", "Poonsawat"},   {"แซ่ตั้ง", "Saetang"}};

const char* const kSchoolEn = "Ban Suan Wittaya School";
const char* const kSchoolTh = "โรงเรียนบ้านสวนวิทยา";

// One canteen item. It has no id of its own: catalogue() numbers the rows from 1 in table order.
struct ItemSeed {
  const char* en;
  const char* th;
  double price;
};
// The order is part of the data. Row 7 (Milk) becomes item 7 and gets icon PC7, and
// canteenMonths() lists ids 7 to 12 as snacks, so a row inserted higher up would shift what user
// cards buy. Append new items at the end.
const ItemSeed kItems[] = {
    {"Fried rice", "ข้าวผัด", 35}, {"Chicken rice", "ข้าวมันไก่", 40}, {"Noodle soup", "ก๋วยเตี๋ยว", 35},
    {"Pad Thai", "ผัดไทย", 40},   {"Papaya salad", "ส้มตำ", 30},    {"Mango sticky rice", "ข้าวเหนียวมะม่วง", 25},
    {"Milk", "นมจืด", 12},        {"Orange juice", "น้ำส้ม", 15},    {"Drinking water", "น้ำดื่ม", 7},
    {"Banana", "กล้วยหอม", 10},   {"Toast", "ขนมปังปิ้ง", 15},        {"Thai iced tea", "ชาเย็น", 20}};

// One kind of habit. Points are negative for bad habits and 0 for good ones; habitsOf() relies on
// the sign and stores the deduction as a positive number.
struct HabitSeed {
  int category;
  const char* code;
  const char* en;
  const char* th;
  int points;
};
// Categories 1 to 4 hold the bad habits and 5 to 8 the good ones, matching the eight icons and
// banners made by drawCatalogue(). Type ids follow the row order, so B101 becomes type 1 and G501
// type 13.
const HabitSeed kHabits[] = {{1, "B101", "Late for class", "เข้าเรียนสาย", -2},
                             {1, "B102", "Late for morning assembly", "มาเข้าแถวสาย", -2},
                             {1, "B103", "Skipped a class", "หนีเรียน", -10},
                             {2, "B201", "Incorrect uniform", "แต่งกายผิดระเบียบ", -3},
                             {2, "B202", "Hair against the rules", "ทรงผมผิดระเบียบ", -3},
                             {2, "B203", "No name badge", "ไม่ติดป้ายชื่อ", -1},
                             {3, "B301", "Disturbing the class", "ส่งเสียงรบกวนในห้องเรียน", -3},
                             {3, "B302", "Rude language", "ใช้วาจาไม่สุภาพ", -5},
                             {3, "B303", "Fighting", "ทะเลาะวิวาท", -20},
                             {4, "B401", "Homework not handed in", "ไม่ส่งการบ้าน", -2},
                             {4, "B402", "Forgot school books", "ลืมนำหนังสือเรียนมา", -1},
                             {4, "B403", "Littering", "ทิ้งขยะไม่เป็นที่", -2},
                             {5, "G501", "Helped a classmate", "ช่วยเหลือเพื่อน", 0},
                             {5, "G502", "Helped the teacher", "ช่วยงานครู", 0},
                             {5, "G503", "Volunteered for cleaning", "อาสาทำความสะอาด", 0},
                             {6, "G601", "Joined a school activity", "เข้าร่วมกิจกรรมโรงเรียน", 0},
                             {6, "G602", "Represented the school", "เป็นตัวแทนโรงเรียน", 0},
                             {6, "G603", "Led the morning assembly", "นำกิจกรรมหน้าเสาธง", 0},
                             {7, "G701", "Excellent homework", "ส่งการบ้านดีเยี่ยม", 0},
                             {7, "G702", "Top score in a test", "ทำคะแนนสอบสูงสุด", 0},
                             {7, "G703", "Read ten library books", "อ่านหนังสือห้องสมุดครบ 10 เล่ม", 0},
                             {8, "G801", "Returned a lost wallet", "เก็บกระเป๋าเงินได้แล้วนำคืน", 0},
                             {8, "G802", "Told the truth", "พูดความจริง", 0},
                             {8, "G803", "Returned found property", "นำของหายส่งคืนเจ้าของ", 0}};

// The staff: id, titles, names, positions.
struct StaffSeed {
  Staff staff;
  // Used just for choosing the portrait; it is not copied into the Staff record.
  bool girl;
};

std::string staffFullEn(const Staff& s) { return s.titleEn + " " + s.firstEn + " " + s.lastEn; }
std::string staffFullTh(const Staff& s) { return s.titleTh + " " + s.firstTh + " " + s.lastTh; }

// Holds the half-built school and the state the steps share: the generator, today's day number and
// the set of holidays. Meant for one build() call, since that call moves the data out. A new
// random draw in an early step shifts the values that later steps get from rng_.
class Seeder {
 public:
  // The constant seed repeats the same draws on each run with the same standard library; the
  // engine's sequence is fixed by the C++ standard, but the distributions' results are not. Today
  // is read once here, so a build that crosses midnight still uses one date throughout.
  Seeder(const Clock& clock, const std::filesystem::path& dataDir)
      : clock_(clock),
        pictures_(dataDir),
        dataDir_(dataDir),
        rng_(20240516),
        today_(SchoolCalendar(clock, 0, false).civilToday()) {}

  // The order matters. holidays() needs the terms, people() looks up student names made by
  // classrooms(), records() needs the cards, the habit types and the school days, and
  // canteenMonths() removes some purchases that records() added, so it has to run after it.
  SchoolData build() {
    d_.meta.emplace_back(kCalendarAnchorKey, std::to_string(today_));
    d_.meta.emplace_back(kSchoolNameEnKey, kSchoolEn);
    d_.meta.emplace_back(kSchoolNameThKey, kSchoolTh);
    // The value is the uid of a device created in people(); the two texts must stay equal for that
    // device to be the one offered the panel.
    d_.meta.emplace_back(kAlternativePanelKey, "DEMO-APPLE-NEW");
    terms();
    holidays();
    staff();
    classrooms();
    catalogue();
    d_.menus = standardRoleMenus();
    people();
    records();
    canteenMonths();
    drawCatalogue();
    // d_ is a member, so returning it without std::move would copy the whole school.
    return std::move(d_);
  }

 private:
  // Both ends are included, and lo must not exceed hi. Callers with computed ranges, such as
  // habitsOf(), have to guarantee that.
  int random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  // A weekday of a term that is no holiday.
  bool schoolDay(int day) const {
    // Depends on holidayDays_ and d_.terms, so it gives useful answers only after terms() and
    // holidays() have run.
    if (isWeekend(day) || holidayDays_.count(day)) return false;
    for (const Term& t : d_.terms) {
      if (day >= t.firstDay && day <= t.lastDay) return true;
    }
    return false;
  }

  // Makes six candidate terms from three calendar years, drops those that have not begun, and
  // keeps the last two. On 15 January 2025 the candidates start in 2023, 2024 and 2025; both 2025
  // terms go, and the two of 2024 remain.
  void terms() {
    // The school year begins in May: a first term from mid-May to mid-October, a second from
    // November to the end of March. The two terms that began last, up to today.
    const auto monday = [](int day) {
      while (weekday(day) != 1) ++day;
      return day;
    };
    // Moves back to the last Friday on or before the day: 10 October 2024 is a Thursday and gives
    // 4 October.
    const auto friday = [](int day) {
      while (weekday(day) != 5) --day;
      return day;
    };
    std::vector<Term> terms;
    const int year = civilFromDays(today_).year;
    for (int y = year - 2; y <= year; ++y) {
      // Adding 543 turns the year into the Thai Buddhist year, so 2024 becomes 2567.
      terms.push_back(Term{1, y + 543, monday(daysFromCivil({y, 5, 16})), friday(daysFromCivil({y, 10, 10}))});
      // The second term ends in the next calendar year but carries the year in which it began, so
      // both terms of a school year show the same number.
      terms.push_back(Term{2, y + 543, monday(daysFromCivil({y, 11, 1})), friday(daysFromCivil({y + 1, 3, 31}))});
    }
    std::erase_if(terms, [this](const Term& t) { return t.firstDay > today_; });
    // The terms were added in date order, so the last two are the latest. At least four are left
    // at this point, because both terms of the two earlier years have begun by 1 January of the
    // current one. The pair is not necessarily first term then second: in June it is last year's
    // second term and this year's first.
    d_.terms.assign(terms.end() - 2, terms.end());
  }

  // The public holidays that fall on the same date every year, on the days of the terms.
  void holidays() {
    struct Fixed {
      int month, day;
      const char* en;
      const char* th;
    };
    static constexpr Fixed kFixed[] = {{1, 1, "New Year's Day", "วันขึ้นปีใหม่"},
                                       {4, 6, "Chakri Day", "วันจักรี"},
                                       {5, 1, "Labour Day", "วันแรงงานแห่งชาติ"},
                                       {6, 3, "The Queen's Birthday", "วันเฉลิมพระชนมพรรษาสมเด็จพระราชินี"},
                                       {7, 28, "The King's Birthday", "วันเฉลิมพระชนมพรรษาพระบาทสมเด็จพระเจ้าอยู่หัว"},
                                       {8, 12, "Mother's Day", "วันแม่แห่งชาติ"},
                                       {10, 13, "King Bhumibol Memorial Day", "วันนวมินทรมหาราช"},
                                       {10, 23, "Chulalongkorn Day", "วันปิยมหาราช"},
                                       {12, 5, "Father's Day", "วันพ่อแห่งชาติ"},
                                       {12, 10, "Constitution Day", "วันรัฐธรรมนูญ"},
                                       {12, 31, "New Year's Eve", "วันสิ้นปี"}};
    // Walks day by day from the start of the older term to the end of the newer one, so the break
    // between them and days still ahead of today are covered as well. Holidays on a weekend are
    // listed too; schoolDay() rejects those days in any case.
    for (int day = d_.terms.front().firstDay; day <= d_.terms.back().lastDay; ++day) {
      const CivilDate date = civilFromDays(day);
      for (const Fixed& f : kFixed) {
        if (f.month == date.month && f.day == date.day) {
          d_.holidays.push_back(Holiday{day, f.en, f.th});
          holidayDays_.insert(day);
        }
      }
    }
  }

  // Creates the four staff members, each with a card whose id is "T" plus the staff id, such as
  // T10231, and a portrait. people() links three of these cards to devices by that text, and
  // habitsOf() names staff ids as givers, so the ids must stay in step.
  void staff() {
    staff_ = {
        {{"10231", "Mrs.", "Wanida", "Srisuk", "นาง", "วนิดา", "ศรีสุข", "Teacher P.4/1", "ครูประจำชั้น ป.4/1"}, true},
        {{"10232", "Mr.", "Anan", "Thongdee", "นาย", "อนันต์", "ทองดี", "Teacher M.1/2", "ครูประจำชั้น ม.1/2"}, false},
        {{"10415", "Ms.", "Pranee", "Kaewmanee", "นางสาว", "ปราณี", "แก้วมณี", "Canteen and finance officer",
          "เจ้าหน้าที่การเงินและโรงอาหาร"},
         true},
        {{"10001", "Dr.", "Somsak", "Rattanapong", "ดร.", "สมศักดิ์", "รัตนพงษ์", "School director", "ผู้อำนวยการโรงเรียน"},
         false}};
    // Raised by 7 before each portrait, which gives the seeds 10, 17, 24 and 31 and so a different
    // look per person.
    uint32_t look = 3;
    for (const StaffSeed& s : staff_) {
      d_.staff.push_back(s.staff);
      Card card;
      card.id = "T" + s.staff.id;
      card.type = 3;
      card.nameEn = staffFullEn(s.staff);
      card.nameTh = staffFullTh(s.staff);
      card.value2En = s.staff.positionEn;
      card.value2Th = s.staff.positionTh;
      card.value3 = kSchoolEn;
      card.balance = random(150, 900);
      card.staffId = s.staff.id;
      d_.cards.push_back(card);
      pictures_.write("emPic/" + s.staff.id + ".jpg", drawPortrait(318, 457, PortraitLook{look += 7, s.girl, true}));
    }
  }

  // Creates two rooms of 30 students with a card and a portrait each. The first digit of a student
  // id tells the room (41001 to 41030 in P4-1, 12001 to 12030 in M1-2), and habitsOf() depends on
  // that digit.
  void classrooms() {
    d_.classrooms.push_back(Classroom{1, "P4-1", "Prathom 4/1", "ประถมศึกษาปีที่ 4/1", "ป", 4, 1, "10231", "10232", 0});
    d_.classrooms.push_back(Classroom{2, "M1-2", "Mathayom 1/2", "มัธยมศึกษาปีที่ 1/2", "ม", 1, 2, "10232", "", 0});
    const int64_t now = clock_.now();
    pictures_.write(PictureStore::classroomPath("P4-1"), drawBackground(1019, 541, 0));
    // Set only for the first room, the one whose background picture was just written; the second
    // room keeps 0.
    d_.classrooms[0].picTime = now;
    // Counts on across both rooms, from 0 to 59, while n starts again at 1. Names and portraits
    // are derived from it, so the second room does not repeat the first one student by student.
    int used = 0;
    for (const Classroom& room : d_.classrooms) {
      for (int n = 1; n <= 30; ++n, ++used) {
        Student s;
        s.id = std::to_string(room.id == 1 ? 41000 + n : 12000 + n);
        s.number = n;
        // Girls and boys alternate, so used / 2 counts within one sex. Student 41003 has used = 2:
        // a girl with first name 1 (Nicha) and surname (2 * 7 + 3) % 30 = 17 (Inkaew).
        const bool girl = (used % 2) == 0;
        // The 30 girls share 20 names, so names come round again after 40 students. The surname
        // has then moved on by 40 * 7 % 30 = 10 places, which keeps full names distinct.
        const Name first = girl ? kGirls[(used / 2) % 20] : kBoys[(used / 2) % 20];
        const Name last = kSurnames[(used * 7 + 3) % 30];
        s.firstEn = first.en;
        s.firstTh = first.th;
        s.lastEn = last.en;
        s.lastTh = last.th;
        const Name nick = kNicknames[used % (sizeof kNicknames / sizeof kNicknames[0])];
        s.nickEn = nick.en;
        s.nickTh = nick.th;
        s.titleEn = girl ? "Miss" : "Master";
        s.titleTh = girl ? "ด.ญ." : "ด.ช.";
        s.level = room.level;
        s.grade = room.grade;
        s.room = room.room;
        s.classroomId = room.id;
        d_.students.push_back(s);
        Card card;
        card.id = s.id;
        card.type = 2;
        card.nameEn = s.titleEn + " " + s.firstEn + " " + s.lastEn;
        card.nameTh = s.titleTh + " " + s.firstTh + " " + s.lastTh;
        card.value2En = kSchoolEn;
        card.value2Th = kSchoolTh;
        // Gives the class and number as one short text, for example "P.4/1-3" for number 3 of the
        // first room.
        card.value3 = std::string(room.level == "ป" ? "P." : "M.") + std::to_string(room.grade) + "/" +
                      std::to_string(room.room) + "-" + std::to_string(s.number);
        // The balance is drawn on its own and is not worked out from the top-ups and purchases
        // made later, so the records do not add up to it. Half of the cards, on average, end in
        // .50.
        card.balance = random(40, 480) + (random(0, 1) ? 0.5 : 0);
        card.studentId = s.id;
        d_.cards.push_back(card);
        pictures_.write("stdPic/" + s.id + ".jpg",
                        drawPortrait(240, 320, PortraitLook{static_cast<uint32_t>(used * 37 + 11), girl, false}));
      }
    }
  }

  // Numbers items and habits from 1 in table order, and an item's icon id equals its id.
  // spendingDay() draws item numbers directly from that range, so the numbering must stay without
  // gaps.
  void catalogue() {
    int id = 0;
    for (const ItemSeed& i : kItems) {
      ++id;
      d_.items.push_back(ItemType{id, id, i.en, i.th, i.price});
    }
    id = 0;
    for (const HabitSeed& h : kHabits)
      d_.habitTypes.push_back(HabitType{++id, h.category, h.code, h.en, h.th, h.points});
  }

  // Creates a guardian's card. It sets neither studentId nor staffId, and that is how records()
  // knows to skip it and canteenMonths() to give it only occasional snacks. The card is stored
  // here already; the returned value is an extra copy.
  Card userCard(const std::string& id, int type, const std::string& en, const std::string& th) {
    Card card;
    card.id = id;
    card.type = type;
    card.nameEn = en;
    card.nameTh = th;
    card.value2En = kSchoolEn;
    card.value2Th = kSchoolTh;
    card.value3 = "Guardian";
    card.balance = 0;
    d_.cards.push_back(card);
    pictures_.write(
        "userPic/" + id + ".jpg",
        drawPortrait(240, 345, PortraitLook{static_cast<uint32_t>(id.size() * 13 + type), type == 6, true}));
    return card;
  }

  // Adds a device, its optional pictures and its line in the listing. The role and description go
  // into the listing alone, which is why values such as "new" and "empty" can appear here without
  // being the role of an account. Account id 0 stands for no account.
  void device(const std::string& uid, int64_t accountId, const std::string& role, const std::string& description,
              bool profilePicture, bool background) {
    Device dev{uid, accountId, 0, 0, ""};
    const int64_t now = clock_.now();
    if (profilePicture) {
      pictures_.write(
          PictureStore::profilePath(uid),
          drawPortrait(400, 400, PortraitLook{static_cast<uint32_t>(accountId * 5), accountId % 2 == 1, true}));
      // The picture times stay 0 unless the picture was written, so a device record claims a
      // picture only when the file has been made.
      dev.pfTime = now;
    }
    if (background) {
      pictures_.write(PictureStore::backgroundPath(uid), drawBackground(1019, 541, static_cast<uint32_t>(accountId)));
      dev.pbTime = now;
    }
    d_.devices.push_back(
        {dev, DeviceFacts{"1.0.0", "Demo phone", "Demo", "Demo", "phone", "KELO-1", "kelo", "TH", "th", ""}});
    d_.listing.push_back("device " + uid + " " + role + " " + description);
  }

  // Adds an account with made-up follower counts. These two draws come from rng_ before records()
  // runs, so adding an account changes the attendance and spending that follow. Only accounts with
  // a password get an "account" line in the listing; the LINE, Facebook and guest ones do not.
  void account(int64_t id, const std::string& kind, const std::string& role, const std::string& username,
               const std::string& password, const std::string& display, const std::string& message,
               const std::string& staffId, const std::string& description) {
    Account a;
    a.id = id;
    a.kind = kind;
    a.role = role;
    a.username = username;
    a.displayName = display;
    a.displayMsg = message;
    // Splits at the first space. A name without one, like that of the student account, becomes the
    // first name as a whole and leaves the last name empty.
    const size_t space = display.find(' ');
    a.firstName = display.substr(0, space);
    a.lastName = space == std::string::npos ? "" : display.substr(space + 1);
    a.following = random(12, 480);
    a.followers = random(30, 1500);
    a.staffId = staffId;
    if (!username.empty()) a.email = username + "@bansuan.school.example";
    d_.accounts.push_back({a, password});
    if (!password.empty())
      d_.listing.push_back("account " + username + " " + password + " " + role + " " + description);
  }

  // A link joins a card to an account and to one particular device. The card must be one that was
  // created in an earlier step or by userCard(); nothing is checked here.
  void link(const std::string& card, int64_t accountId, const std::string& uid) {
    d_.links.push_back({card, accountId, uid});
  }

  // Returns the id itself when no student has it, so a mistyped id shows up in the descriptions
  // and not as an error.
  std::string firstName(const std::string& studentId) const {
    for (const Student& s : d_.students) {
      if (s.id == studentId) return s.firstEn;
    }
    return studentId;
  }

  // Creates the sign-in cases a tester needs: LINE, Facebook, password and guest accounts,
  // identities without an account, a device without an account and an account without cards.
  // Account ids are written out by hand and repeated in the device, link and social entries, so a
  // changed id has to be changed in all of them.
  void people() {
    // Parents.
    account(1, "line", "parent", "", "", "Somsri Jaidee", firstName("41001") + " and " + firstName("12002") + "'s mum",
            "", "");
    // Her LINE identity: a verified LINE sign-in on a new device opens her account again.
    d_.accounts.back().account.lineUid = "U0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    // accounts.back() is the account just added, so these lines must directly follow their
    // account() call.
    d_.accounts.back().account.lineDisplay = "Somsri Jaidee";
    // The identity's external id must equal the lineUid set above, and the last field is the
    // account it belongs to; 0 there means that no account exists yet.
    d_.socials.push_back(
        SocialIdentity{"line", "U0f1e2d3c4b5a69788796a5b4c3d2e1f0", "DEMO-LINE-TOKEN-0001", "Somsri Jaidee", "", 1});
    d_.listing.push_back(
        "social line U0f1e2d3c4b5a69788796a5b4c3d2e1f0 DEMO-LINE-TOKEN-0001 parent Somsri Jaidee, account of "
        "DEMO-PARENT-01");
    userCard("G70001", 5, "Mrs. Somsri Jaidee", "นาง สมศรี ใจดี");
    device("DEMO-PARENT-01", 1, "parent",
           "Somsri Jaidee: parent with two children's cards (41001 " + firstName("41001") + ", 12002 " +
               firstName("12002") + ") and her user card G70001",
           true, true);
    link("41001", 1, "DEMO-PARENT-01");
    link("12002", 1, "DEMO-PARENT-01");
    link("G70001", 1, "DEMO-PARENT-01");

    account(2, "password", "parent", "somchai", "kelo-demo-1", "Somchai Thongdee", firstName("41003") + "'s dad", "",
            "Somchai Thongdee: parent signed in by password (card 41003 " + firstName("41003") + ")");
    userCard("G70002", 5, "Mr. Somchai Thongdee", "นาย สมชาย ทองดี");
    device("DEMO-PARENT-02", 2, "parent", "Somchai Thongdee: signed in by password as somchai (cards 41003, G70002)",
           false, false);
    link("41003", 2, "DEMO-PARENT-02");
    link("G70002", 2, "DEMO-PARENT-02");
    // His tablet shares the account, and with it the profile and background pictures.
    device("DEMO-PARENT-02-TABLET", 2, "parent",
           "Somchai Thongdee's tablet: a second device of the account somchai (its cards, its pictures)", false, false);

    account(3, "facebook", "parent", "", "", "Napat Wongyai", firstName("12005") + "'s mum", "", "");
    // The id and token are repeated in the social identity and in the listing below; the three
    // places have to agree.
    d_.accounts.back().account.fbid = "100000000000003";
    d_.accounts.back().account.fbToken = "DEMO-FB-TOKEN-0003";
    d_.accounts.back().account.email = "napat.wongyai@example.com";
    d_.socials.push_back(SocialIdentity{"facebook", "100000000000003", "DEMO-FB-TOKEN-0003", "Napat Wongyai",
                                        "napat.wongyai@example.com", 3});
    // A Facebook identity with no account yet: its first sign-in creates one.
    d_.socials.push_back(SocialIdentity{"facebook", "100000000000004", "DEMO-FB-TOKEN-0004", "Kanya Meesuk",
                                        "kanya.meesuk@example.com", 0});
    userCard("G70003", 6, "Mrs. Napat Wongyai", "นาง นภัส วงศ์ใหญ่");
    device("DEMO-PARENT-03", 3, "parent",
           "Napat Wongyai: linked by the demo Facebook account 100000000000003 (cards 12005, G70003)", true, false);
    link("12005", 3, "DEMO-PARENT-03");
    link("G70003", 3, "DEMO-PARENT-03");
    d_.listing.push_back(
        "social facebook 100000000000003 DEMO-FB-TOKEN-0003 parent Napat Wongyai, account of DEMO-PARENT-03");
    d_.listing.push_back(
        "social facebook 100000000000004 DEMO-FB-TOKEN-0004 parent Kanya Meesuk, no account until her first sign-in");
    // A LINE identity with no account yet: its first verified sign-in creates one, and a
    // later verified sign-in on another device opens that account again.
    d_.socials.push_back(
        SocialIdentity{"line", "U6b1f0c2d3e4a5b6c7d8e9f0a1b2c3d4e", "DEMO-LINE-TOKEN-0006", "Pim Saelim", "", 0});
    d_.listing.push_back(
        "social line U6b1f0c2d3e4a5b6c7d8e9f0a1b2c3d4e DEMO-LINE-TOKEN-0006 parent Pim Saelim, no account until her "
        "first sign-in");

    // Staff.
    account(4, "password", "teacher", "wanida", "kelo-teacher-1", "Wanida Srisuk", "Homeroom teacher P.4/1", "10231",
            "Wanida Srisuk: teacher of P.4/1 (classroom register, habit teacher view)");
    device("DEMO-TEACHER-01", 4, "teacher", "Wanida Srisuk: teacher of P.4/1, card T10231", true, true);
    link("T10231", 4, "DEMO-TEACHER-01");
    account(5, "password", "teacher", "anan", "kelo-teacher-2", "Anan Thongdee", "Homeroom teacher M.1/2", "10232",
            "Anan Thongdee: teacher of M.1/2 and assistant in P.4/1");
    device("DEMO-TEACHER-02", 5, "teacher", "Anan Thongdee: teacher of M.1/2, card T10232", false, false);
    link("T10232", 5, "DEMO-TEACHER-02");
    account(6, "password", "staff", "pranee", "kelo-staff-1", "Pranee Kaewmanee", "Canteen and finance", "10415",
            "Pranee Kaewmanee: canteen and finance officer");
    device("DEMO-STAFF-01", 6, "staff", "Pranee Kaewmanee: canteen and finance officer, card T10415", false, false);
    link("T10415", 6, "DEMO-STAFF-01");

    // A device without account that the school offers the alternative sign-in panel.
    device("DEMO-APPLE-NEW", 0, "new", "a device without account, offered the alternative sign-in panel", false, false);
    // A student with her own device.
    account(7, "guest", "student", "", "", firstName("41002"), "P.4/1 No.2", "", "");
    device("DEMO-STUDENT-01", 7, "student", firstName("41002") + ": student of P.4/1 with her own card 41002", false,
           false);
    link("41002", 7, "DEMO-STUDENT-01");
    // A parent who skipped sign-in and has linked no card yet: the screens' empty states.
    account(8, "guest", "parent", "", "", "Kanda Rakthai", "", "", "");
    device("DEMO-PARENT-EMPTY", 8, "empty", "Kanda Rakthai: a parent who skipped sign-in and has no card linked yet",
           false, false);

    // Linking codes for the scanner: a free card, one already on another device, one of the parent.
    code("41020", 30 * 86400, "card 41020 not linked yet: links on the first scan, then reports 0");
    code("41002", 30 * 86400, "card 41002 is the main card of DEMO-STUDENT-01: another device gets -3");
    code("12010", 30 * 86400, "card 12010 not linked yet");
    // A negative validity puts the end time 60 seconds before the creation time, so the code has
    // expired from the start.
    code("12011", -60, "card 12011, an expired code: -2");
  }

  // Makes one link code. The stored entry holds a digest of the token, while the full text with
  // its prefix goes only into the QR picture and the listing. That text therefore cannot be read
  // back from the stored entry later. validFor is added to the clock's time and is given in
  // seconds: 30 * 86400 is 30 days.
  void code(const std::string& card, int64_t validFor, const std::string& description) {
    const std::string token = newLinkToken();
    const std::string text = std::string(kLinkCodePrefix) + token;
    d_.codes.push_back({linkTokenDigest(token), card, clock_.now(), clock_.now() + validFor});
    const auto path = writeCodePicture(dataDir_, text);
    d_.listing.push_back("code " + text + " " + card + " " + description + " (QR " + path.string() + ")");
  }

  // Fills the two terms with attendance, recent spending and habits for student and staff cards,
  // then adds classroom check-ins for the students. The classroom status is drawn separately from
  // the gate attendance, so the two need not agree for the same day.
  void records() {
    // Must match kRecordsBack in canteenMonths(), which fills the days before this one; if the two
    // differed, some days would have no spending or a double share.
    const int spendingFrom = today_ - 80;
    // The older term has ended before the newer one starts, so only the newer one has to be cut
    // off at today.
    const std::vector<std::pair<int, int>> ranges = {{d_.terms[0].firstDay, d_.terms[0].lastDay},
                                                     {d_.terms[1].firstDay, std::min(d_.terms[1].lastDay, today_)}};
    for (const Card& card : d_.cards) {
      if (card.studentId.empty() && card.staffId.empty()) continue;
      const bool student = !card.studentId.empty();
      // Lives outside the loop over the terms and is passed on by reference, so the rhythm of
      // top-ups carries on from one term to the next. The random offset keeps the cards from all
      // being topped up on the same day.
      int nextTopUp = spendingFrom + random(0, 6);
      for (const auto& [from, to] : ranges) {
        for (int day = from; day <= to; ++day) {
          if (!schoolDay(day)) continue;
          attendanceDay(card.id, day, student);
          if (day >= spendingFrom) spendingDay(card.id, day, nextTopUp);
        }
      }
      if (student) habitsOf(card.studentId);
    }
    for (const Student& s : d_.students) {
      // Runs up to today even if the term is over; schoolDay() drops the days after its end.
      for (int day = d_.terms[1].firstDay; day <= today_; ++day) {
        if (!schoolDay(day)) continue;
        const int r = random(0, 99);
        // Out of 100 draws, 84 give status 0, then 6, 3, 2, 2, 2 and 1 give statuses 1 to 6. For
        // example, 89 gives 1, 95 gives 4 and 99 gives 6.
        const int status = r < 84 ? 0 : r < 90 ? 1 : r < 93 ? 2 : r < 95 ? 3 : r < 97 ? 4 : r < 99 ? 5 : 6;
        const int drawn = random(0, 3000);
        d_.classroomDays.push_back(ClassroomDay{s.id, day, clockText(checkInSecond(status, drawn), false), status});
      }
    }
  }

  // The time of a day's check-in record by its status, from a number drawn in 0..3000: present
  // 07:05-07:58, late 08:01-08:40, any other status when the teacher marked it, 08:15-09:30.
  static int checkInSecond(int status, int drawn) {
    // Scales the drawn number onto the time span, multiplying before dividing because integer
    // division first would give 0 for nearly all draws. Status 0 with 1500 gives 25500 + 3180 *
    // 1500 / 3000 = 27090, which is 07:31:30.
    const auto within = [drawn](int from, int to) { return from + (to - from) * drawn / 3000; };
    if (status == 0) return within(7 * 3600 + 5 * 60, 7 * 3600 + 58 * 60);
    if (status == 1) return within(8 * 3600 + 60, 8 * 3600 + 40 * 60);
    return within(8 * 3600 + 15 * 60, 9 * 3600 + 30 * 60);
  }

  // Adds one day of gate records for a card. About 3 days in 100 get a record of kind 4 and 4 in
  // 100 one of kind 3, both with time 0. Today is exempt from these, so today's record has an
  // arrival time whenever today is a school day.
  void attendanceDay(const std::string& card, int day, bool student) {
    const int r = random(0, 99);
    const bool isToday = day == today_;
    if (r < 3 && !isToday) {
      d_.attendance.push_back({card, AttendanceRecord{day, 0, 4, false}});
      return;
    }
    if (r < 7 && !isToday) {
      d_.attendance.push_back({card, AttendanceRecord{day, 0, 3, false}});
      return;
    }
    // Early birds from 05:30, most between 06:30 and 07:55, a few late after 08:00.
    const int q = random(0, 99);
    // 4 draws in 100 take the early range, 86 the middle one and 10 the last. The last range
    // starts at exactly 08:00, which already counts as late below, so late arrivals come from that
    // branch alone.
    const int arrive = q < 4    ? random(5 * 3600 + 30 * 60, 6 * 3600)
                       : q < 90 ? random(6 * 3600 + 15 * 60, 7 * 3600 + 58 * 60)
                                : random(8 * 3600, 8 * 3600 + 40 * 60);
    const bool late = arrive >= 8 * 3600;
    // Kind 1 days get an arrival and a departure between 15:20 and 17:00, kind 0 days a single
    // record. Three quarters of student days and half of staff days are of kind 1. Today gets no
    // departure, since the day is not over.
    if (chance(student ? 0.75 : 0.5)) {
      d_.attendance.push_back({card, AttendanceRecord{day, arrive, 1, late}});
      if (!isToday)
        d_.attendance.push_back({card, AttendanceRecord{day, random(15 * 3600 + 20 * 60, 17 * 3600), 1, false}});
    } else {
      d_.attendance.push_back({card, AttendanceRecord{day, arrive, 0, late}});
    }
  }

  // Called for school days only, so a top-up that falls due on a Saturday is made on the next
  // school day. The amount runs from 100 to 500 in steps of 50, and the next due day is written
  // back through the reference.
  void spendingDay(const std::string& card, int day, int& nextTopUp) {
    if (day >= nextTopUp) {
      d_.topUps.push_back({card, TopUp{day, static_cast<double>(random(2, 10) * 50)}});
      nextTopUp = day + random(10, 16);
    }
    const int count = random(1, 3);
    // Minutes of the day. The first purchase falls between 09:50 and 10:20 and later ones follow
    // 40 to 130 minutes apart, so the third comes at 14:40 at the latest.
    int minute = random(9 * 60 + 50, 10 * 60 + 20);
    for (int i = 0; i < count; ++i) {
      d_.purchases.push_back({card, day, minute, random(1, static_cast<int>(std::size(kItems)))});
      minute += random(40, 130);
    }
  }

  // The card screen's three months of canteen spending for every card: the weeks before the
  // attendance records' spending for student and staff cards, snacks and drinks with top-ups for
  // user cards, and school days on which a holder bought nothing. A generator of its own keeps
  // every other record of the demo school as it was.
  void canteenMonths() {
    std::mt19937 gen(20261224);
    auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    // The longest case is 91 days, for instance from 30 September back to 1 July, so 92 leaves one
    // day to spare.
    constexpr int kMonthsBack = 92;                   // covers the first day of the month two months ago
    constexpr int kRecordsBack = 80;                  // the first spending day of the attendance records
    constexpr int kSnacks[] = {7, 8, 9, 10, 11, 12};  // milk, juice, water, banana, toast, iced tea
    std::set<std::pair<std::string, int>> noPurchases;
    for (const Card& card : d_.cards) {
      const bool holder = !card.studentId.empty() || !card.staffId.empty();
      int nextTopUp = today_ - kMonthsBack + pick(0, 6);
      for (int day = today_ - kMonthsBack; day <= today_; ++day) {
        if (!schoolDay(day)) continue;
        // Student and staff cards get top-ups here only for the days before records() took over
        // with its own; user cards get theirs over the whole span, smaller (100 to 300) and less
        // often.
        if (day >= nextTopUp && (!holder || day < today_ - kRecordsBack)) {
          d_.topUps.push_back({card.id, TopUp{day, static_cast<double>(pick(2, holder ? 10 : 6) * 50)}});
          nextTopUp = day + pick(holder ? 10 : 18, holder ? 16 : 28);
        }
        // These days already have purchases from records(). Nothing is added to them; about one in
        // ten is marked here and emptied after the loop. Today is never marked.
        if (holder && day >= today_ - kRecordsBack) {
          // A tenth of the days the holder brought lunch from home.
          if (day != today_ && pick(0, 9) == 0) noPurchases.insert({card.id, day});
          continue;
        }
        // A user card buys on about 3 school days in 10, one snack each time. The top-up check
        // above comes first, so it does not depend on a purchase.
        if (!holder && pick(0, 9) >= 3) continue;
        const int count = holder ? pick(1, 3) : 1;
        int minute = pick(9 * 60 + 50, 10 * 60 + 20);
        for (int i = 0; i < count; ++i) {
          const int item = holder ? pick(1, static_cast<int>(std::size(kItems))) : kSnacks[pick(0, 5)];
          d_.purchases.push_back({card.id, day, minute, item});
          minute += pick(40, 130);
        }
      }
    }
    // Takes away the purchases on the marked days; top-ups on those days stay. The marks lie
    // within the last 80 days, so the older purchases added by this method are not touched.
    std::erase_if(d_.purchases, [&](const auto& p) { return noPurchases.count({p.cardId, p.day}) > 0; });
  }

  // Gives a student 3 to 8 habit records per term and, in about 3 of 10 terms, one from the gate
  // scanner. The homeroom teacher is found from the first digit of the id, as numbered in
  // classrooms().
  void habitsOf(const std::string& studentId) {
    const bool firstRoom = studentId[0] == '4';
    const std::string teacher = firstRoom ? "10231" : "10232";
    for (const Term& t : d_.terms) {
      // Keeps records out of the future. A kept term has begun by today, so the range from its
      // first day to this one is never empty.
      const int last = std::min(t.lastDay, today_);
      const int n = random(3, 8);
      for (int i = 0; i < n; ++i) {
        // A draw on a free day moves back to the school day before it, such as from Sunday to
        // Friday. It cannot pass the start of the term, which is a Monday in a week without any of
        // the fixed holidays.
        int day = random(t.firstDay, last);
        while (!schoolDay(day) && day > t.firstDay) --day;
        const HabitType& h = d_.habitTypes[static_cast<size_t>(random(0, static_cast<int>(d_.habitTypes.size()) - 1))];
        // The homeroom teacher gives 85 in 100; the rest is shared evenly between staff 10415 and
        // 10001.
        const std::string giver = chance(0.85) ? teacher : chance(0.5) ? "10415" : "10001";
        // Points are stored as a positive deduction: a type with -3 gives 3, a good habit gives 0.
        // The names are copied from the type into the record.
        d_.habits.push_back(HabitRecord{0, h.id, h.category, h.points < 0 ? -h.points : 0, h.nameEn, h.nameTh,
                                        studentId, giver, day, random(8 * 60, 15 * 60 + 30), "", ""});
      }
      if (chance(0.3)) {
        int day = random(t.firstDay, last);
        while (!schoolDay(day) && day > t.firstDay) --day;
        // Made by the gate scanner itself; nobody may remove it.
        d_.habits.push_back(HabitRecord{0, 0, 1, 1, "Late at the gate (automatic)", "มาสายที่ประตูโรงเรียน (อัตโนมัติ)",
                                        studentId, "", day, 8 * 60 + random(1, 30), "", ""});
      }
    }
  }

  // Draws one icon per item, and an icon and a banner for each of the eight habit categories. It
  // reads d_.items, so catalogue() has to run first.
  void drawCatalogue() {
    for (const ItemType& i : d_.items)
      pictures_.write("AppIcon/PC" + std::to_string(i.iconId) + ".jpg", drawItemIcon(i.iconId));
    for (int cat = 1; cat <= 8; ++cat) {
      pictures_.write("AppIcon/HB" + std::to_string(cat) + ".png", drawHabitIcon(cat));
      pictures_.write("AppIcon/HBPB" + std::to_string(cat) + ".png", drawHabitBanner(cat));
    }
  }

  // Held by reference, so the clock must outlive the seeder.
  const Clock& clock_;
  PictureStore pictures_;
  std::filesystem::path dataDir_;
  std::mt19937 rng_;
  // Day number that ends the generated history; the windows of 80 and 92 days count back from it.
  int today_;
  std::vector<StaffSeed> staff_;
  // The same days as d_.holidays, kept as a set because schoolDay() looks them up for very many
  // card days.
  std::set<int> holidayDays_;
  SchoolData d_;
};

}  // namespace

// Returns false without writing any picture if the store already has data, so calling it again
// does not touch an existing school. Otherwise the result is that of the import. Pictures are
// written while build() runs, before the import starts.
bool seedDemoSchool(Store& store, const Clock& clock, const std::filesystem::path& dataDir,
                    const std::string& timeZone) {
  if (!store.empty()) return false;
  SchoolData data = Seeder(clock, dataDir).build();
  data.meta.emplace_back(kTimeZoneKey, timeZone);
  return store.importSchool(data);
}

// Gives one formatted line per stored social identity, including those that have no account yet.
std::vector<std::string> demoSocialAccounts(Store& store, const std::string& serverUrl) {
  std::vector<std::string> lines;
  for (const SocialIdentity& id : store.socialIdentities()) {
    wire::SocialAccount a;
    a.service = id.provider;
    a.id = id.externalId;
    a.token = id.token;
    if (id.provider == "facebook") {
      // Splits at the last space, so "Anna Maria Lee" gives "Anna Maria" and "Lee"; a name without
      // a space becomes the first name alone.
      const size_t space = id.name.rfind(' ');
      a.firstName = id.name.substr(0, space);
      a.lastName = space == std::string::npos ? "" : id.name.substr(space + 1);
    } else {
      a.displayName = id.name;
      a.statusMessage = "Parent at Ban Suan Wittaya";
      // The path is appended directly, so serverUrl has to end with a slash.
      a.pictureUrl = serverUrl + "line/picture/" + id.externalId;
    }
    lines.push_back(wire::formatSocialAccount(a));
  }
  return lines;
}

}  // namespace school
