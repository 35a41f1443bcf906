// The roles' standard menus and tiles.
#include "role_menus.h"

namespace school {

// Builds a new list on each call, one row per role. The four rows share the numbers 1, 2, 4, 5 and
// their first four tiles; only the last number and the last tile differ.
std::vector<SchoolData::MenuRow> standardRoleMenus() {
  const Tile cards{1, "ID cards", "บัตรประจำตัว"};
  const Tile time{3, "Attendance", "เวลามาเรียน"};
  const Tile habits{4, "Behaviour", "พฤติกรรม"};
  const Tile wide{1001, "My cards", "บัตรของฉัน"};
  return {{"parent", {1, 2, 4, 5, 3}, {wide, cards, time, habits, {2, "Top up", "เติมเงิน"}}},
          {"teacher", {1, 2, 4, 5, 7}, {wide, cards, time, habits, {6, "Classroom", "ห้องเรียน"}}},
          {"staff", {1, 2, 4, 5, 6}, {wide, cards, time, habits, {5, "Reports", "รายงาน"}}},
          {"student", {1, 2, 4, 5, 8}, {wide, cards, time, habits, {7, "Library", "ห้องสมุด"}}}};
}

}  // namespace school
