// The storage interface of the school server: every read and write of school data goes
// through it, so that another database can stand beside the SQLite one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "roll.h"
#include "school_data.h"

namespace school {

enum class PictureSlot { Profile, Background };

// What names the person whose devices an operator lists.
enum class DeviceOwner { Person, Login, Card };

enum class RedeemOutcome { Unknown, Expired, MainElsewhere, AlreadyLinked, Linked };

struct RedeemResult {
  RedeemOutcome outcome = RedeemOutcome::Unknown;
  std::string cardId;
  int index = -1;  // position of the card among the account's cards, when linked
};

class Store {
 public:
  virtual ~Store() = default;

  // Runs `work` with every store call it makes on this thread on one connection; the writes
  // among them form one transaction, committed when `work` returns and rolled back when it
  // throws. A method's own all-or-nothing part becomes a savepoint inside it.
  virtual void asOneTransaction(const std::function<void()>& work) = 0;

  // Meta values and the whole-school import of a seed.
  virtual std::optional<std::string> meta(const std::string& key) = 0;
  virtual bool empty() = 0;
  // Imports into an empty store only (checked inside the import's transaction, so that two
  // processes seeding at once import once); false when the store already held anything.
  virtual bool importSchool(const SchoolData& data) = 0;
  virtual std::vector<std::string> demoListing() = 0;

  // Devices and accounts.
  virtual std::optional<Device> device(const std::string& uid) = 0;
  // The device and, when it belongs to one, its account, in one read.
  virtual std::optional<std::pair<Device, std::optional<Account>>> identity(const std::string& uid) = 0;
  virtual std::optional<Account> account(int64_t id) = 0;
  // Creates the device when unknown; records its facts when given.
  virtual void touchDevice(const std::string& uid, const DeviceFacts* facts) = 0;
  virtual void setPushToken(const std::string& uid, const std::string& token, int type) = 0;
  virtual void setSocialImage(const std::string& uid, const std::string& address) = 0;
  // Moves the picture's time-stamp to `now`, or one past the stored one when that is not
  // earlier, in one statement: stamps only move forward, also under concurrent requests.
  virtual void advancePictureTime(const std::string& uid, PictureSlot slot, int64_t now) = 0;
  virtual void attachDevice(const std::string& uid, int64_t accountId) = 0;
  // The identifiers of the account's devices, in identifier order.
  virtual std::vector<std::string> devicesOf(int64_t accountId) = 0;
  virtual int64_t createAccount(const Account& account) = 0;
  virtual void updateSocialProfile(int64_t accountId, const Account& profile) = 0;
  virtual std::optional<PasswordRecord> passwordRecord(const std::string& username) = 0;
  virtual std::optional<SocialIdentity> socialIdentity(const std::string& provider, const std::string& externalId) = 0;
  virtual std::optional<SocialIdentity> socialIdentityByToken(const std::string& provider,
                                                              const std::string& token) = 0;
  virtual void bindSocialIdentity(const std::string& provider, const std::string& externalId, int64_t accountId) = 0;
  // Every social identity the stand-ins know, in the order they were added.
  virtual std::vector<SocialIdentity> socialIdentities() = 0;
  // Takes the device off its account; an account that only this device used and that has no
  // sign-in of its own is deleted with its card links.
  virtual void detachDevice(const std::string& uid) = 0;
  // The devices of every account that the owner reaches: a person (student or staff id) through
  // the cards of theirs linked to it or as its holder, a login by its name, a card by its link;
  // by account, then identifier.
  virtual std::vector<DeviceEntry> devicesReaching(DeviceOwner by, const std::string& value) = 0;
  // Every device identifier, in identifier order.
  virtual std::vector<std::string> deviceIds() = 0;
  virtual std::vector<int> menu(const std::string& role) = 0;
  virtual std::vector<Tile> tiles(const std::string& role) = 0;

  // Cards and linking codes.
  virtual std::vector<LinkedCard> linkedCards(int64_t accountId) = 0;
  // Hands `visit` the face of each card linked to the account, in English or Thai, in the
  // order of linkedCards; reads only what the dashboard shows, and copies none of it.
  virtual void visitCardFaces(int64_t accountId, bool thai, const std::function<void(const CardFace&)>& visit) = 0;
  virtual std::optional<Card> card(const std::string& id) = 0;
  // The student's card (the first by id when there are several).
  virtual std::optional<Card> studentCard(const std::string& studentId) = 0;
  virtual void addLinkCode(const std::string& tokenHash, const std::string& cardId, int64_t created,
                           int64_t expires) = 0;
  // Redeems a code for the device's account in one transaction. An outcome MainElsewhere
  // records a grant that lets this device move the card's main link until `grantUntil`, and
  // leaves the code unused until the move.
  virtual RedeemResult redeemLinkCode(const std::string& tokenHash, const std::string& uid, int64_t accountId,
                                      int64_t now, int64_t grantUntil) = 0;
  // Moves the card's main link to this device's account, when the device holds a live grant
  // whose code is still unused; the move uses the code up.
  virtual std::optional<int> moveMainLink(const std::string& uid, int64_t accountId, const std::string& cardId,
                                          int64_t now) = 0;
  // Removes the card from the account; the removed card's former position.
  virtual std::optional<int> unlinkCard(int64_t accountId, const std::string& cardId) = 0;
  virtual std::vector<Purchase> purchases(const std::string& cardId) = 0;
  virtual std::vector<TopUp> topUps(const std::string& cardId) = 0;

  // Attendance.
  virtual std::vector<Term> terms() = 0;
  // In day order.
  virtual std::vector<Holiday> holidays() = 0;
  virtual std::vector<AttendanceRecord> attendance(const std::string& cardId) = 0;
  // A gate reader's arrival of the card; false when the card is unknown.
  virtual bool recordArrival(const std::string& cardId, int day, int second, bool late) = 0;
  // The first arrival (categories 0 and 1) of every card on `day`, earliest first.
  virtual std::vector<Arrival> arrivals(int day) = 0;

  // Habits.
  virtual std::vector<HabitType> searchHabits(const std::string& text, int category) = 0;
  virtual std::optional<HabitType> habitType(int id) = 0;
  virtual std::vector<HabitRecord> habitsReceived(const std::string& studentId) = 0;
  virtual std::vector<HabitRecord> habitsGiven(const std::string& staffId) = 0;
  // All or nothing: the records as written, in the given order; none when a habit or a
  // student is unknown. Each record written queues `notice(i, record)`, when it gives one, as
  // queueStudentPush does.
  virtual std::optional<std::vector<HabitRecord>> addHabitRecords(
      const std::vector<NewHabitRecord>& records,
      const std::function<std::optional<PushNotice>(size_t i, const HabitRecord& record)>& notice, int64_t now) = 0;
  virtual bool removeHabitRecord(int64_t tran, const std::string& giverStaffId) = 0;

  // Push messages: the outbox written in the same transaction as the change it reports.
  // Queues the notice for every device with a push token of the account the card is linked
  // to, but `exceptUid`, in each device's language; due at `now`.
  virtual void queuePush(const std::string& cardId, const PushNotice& notice, const std::string& exceptUid,
                         int64_t now) = 0;
  // Queues the notice as queuePush does for the student's card (the first by id), in one
  // statement.
  virtual void queueStudentPush(const std::string& studentId, const PushNotice& notice, int64_t now) = 0;
  // Claims up to `limit` due messages, unclaimed or with an expired claim, for `claimant`
  // until `until`; rows another process holds are skipped, never waited for.
  virtual std::vector<PushMessage> claimPushes(const std::string& claimant, int64_t now, int64_t until, int limit) = 0;
  // Ends a claimed message: delivered, or given up.
  virtual void finishPush(int64_t id, const std::string& claimant) = 0;
  // Puts a claimed message back, due again at `due`, one attempt more.
  virtual void retryPush(int64_t id, const std::string& claimant, int64_t due) = 0;
  // The push service no longer knows the device's subscription: forgets the token (when it is
  // still `token`) and every message queued for the device.
  virtual void forgetPushSubscription(const std::string& uid, const std::string& token) = 0;
  // Messages waiting, for the metrics and the tests.
  virtual int64_t queuedPushes() = 0;

  // People and classrooms.
  virtual std::optional<Student> student(const std::string& id) = 0;
  // Students of the staff member's classrooms whose id, names, surnames, full names or
  // nicknames hold `text`.
  virtual std::vector<Student> searchStudents(const std::string& staffId, const std::string& text, int limit) = 0;
  virtual std::vector<Student> students(int64_t classroomId) = 0;
  virtual std::optional<Staff> staff(const std::string& id) = 0;
  // The classrooms the staff member teaches, their own homeroom first.
  virtual std::vector<Classroom> classroomsOf(const std::string& staffId) = 0;
  virtual std::optional<Classroom> classroomByKey(const std::string& key) = 0;
  // The classroom of that level, grade and room ("ป", 4, 1 for P.4/1).
  virtual std::optional<Classroom> classroomAt(const std::string& level, int grade, int room) = 0;
  virtual void advanceClassroomPictureTime(int64_t classroomId, int64_t now) = 0;
  virtual std::vector<ClassroomDay> classroomDays(int64_t classroomId, int fromDay) = 0;
  // Sets the day's status; a day already recorded keeps its time, `day.time` is for a new one.
  virtual void setClassroomDay(const ClassroomDay& day) = 0;
  virtual void clearClassroomDay(const std::string& studentId, int day) = 0;

  // The school's roll: classes, staff, students, guardians who sign in by password, terms,
  // holidays and habits, each kind in the order of its key.
  virtual Roll roll() = 0;
  // Add or update one record of the roll (a class before the staff and students in it, a
  // student before the guardians of the student); run them in asOneTransaction. A conflict
  // with the stored school throws, naming it.
  virtual void putClass(const RollClass& room) = 0;
  // Also the staff card and the classes the staff member teaches and assists.
  virtual void putStaff(const RollStaff& staff) = 0;
  // Also the student's card; its balance stays.
  virtual void putStudent(const RollStudent& student) = 0;
  // The account and its links to exactly the listed students' cards; a secret is set only on
  // an account that has none.
  virtual void putGuardian(const RollGuardian& guardian) = 0;
  virtual void putTerm(const Term& term) = 0;
  virtual void putHoliday(const Holiday& holiday) = 0;
  virtual void putHabitType(const HabitType& habit) = 0;
  virtual void setMeta(const std::string& key, const std::string& value) = 0;
  // Keeps `value` under `key` unless a value is there already; the value kept. Processes that
  // race to make it agree on one.
  virtual std::string metaOnce(const std::string& key, const std::string& value) = 0;
  // The school's name, and with it the student and staff cards that show it.
  virtual void setSchoolName(const std::string& en, const std::string& th) = 0;
  // The roles' menus and tiles, into a store that has none; false when it had some.
  virtual bool addMenusIfNone(const std::vector<SchoolData::MenuRow>& menus) = 0;
};

}  // namespace school
