// Plain records of one school, as the store hands them out and as a seed hands them in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace school {

// Meta keys of the school's name.
inline constexpr const char* kSchoolNameEnKey = "school_name_en";
inline constexpr const char* kSchoolNameThKey = "school_name_th";
// The time school opens ("HH:MM"): arrivals from then on are late.
inline constexpr const char* kOpeningTimeKey = "school_opening_time";
inline constexpr const char* kDefaultOpeningTime = "08:00";

// Days are stored day numbers (see SchoolCalendar); minutes and seconds count from midnight.

struct DeviceFacts {
  std::string ver, dname, dbrand, dmanu, dtype, dmodel, dsku, dcountry, dlang, phone;
};

struct Account {
  int64_t id = 0;
  std::string kind;  // "guest", "password", "facebook", "line"
  std::string role;  // "parent", "teacher", "staff", "student"
  std::string username;
  std::string displayName, displayMsg, firstName, lastName, email;
  std::string fbid, fbToken, lineUid, lineDisplay, lineMsg;
  int64_t following = 0, followers = 0;
  std::string staffId;  // the account holder's own staff record, for teacher and staff roles
};

struct Device {
  std::string uid;
  int64_t accountId = 0;  // 0: no account
  int64_t pfTime = 0, pbTime = 0;
  std::string socialImg;
};

// What a parent hears of a change, in both languages, and the screen code a tap opens.
struct PushNotice {
  std::string kind;  // "arrival", "habit", "status", "card"
  int screen = 1;
  std::string titleEn, bodyEn, titleTh, bodyTh;
};

// One queued message to one device, as a delivery worker claimed it.
struct PushMessage {
  int64_t id = 0;
  std::string uid;
  std::string token;  // the device's push token now; empty once it has none
  std::string kind, title, body;
  int screen = 1;
  int attempts = 0;
};

// A device as the operator's listing shows it, with its account.
struct DeviceEntry {
  std::string uid;
  int64_t accountId = 0;
  std::string role, username;
  std::string brand, manufacturer, model, version;
  int pushType = 0;  // 1 Apple, 2 Firebase, 0 none
};

struct PasswordRecord {
  int64_t accountId = 0;
  std::string salt, hash;
  int iterations = 0;
};

struct SocialIdentity {
  std::string provider;  // "facebook"
  std::string externalId, token, name, email;
  int64_t accountId = 0;
};

struct Card {
  std::string id;
  int type = 0;
  std::string nameEn, nameTh;      // full name, title first
  std::string value2En, value2Th;  // school or position
  std::string value3;              // student cards: class "-" valid-until
  double balance = 0;
  std::string studentId, staffId;  // the holder, when a student or a staff member
};

struct LinkedCard {
  Card card;
  std::string mainDevice;
};

// What the dashboard shows of a linked card, in one language. The texts point into the
// store's row and are valid only while the store hands the face over.
struct CardFace {
  std::string_view id;
  int type = 0;
  std::string_view name, value2, value3;
  double balance = 0;
};

struct Purchase {
  int day = 0, minute = 0, iconId = 0;
  std::string itemEn, itemTh;
  double cost = 0;
};

struct TopUp {
  int day = 0;
  double amount = 0;
};

struct Term {
  int number = 1, yearBe = 2568, firstDay = 0, lastDay = 0;
};

// A day without school within the terms, stored as terms are.
struct Holiday {
  int day = 0;
  std::string nameEn, nameTh;
};

struct AttendanceRecord {
  int day = 0, second = 0, category = 0;
  bool late = false;
};

struct Arrival {
  std::string cardId;
  int second = 0;
  std::string firstEn, firstTh;
};

struct HabitType {
  int id = 0, category = 1;
  std::string code, nameEn, nameTh;
  int points = 0;  // negative for bad habits (a deduction), 0 for good ones
};

struct HabitRecord {
  int64_t tran = 0;
  int habitId = 0;  // 0 for records the school made itself; those cannot be removed
  int category = 1;
  int points = 0;  // deduction carried by the record (positive), 0 for good habits
  std::string nameEn, nameTh;
  std::string studentId, giverStaffId;
  int day = 0, minute = 0;
  std::string studentEn, studentTh;  // the student's first name
};

struct NewHabitRecord {
  int habitId = 0;
  std::string studentId, giverStaffId;
  int day = 0, minute = 0;
};

struct Student {
  std::string id;
  int number = 0;
  std::string titleEn, firstEn, lastEn, titleTh, firstTh, lastTh;
  std::string nickEn, nickTh;
  std::string level;  // "ป", "ม" or "อ"
  int grade = 0, room = 0;
  int64_t classroomId = 0;
};

struct Staff {
  std::string id;  // the bare staff number; the card id is "T" + id
  std::string titleEn, firstEn, lastEn, titleTh, firstTh, lastTh, positionEn, positionTh;
};

struct Classroom {
  int64_t id = 0;
  std::string key;
  std::string nameEn, nameTh;
  std::string level;
  int grade = 0, room = 0;
  std::string teacherId, assistantId;
  int64_t picTime = 0;
};

struct ClassroomDay {
  std::string studentId;
  int day = 0;
  std::string time;
  int status = 0;
};

struct Tile {
  int code = 0;
  std::string labelEn, labelTh;
};

struct ItemType {
  int id = 0, iconId = 0;
  std::string nameEn, nameTh;
  double price = 0;
};

// Everything a seed hands to the store in one go.
struct SchoolData {
  struct AccountRow {
    Account account;
    std::string password;  // empty: no password sign-in
  };
  struct DeviceRow {
    Device device;
    DeviceFacts facts;
  };
  struct LinkRow {
    std::string cardId;
    int64_t accountId = 0;
    std::string mainDevice;
  };
  struct PurchaseRow {
    std::string cardId;
    int day = 0, minute = 0, itemId = 0;
  };
  struct TopUpRow {
    std::string cardId;
    TopUp topUp;
  };
  struct AttendanceRow {
    std::string cardId;
    AttendanceRecord record;
  };
  struct CodeRow {
    std::string tokenHash, cardId;
    int64_t created = 0, expires = 0;
  };
  struct MenuRow {
    std::string role;
    std::vector<int> codes;
    std::vector<Tile> tiles;
  };

  std::vector<std::pair<std::string, std::string>> meta;
  std::vector<Staff> staff;
  std::vector<Classroom> classrooms;
  std::vector<Student> students;
  std::vector<Card> cards;
  std::vector<AccountRow> accounts;
  std::vector<DeviceRow> devices;
  std::vector<SocialIdentity> socials;
  std::vector<LinkRow> links;
  std::vector<ItemType> items;
  std::vector<PurchaseRow> purchases;
  std::vector<TopUpRow> topUps;
  std::vector<Term> terms;
  std::vector<Holiday> holidays;
  std::vector<AttendanceRow> attendance;
  std::vector<HabitType> habitTypes;
  std::vector<HabitRecord> habits;
  std::vector<ClassroomDay> classroomDays;
  std::vector<CodeRow> codes;
  std::vector<MenuRow> menus;
  std::vector<std::string> listing;  // lines printed by `demo-devices`
};

}  // namespace school
